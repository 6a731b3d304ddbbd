// JPEG files built by the tests with libjpeg, and the hostile variants made
// from them by rewriting a few header bytes or repeating a scan.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pixmetra::test {

enum class JpegKind { Baseline, Progressive };

// Encodes an RGB32 or Grayscale8 image at quality 90, with a restart
// marker every restartRows rows of MCUs where that is not 0.
QByteArray EncodeJpeg(const QImage& image, JpegKind kind, int restartRows = 0);

// Encodes CMYK ink values as Adobe's inverted CMYK JPEG; every pixel has
// the same inks.
QByteArray EncodeCmykJpeg(int width, int height, const unsigned char inks[4]);

// CMYK as libjpeg writes it without Adobe's marker: inks as they are, 255
// full ink; every pixel has the same inks.
QByteArray EncodePlainCmykJpeg(int width, int height, const unsigned char inks[4]);

// Adobe's YCCK: the same inverted inks, stored as luma, chroma and black.
QByteArray EncodeYcckJpeg(int width, int height, const unsigned char inks[4]);

// Puts the profile in APP2 ICC_PROFILE segments right after the start marker.
QByteArray WithIccProfile(const QByteArray& jpeg, const QByteArray& icc);

// Rewrites a baseline file's frame header as one this libjpeg cannot decode:
// 12 bits a sample (extended, SOF1), or lossless (SOF3).
QByteArray AsTwelveBitJpeg(QByteArray jpeg);
QByteArray AsLosslessJpeg(QByteArray jpeg);

// Puts an APP1 EXIF segment holding only the orientation tag (big-endian
// TIFF, as many cameras write it) right after the start marker.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);

// Rewrites the picture size in the frame header (SOF marker).
QByteArray WithJpegSize(QByteArray jpeg, int width, int height);

// The bytes up to the end of the first scan header: a file with every
// table and no pixel data.
QByteArray JpegHeaderOnly(const QByteArray& jpeg);

// Repeats the progressive file's second scan (with the tables before it)
// until the file holds `scans` scans in all.
QByteArray WithRepeatedScan(const QByteArray& progressive, int scans);

// A flat grey picture: its scans hold almost no data.
QImage FlatGrey(int width, int height);

// A few hundred bytes of 65500 x 65500 progressive JPEG, whose coefficients
// alone would take 8 GiB.
QByteArray HugeProgressiveJpeg();

// A flat grey progressive JPEG whose second scan repeats until it has
// `scans` scans.
QByteArray ManyScansJpeg(int width, int height, int scans);

// The tables and scan header of a 65500 x 65500 baseline JPEG, no pixels.
QByteArray HugeBaselineHeaderJpeg();

}  // namespace pixmetra::test
