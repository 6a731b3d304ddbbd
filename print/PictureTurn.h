// How a picture stored with an EXIF orientation stands upright: where a
// point of the stored picture goes, both in fractions of width and height.
#pragma once

#include "print/PrintPixels.h"

namespace pixmetra {

// upright x = ax * c + bx * r + tx, upright y = ay * c + by * r + ty, for the
// stored column c and row r.
struct PictureTurn {
    int ax, bx, tx;
    int ay, by, ty;
};

// Orientations outside 1 to 8 count as 1.
PictureTurn TurnOfOrientation(int orientation);

// The stored pixels that stand upright as `upright`, in a picture stored
// storedWidth x storedHeight.
PixelRect StoredRect(const PictureTurn& turn, const PixelRect& upright, int storedWidth, int storedHeight);

}  // namespace pixmetra
