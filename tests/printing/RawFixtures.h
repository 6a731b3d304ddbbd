// A camera raw file written by the test from a picture: the DNG of
// tests/header/DngFixtures.h.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pixmetra::test {

// stored: the sensor's picture as stored (even sides); orientation: the
// TIFF orientation tag. Without jpegPreview the preview is a quarter of
// the size and black, so that a print made from it shows; with it, IFD0
// holds those JPEG bytes as its preview, of the given size, as cameras
// write it.
QByteArray DngOf(const QImage& stored, int orientation, const QByteArray& jpegPreview = QByteArray(),
                 int previewWidth = 0, int previewHeight = 0);

}  // namespace pixmetra::test
