// Colour profiles made with lcms2 for the tests, and lcms2's own
// conversions through them, to hold a reader's colours against.
#pragma once

#include <QByteArray>
#include <QColor>

namespace pixmetra::test {

// A CMYK print profile whose inks are deliberately unlike the plain
// formula's: cyan takes away only part of the red, magenta part of the
// green, yellow part of the blue; black takes away all.
QByteArray TestCmykProfile();

// A grey profile (gamma 2.2, D50) and lcms2's sRGB.
QByteArray TestGreyProfile();
QByteArray TestSrgbProfile();

// The sRGB colour lcms2 gives for these inks (0 none, 255 full) through the
// profile, relative colorimetric with black point compensation.
QColor LcmsCmykToSrgb(const QByteArray& cmykProfile, const unsigned char inks[4]);

// What the plain formula gives for the inks, without a profile.
QColor PlainCmykToRgb(const unsigned char inks[4]);

}  // namespace pixmetra::test
