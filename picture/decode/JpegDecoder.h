// A JPEG whole as one upright picture in sRGB, read through the JPEG source
// and the colour step, at a reduced DCT scale where the picture is shown
// small, within bounds on memory and work that are checked before the
// decoder's buffers exist. A photo carrying an EXIF orientation comes out
// upright, as a person sees it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace pixmetra {

class PictureFile;
struct Operation;

enum class JpegFailure {
    None,
    Corrupt,       // the decoder rejected the data
    MissingData,   // the data ends before the picture's pixels do
    TooLarge,      // its buffers or its pixels would pass the memory limits
    TooManyScans,  // more scans than any real progressive file has
    TooMuchWork,   // its scans together walk the picture too often
    Cancelled,     // the load it belongs to was ended
    Unsupported,   // a 12-bit or lossless JPEG: its header reads, its pixels do not
};

struct JpegDecode {
    QImage image;         // RGB32 upright at the decoded scale; null on failure
    QSize size;           // the upright pixel size, known once the header was read
    int orientation = 1;  // EXIF 1..8 as found in the file
    JpegFailure failure = JpegFailure::None;
    int scansRead = 0;         // of a progressive file decoded from its first scans; 0 when all were read
    bool fromDcScans = false;  // an eighth made from the DC of the first scans, without libjpeg's buffers
};

// True when the data begins as every JPEG file does.
bool LooksLikeJpeg(const QByteArray& data);

// Decodes at the smallest scale n/8 whose size still covers `cover` in both
// axes; a cover as large as the picture, or larger, decodes it whole. The
// cover and the result are upright: a quarter turn exchanges the sides.
JpegDecode DecodeJpeg(const QByteArray& data, QSize cover, Operation* operation = nullptr);

// The same with the cover chosen from the picture's upright size once the
// header is read.
JpegDecode DecodeJpeg(const QByteArray& data, const std::function<QSize(QSize)>& coverFor,
                      Operation* operation = nullptr);

// The same read from a file in small chunks, never whole: segments it
// skips are passed over, not read.
JpegDecode DecodeJpeg(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                      Operation* operation = nullptr);

// The scale n/8 that DecodeJpeg picks for a picture of the given size, both
// sizes in the same axes.
int JpegScaleEighths(QSize size, QSize cover);

}  // namespace pixmetra
