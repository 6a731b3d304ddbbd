/*
 * Maps a stored picture's pixels to their upright positions, for rows as they arrive or for a
 * whole image. The row path turns an orientation into linear coefficients and then into two
 * pointer steps, so any run of rows can be placed on its own. The whole-image path uses Qt's
 * mirrors and rotations and must agree with those coefficients.
 */
#include "picture/decode/UprightPixels.h"

#include "picture/header/ImageHeader.h"

#include <QTransform>

#include <cstddef>

namespace pixmetra {
namespace {

// Where stored pixel (x, y) of a w x h picture lands: u = u0 + ux * x + uy * y
// and v likewise, with u0 and v0 counted in units of (w - 1) and (h - 1).
struct Turn {
    int uw, uh, ux, uy;
    int vw, vh, vx, vy;
};

Turn TurnOf(int orientation)
{
    switch (orientation) {
    // Mirrored sideways: u = (w - 1) - x and v = y, so in a picture 4 wide x = 0 lands at u = 3.
    case 2: return {1, 0, -1, 0, 0, 0, 0, 1};
    case 3: return {1, 0, -1, 0, 0, 1, 0, -1};
    case 4: return {0, 0, 1, 0, 0, 1, 0, -1};
    case 5: return {0, 0, 0, 1, 0, 0, 1, 0};
    case 6: return {0, 1, 0, -1, 0, 0, 1, 0};
    case 7: return {0, 1, 0, -1, 1, 0, -1, 0};
    case 8: return {0, 0, 0, 1, 1, 0, -1, 0};
    default: return {0, 0, 1, 0, 0, 0, 0, 1};
    }
}

}  // namespace

QSize UprightSize(QSize stored, int orientation)
{
    // This swap has to match the rows of TurnOf where u follows y, or PlaceStoredRows would write
    // outside the image.
    return TurnsSides(orientation) ? stored.transposed() : stored;
}

void PlaceStoredRows(const QRgb* rows, int count, int y, QSize stored, int orientation, QImage& upright)
{
    const Turn t = TurnOf(orientation);
    const std::ptrdiff_t w = stored.width() - 1;
    const std::ptrdiff_t h = stored.height() - 1;
    // Counted in pixels, not bytes, since lines may be padded and the steps below index QRgb
    // values.
    const std::ptrdiff_t stride = upright.bytesPerLine() / std::ptrdiff_t{sizeof(QRgb)};
    const std::ptrdiff_t u = t.uw * w + t.uh * h + std::ptrdiff_t{t.uy} * y;
    const std::ptrdiff_t v = t.vw * w + t.vh * h + std::ptrdiff_t{t.vy} * y;
    // Moving one stored pixel right or one row down becomes a fixed index step. Orientation 6 of a
    // 3 x 2 picture with stride 2 gives first = 1, xStep = 2, yStep = -1, so stored (0, 1) lands
    // at index 0.
    const std::ptrdiff_t xStep = t.vx * stride + t.ux;
    const std::ptrdiff_t yStep = t.vy * stride + t.uy;
    QRgb* pixels = reinterpret_cast<QRgb*>(upright.bits());
    const std::ptrdiff_t first = v * stride + u;
    for (int x = 0; x < stored.width(); ++x) {
        const std::ptrdiff_t column = first + x * xStep;
        for (int r = 0; r < count; ++r) {
            pixels[column + r * yStep] = rows[std::ptrdiff_t{r} * stored.width() + x];
        }
    }
}

QImage UprightImage(const QImage& stored, int orientation)
{
    const QTransform quarter = QTransform().rotate(90);
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    // The clockwise quarter gives u = (h - 1) - y, v = x; the sideways mirror then makes u = y, as
    // in TurnOf's row 5.
    case 5: return stored.transformed(quarter).mirrored(true, false);
    case 6: return stored.transformed(quarter);
    case 7: return stored.transformed(quarter).mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}

}  // namespace pixmetra
