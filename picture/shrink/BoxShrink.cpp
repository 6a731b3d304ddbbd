/*
 * Averages four-channel pixels by adding them into 32-bit sums and dividing each sum by a pixel
 * count. Whole rows and scattered pixels both go through Accumulate. In row order one output row
 * of sums is reused, so FinishBand has to divide and clear it before the next band adds to it; in
 * any-order mode MeanOfRow reads the sums of the whole output. Both return the same m_out buffer,
 * which the next finished row overwrites.
 */
#include "picture/shrink/BoxShrink.h"

#include <algorithm>

namespace pixmetra {

// Division rounds down so that shrinking does not take the output below the cover: 1000 columns
// for a cover of 300 give factor 3 and 334 columns. A cover of zero or less sets no limit on its
// axis.
int BoxShrink::FactorFor(int inWidth, int inHeight, int coverWidth, int coverHeight)
{
    const int across = coverWidth > 0 ? inWidth / coverWidth : kMaxFactor;
    const int down = coverHeight > 0 ? inHeight / coverHeight : kMaxFactor;
    return std::clamp(std::min(across, down), 1, kMaxFactor);
}

// Output sizes round up: 10 columns at factor 4 give 3, the last covering only 2. They are
// computed from the clamped m_factor, so it must stay declared before them.
BoxShrink::BoxShrink(int inWidth, int inHeight, int factor, bool rowsInAnyOrder)
    : m_inWidth(inWidth),
      m_inHeight(inHeight),
      m_factor(std::clamp(factor, 1, kMaxFactor)),
      m_outWidth((inWidth + m_factor - 1) / m_factor),
      m_outHeight((inHeight + m_factor - 1) / m_factor),
      m_anyOrder(rowsInAnyOrder)
{
    const std::size_t outPixels = std::size_t(m_outWidth) * (m_anyOrder ? std::size_t(m_outHeight) : 1);
    m_sums.assign(outPixels * 4, 0);
    m_out.resize(std::size_t(m_outWidth) * 4);
}

void BoxShrink::AddPixels(int x, int y, const std::uint8_t* pixels, int count, int step)
{
    if (m_anyOrder && y >= 0 && y < m_inHeight && x >= 0 && step > 0) {
        Accumulate(x, y, pixels, count, step);
    }
}

void BoxShrink::Accumulate(int x, int y, const std::uint8_t* pixels, int count, int step)
{
    const std::size_t outY = m_anyOrder ? std::size_t(y / m_factor) : 0;
    std::uint32_t* sums = m_sums.data() + outY * std::size_t(m_outWidth) * 4;
    // A run of the pixels of one output column at a time: no division a pixel.
    const std::int64_t last = std::min<std::int64_t>(m_inWidth, std::int64_t{x} + std::int64_t{count} * step);
    const int end = int(last);
    for (int at = x; at < end;) {
        const int outX = at / m_factor;
        const int stop = std::min(end, (outX + 1) * m_factor);
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        // A step above 1 can carry at past stop, so the outer loop derives the column afresh:
        // factor 4 and step 8 go from column 0 to column 2.
        for (; at < stop; at += step, pixels += 4) {
            s0 += pixels[0];
            s1 += pixels[1];
            s2 += pixels[2];
            s3 += pixels[3];
        }
        std::uint32_t* sum = sums + std::size_t(outX) * 4;
        sum[0] += s0;
        sum[1] += s1;
        sum[2] += s2;
        sum[3] += s3;
    }
}

const std::uint8_t* BoxShrink::FinishBand()
{
    for (int x = 0; x < m_outWidth; ++x) {
        const int columns = std::min(m_factor, m_inWidth - x * m_factor);
        // Counts the rows that came, so a band cut short is not darkened; MeanOfRow assumes the
        // full square instead.
        const std::uint32_t count = std::uint32_t(columns) * std::uint32_t(m_bandRows);
        for (int c = 0; c < 4; ++c) {
            std::uint32_t& sum = m_sums[std::size_t(x) * 4 + std::size_t(c)];
            m_out[std::size_t(x) * 4 + std::size_t(c)] = count ? std::uint8_t((sum + count / 2) / count) : 0;
            sum = 0;
        }
    }
    m_band = -1;
    m_bandRows = 0;
    return m_out.data();
}

const std::uint8_t* BoxShrink::MeanOfRow(int outY)
{
    const std::size_t first = std::size_t(outY) * std::size_t(m_outWidth);
    const int rows = std::min(m_factor, m_inHeight - outY * m_factor);
    for (int x = 0; x < m_outWidth; ++x) {
        const std::uint32_t count = std::uint32_t(std::min(m_factor, m_inWidth - x * m_factor)) * std::uint32_t(rows);
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t sum = m_sums[(first + std::size_t(x)) * 4 + std::size_t(c)];
            m_out[std::size_t(x) * 4 + std::size_t(c)] = count ? std::uint8_t((sum + count / 2) / count) : 0;
        }
    }
    return m_out.data();
}

}  // namespace pixmetra
