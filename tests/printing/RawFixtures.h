// A camera raw file written by the test: a DNG laid out as cameras write
// it (a small RGB preview in IFD0, marked reduced, the full sensor image in
// its sub-directory), its photosites a red, green, green, blue mosaic of
// the given picture.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pixmetra::test {

// stored: the sensor's picture as stored (even sides); orientation: the
// TIFF orientation tag. The preview is a quarter of the size and black, so
// that a print made from it shows.
QByteArray DngOf(const QImage& stored, int orientation);

}  // namespace pixmetra::test
