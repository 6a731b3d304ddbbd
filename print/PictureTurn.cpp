#include "print/PictureTurn.h"

#include <algorithm>
#include <cstdlib>

namespace pixmetra {

PictureTurn TurnOfOrientation(int orientation)
{
    switch (orientation) {
    case 2: return {-1, 0, 1, 0, 1, 0};   // mirrored left to right
    case 3: return {-1, 0, 1, 0, -1, 1};  // upside down
    case 4: return {1, 0, 0, 0, -1, 1};   // mirrored top to bottom
    case 5: return {0, 1, 0, 1, 0, 0};    // first row on the left, first column on top
    case 6: return {0, -1, 1, 1, 0, 0};   // first row on the right
    case 7: return {0, -1, 1, -1, 0, 1};  // first row on the right, first column at the bottom
    case 8: return {0, 1, 0, -1, 0, 1};   // first row on the left, first column at the bottom
    default: return {1, 0, 0, 0, 1, 0};
    }
}

PixelRect StoredRect(const PictureTurn& t, const PixelRect& upright, int storedWidth, int storedHeight)
{
    const bool sides = t.ax == 0;
    const int uprightWidth = sides ? storedHeight : storedWidth;
    const int uprightHeight = sides ? storedWidth : storedHeight;
    // The map is a turn or a mirror, so its inverse is its transpose; in
    // whole pixels of the upright picture.
    auto back = [&](int x, int y, int& c, int& r) {
        const int dx = x - t.tx * uprightWidth;
        const int dy = y - t.ty * uprightHeight;
        c = t.ax * dx + t.ay * dy;
        r = t.bx * dx + t.by * dy;
    };
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    back(upright.left, upright.top, c0, r0);
    back(upright.left + upright.width, upright.top + upright.height, c1, r1);
    return PixelRect{std::min(c0, c1), std::min(r0, r1), std::abs(c1 - c0), std::abs(r1 - r0)};
}

}  // namespace pixmetra
