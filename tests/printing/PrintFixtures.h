// Pictures for the print tests: mid grey with one black line across and one
// down, each centred a quarter of the way in, so that a render shows where
// the picture's edges and its quarter marks landed.
#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

namespace pixmetra::test {

inline constexpr double kLineAt = 0.25;  // of the width (down line) and height (across line)

QImage LinedPicture(int width, int height);
// Left half pure green, right half a muted green (64, 128, 64).
QImage GreenPatches(int width, int height);
// As a JPEG of quality 95 by Qt's writer, carrying the image's colour space.
QByteArray JpegOf(const QImage& image);

}  // namespace pixmetra::test
