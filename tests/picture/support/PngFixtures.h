// PNG files written with libpng, for what Qt's writer does not make.
#pragma once

#include <QByteArray>

namespace pixmetra::test {

// An interlaced (Adam7) RGB PNG of a smooth gradient, compressed fast: a
// small file whose decode takes long, as every pass walks the picture.
QByteArray EncodeAdam7Png(int width, int height);

// A grey PNG of one value, compressed hard: a few KB for a huge picture;
// interlaced (Adam7) when asked.
QByteArray EncodeFlatGreyPng(int width, int height, bool adam7 = false);

// A 16-bit RGBA PNG of one half-transparent colour, compressed hard;
// interlaced (Adam7) when asked.
QByteArray EncodeFlatRgba16Png(int width, int height, bool adam7 = false);

// An RGB PNG of one colour that states its colours by gAMA (the encoding
// exponent, such as 1/1.8) and, with chromaticities (white, red, green, blue
// as x, y), by cHRM, but carries no profile.
QByteArray EncodeFlatPngWithChunks(int width, int height, const unsigned char rgb[3], double gamma,
                                   const double* chromaticities);

}  // namespace pixmetra::test
