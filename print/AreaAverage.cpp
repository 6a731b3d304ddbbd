/*
 * Averages each input row across first, then down. The constructor works out the column weights
 * once; AccumulateRow shrinks a row into m_line with them and adds it to m_sum by its share of the
 * current output row, and FinishRow rounds a completed sum into m_finished for AddRow to deliver.
 * Rows must come from top to bottom, since m_inRow alone says where a row lies.
 */
#include "print/AreaAverage.h"

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

constexpr int kChannels = 3;

// Float weights can add up to slightly more than one, so the rounded value is clamped before it is
// narrowed; 256 would otherwise wrap to 0.
std::uint8_t ToByte(float v)
{
    return std::uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

}  // namespace

AreaAverage::AreaAverage(int inWidth, int inHeight, int outWidth, int outHeight)
    : m_inHeight(inHeight),
      m_outWidth(outWidth),
      m_outHeight(outHeight),
      m_step(double(inHeight) / outHeight),
      m_line(std::size_t(outWidth) * kChannels),
      m_sum(m_line.size()),
      m_next(m_line.size()),
      m_finished(m_line.size())
{
    const double across = double(inWidth) / outWidth;
    m_taps.reserve(std::size_t(outWidth));
    for (int x = 0; x < outWidth; ++x) {
        const double start = x * across;
        const double end = (x + 1) * across;
        Tap tap{int(start), {}};
        // From 5 columns to 2, across is 2.5: output 0 takes columns 0 to 2 with weights 0.4, 0.4
        // and 0.2, output 1 columns 2 to 4 with 0.2, 0.4 and 0.4.
        for (int i = tap.first; i < inWidth && i < end; ++i) {
            const double covered = std::min(end, double(i + 1)) - std::max(start, double(i));
            tap.weights.push_back(float(covered / across));
        }
        m_taps.push_back(std::move(tap));
    }
}

void AreaAverage::AccumulateRow(const std::uint8_t* row)
{
    for (int x = 0; x < m_outWidth; ++x) {
        const Tap& tap = m_taps[std::size_t(x)];
        float r = 0, g = 0, b = 0;
        const std::uint8_t* in = row + std::size_t(tap.first) * kChannels;
        for (const float w : tap.weights) {
            r += w * in[0];
            g += w * in[1];
            b += w * in[2];
            in += kChannels;
        }
        float* out = &m_line[std::size_t(x) * kChannels];
        out[0] = r;
        out[1] = g;
        out[2] = b;
    }
    // The input row [m_inRow, m_inRow + 1) in units of output rows; its
    // weight in an output row is the length it shares with it.
    const double start = m_inRow / m_step;
    const double end = (m_inRow + 1) / m_step;
    ++m_inRow;
    const double boundary = m_outRow + 1;
    const float here = float(std::min(end, boundary) - start);
    for (std::size_t i = 0; i < m_line.size(); ++i)
        m_sum[i] += here * m_line[i];
    // The tolerance catches an end that rounding left just short of the boundary, and the last
    // input row closes its output row in any case.
    if (end >= boundary - 1e-9 || m_inRow == m_inHeight) {
        const float rest = float(std::max(0.0, end - boundary));
        FinishRow();
        // Assigned, not added: this starts the next output row, so FinishRow must have read the
        // old sum before.
        for (std::size_t i = 0; i < m_line.size(); ++i)
            m_sum[i] = rest * m_line[i];
    }
}

void AreaAverage::FinishRow()
{
    if (m_outRow >= m_outHeight)
        return;
    for (std::size_t i = 0; i < m_sum.size(); ++i)
        m_finished[i] = ToByte(m_sum[i]);
    ++m_outRow;
    m_ready = true;
}

}  // namespace pixmetra
