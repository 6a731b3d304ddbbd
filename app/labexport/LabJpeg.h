// A lab file's bytes: a JPEG of quality 95 without chroma subsampling, its
// resolution in the JFIF header and the sRGB profile embedded, so a lab
// neither guesses the colours nor the print size.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pixmetra {

inline constexpr int kLabJpegQuality = 95;

// pixels: RGB888 in sRGB, upright. Empty when it cannot be encoded.
QByteArray EncodeLabJpeg(const QImage& pixels, int dpi);

// lcms2's own sRGB profile as ICC bytes.
QByteArray SrgbProfileBytes();

}  // namespace pixmetra
