/*
 * Turns a decoder's RGBA rows into the RGB image of a crop at print size. Begin picks the path:
 * top-down rows go from Row straight into AddCropRow, while other orders are first collected in
 * m_gathered, through the box shrink or copied unshrunk to their place. End then feeds the
 * collected crop rows through the same AddCropRow, so both paths share the blending onto white and
 * the area average. Begin must succeed before rows arrive, and the image is complete only once End
 * returns true.
 */
#include "picture/decode/PrintRaster.h"

#include "picture/decode/PictureLimits.h"

#include <algorithm>
#include <cstring>

namespace pixmetra {
namespace {

// at scaled from `from` pixels to `to`, rounded down or up.
int Scaled(int at, int from, int to, bool up)
{
    // 64 bits, as a position times a size can pass the range of int. Rounding up adds from - 1
    // first: 301 scaled from 4000 to 1000 is 75 down and 76 up.
    const std::int64_t product = std::int64_t{at} * to;
    return int(up ? (product + from - 1) / from : product / from);
}

// crop, in a picture of from's size, in one of to's size, widened to whole
// pixels and, where there is room, to at least need pixels.
PixelRect CropIn(const PixelRect& crop, QSize from, QSize to, int needWidth, int needHeight)
{
    PixelRect r;
    // The near edges round down and the far edges up, so a partly covered pixel stays in. From
    // 4000 to 1000 wide, a crop from 100 to 301 becomes 25 to 76, 51 pixels.
    r.left = Scaled(crop.left, from.width(), to.width(), false);
    r.top = Scaled(crop.top, from.height(), to.height(), false);
    const int right = std::min(to.width(), Scaled(crop.left + crop.width, from.width(), to.width(), true));
    const int bottom = std::min(to.height(), Scaled(crop.top + crop.height, from.height(), to.height(), true));
    // Widening to needWidth only goes rightwards and stops at the picture's edge. A crop that
    // starts past the edge gives zero or less here, which Begin turns down.
    r.width = std::min(to.width() - r.left, std::max(needWidth, right - r.left));
    r.height = std::min(to.height() - r.top, std::max(needHeight, bottom - r.top));
    return r;
}

}  // namespace

bool PrintRaster::Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why)
{
    const QSize stored = facts.stored;
    if (shape.size.isEmpty() || stored.isEmpty() || m_crop.width <= 0 || m_crop.height <= 0) {
        why = LoadFailed(LoadFailure::Undecodable);
        return false;
    }
    m_bTopDown = shape.order == RowOrder::TopDown;
    m_bAlpha = facts.alpha;
    QSize rows = shape.size;
    if (!m_bTopDown) {
        // Shrunk by whole squares to no fewer pixels than the print needs.
        const PixelRect needed = CropIn(m_crop, stored, rows, 0, 0);
        // The size the whole picture needs so that its crop still holds the print's pixels. With
        // 4000 pixels, a crop of 2000 and a print of 500, that is 1000. It is capped at the real
        // size, and max keeps an empty part from dividing by zero.
        const auto cover = [](int whole, int part, int print) {
            return int(std::min<std::int64_t>(whole, (std::int64_t{whole} * print + part - 1) / std::max(1, part)));
        };
        const int factor =
            BoxShrink::FactorFor(rows.width(), rows.height(), cover(rows.width(), needed.width, m_nWidth),
                                 cover(rows.height(), needed.height, m_nHeight));
        // Unshrunk, scattered pixels go straight to their place: the
        // shrink's sums would take 16 bytes a pixel beside these 4.
        m_bPlaceDirectly = factor == 1 && shape.order == RowOrder::Scattered;
        if (!m_bPlaceDirectly) {
            m_gather.emplace(rows.width(), rows.height(), factor, shape.order == RowOrder::Scattered);
            rows = QSize(m_gather->OutWidth(), m_gather->OutHeight());
        }
        m_gathered = QImage(rows, QImage::Format_RGBA8888);
        // QImage reports a failed allocation as a null image, so this must be asked before any
        // scanLine call.
        if (m_gathered.isNull()) {
            why = LoadFailed(LoadFailure::OverLimits);
            return false;
        }
        rows = m_gathered.size();
    }
    // The crop is worked out again here because the shrink may have changed the size of the rows;
    // from now on all row numbers are in that size.
    m_rows = CropIn(m_crop, stored, rows, m_nWidth, m_nHeight);
    if (m_rows.width <= 0 || m_rows.height <= 0) {
        why = LoadFailed(LoadFailure::Undecodable);
        return false;
    }
    // Never more pixels than the picture gives.
    const int width = std::min(m_nWidth, m_rows.width);
    const int height = std::min(m_nHeight, m_rows.height);
    m_image = QImage(width, height, QImage::Format_RGB888);
    if (m_image.isNull()) {
        why = LoadFailed(LoadFailure::OverLimits);
        return false;
    }
    m_average.emplace(m_rows.width, m_rows.height, width, height);
    m_rgb.resize(std::size_t(m_rows.width) * 3);
    return true;
}

void PrintRaster::AddCropRow(const std::uint8_t* rgba)
{
    const std::uint8_t* in = rgba + std::size_t(m_rows.left) * 4;
    for (int x = 0; x < m_rows.width; ++x) {
        const std::uint8_t* pixel = in + std::size_t(x) * 4;
        std::uint8_t* out = &m_rgb[std::size_t(x) * 3];
        // Opaque pixels, and every pixel of a picture without alpha, are copied as they are; the
        // fourth byte is not looked at when m_bAlpha is false.
        if (!m_bAlpha || pixel[3] == 255) {
            std::memcpy(out, pixel, 3);
            continue;
        }
        // Where the picture is transparent the paper shows.
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            // Blends onto white, with 127 added to round to the nearest value: black at alpha 128
            // gives (0 + 255 * 127 + 127) / 255 = 127.
            out[c] = std::uint8_t((pixel[c] * alpha + 255u * (255u - alpha) + 127u) / 255u);
        }
    }
    // AddRow is given no row number, so crop rows must come in order from the top. The callback
    // copies width * 3 bytes only, as QImage may pad its lines.
    m_average->AddRow(m_rgb.data(), [this](int y, const std::uint8_t* pixels) {
        std::memcpy(m_image.scanLine(y), pixels, std::size_t(m_image.width()) * 3);
    });
    ++m_nRowsAdded;
}

void PrintRaster::Row(int y, const std::uint8_t* pixels)
{
    if (m_bPlaceDirectly) {
        if (y >= 0 && y < m_gathered.height())
            std::memcpy(m_gathered.scanLine(y), pixels, std::size_t(m_gathered.width()) * 4);
        return;
    }
    if (m_gather) {
        m_gather->AddRow(y, pixels, [this](int out, const std::uint8_t* p) {
            std::memcpy(m_gathered.scanLine(out), p, std::size_t(m_gathered.width()) * 4);
        });
        return;
    }
    // The top-down path: rows above and below the crop are skipped, and nothing but the current
    // row is held.
    if (y >= m_rows.top && y < m_rows.top + m_rows.height) {
        AddCropRow(pixels);
    }
}

void PrintRaster::Pixels(int x, int y, const std::uint8_t* pixels, int count, int step)
{
    if (m_bPlaceDirectly) {
        if (y < 0 || y >= m_gathered.height() || x < 0 || step <= 0)
            return;
        std::uint8_t* line = m_gathered.scanLine(y);
        const int width = m_gathered.width();
        // Pixel i lands at x + i * step, reckoned in 64 bits, and the run is cut at the right
        // edge. With x 4, step 8 and width 20, columns 4 and 12 are written and 20 ends the loop.
        for (int i = 0; i < count && x + std::int64_t(i) * step < width; ++i)
            std::memcpy(line + (std::size_t(x) + std::size_t(i) * std::size_t(step)) * 4, pixels + std::size_t(i) * 4,
                        4);
        return;
    }
    if (m_gather) {
        m_gather->AddPixels(x, y, pixels, count, step);
    }
}

bool PrintRaster::End(LoadResult& why)
{
    if (m_gather || m_bPlaceDirectly) {
        if (m_gather) {
            // Finish hands over the shrink's remaining rows, so it has to run before m_gathered is
            // read below.
            m_gather->Finish([this](int out, const std::uint8_t* p) {
                std::memcpy(m_gathered.scanLine(out), p, std::size_t(m_gathered.width()) * 4);
            });
            m_gather.reset();
        }
        for (int y = m_rows.top; y < m_rows.top + m_rows.height; ++y) {
            AddCropRow(m_gathered.constScanLine(y));
        }
        // The gathered pixels are no longer needed once averaged, and their memory is given back
        // here.
        m_gathered = QImage();
    }
    // A source that ends early leaves printed rows unfilled.
    if (m_nRowsAdded != m_rows.height) {
        why = LoadFailed(LoadFailure::Undecodable);
        return false;
    }
    return true;
}

}  // namespace pixmetra
