// Dialog units to pixels with the fixed base units of 8-point MS Sans Serif
// at 96 dpi, so the layout does not depend on the font we draw with.
#pragma once

namespace pixmetra {

// A horizontal base unit is four dialog units, a vertical one eight.
constexpr int kDialogUnitsPerBaseX = 4;
constexpr int kDialogUnitsPerBaseY = 8;
constexpr int kBaseUnitX = 6;   // pixels per kDialogUnitsPerBaseX dialog units
constexpr int kBaseUnitY = 13;  // pixels per kDialogUnitsPerBaseY dialog units

// number * numerator / denominator, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);

int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Position and extent are each converted on their own, so a control's size
// does not depend on where it sits.
PixelRect DialogUnitsToPixels(int x, int y, int cx, int cy);

}  // namespace pixmetra
