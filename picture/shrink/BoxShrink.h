// Shrinks a picture that arrives in rows (or, for interlaced and tiled
// files, in scattered pixels) by a whole factor: each output pixel is the
// mean of the square of factor x factor input pixels it covers, so a large
// picture is never held whole. Pixels are four 8-bit channels in any order;
// each channel is averaged on its own.
#pragma once

#include <cstdint>
#include <vector>

namespace pixmetra {

class BoxShrink {
public:
    // The sums are 32 bits wide: a square of 4096 x 4096 channels of 255
    // still fits, and any larger factor only keeps a few more pixels.
    static constexpr int kMaxFactor = 4096;

    // The largest factor whose output still covers coverWidth x
    // coverHeight on both axes, at least 1 and at most kMaxFactor.
    static int FactorFor(int inWidth, int inHeight, int coverWidth, int coverHeight);

    // rowsInAnyOrder: pixels may come in any order (Adam7 passes, tiles),
    // so the sums of the whole output are kept, 16 bytes an output pixel; otherwise the rows of one
    // output row must come together, top down or bottom up, and only that
    // output row's sums are kept.
    BoxShrink(int inWidth, int inHeight, int factor, bool rowsInAnyOrder = false);

    int OutWidth() const { return m_outWidth; }
    int OutHeight() const { return m_outHeight; }
    int Factor() const { return m_factor; }

    // A whole input row y of inWidth pixels. Each output row it completes
    // goes to deliver(outY, pixels); in any-order mode nothing is delivered
    // before Finish.
    template <typename Deliver>
    void AddRow(int y, const std::uint8_t* row, Deliver&& deliver)
    {
        if (y < 0 || y >= m_inHeight) {
            return;
        }
        if (!m_anyOrder) {
            if (m_band >= 0 && y / m_factor != m_band) {
                const int band = m_band;
                deliver(band, FinishBand());
            }
            m_band = y / m_factor;
            ++m_bandRows;
        }
        Accumulate(0, y, row, m_inWidth, 1);
    }

    // count pixels of row y from column x on, step columns apart (Adam7's
    // passes); any-order mode only.
    void AddPixels(int x, int y, const std::uint8_t* pixels, int count, int step);

    // Delivers what is left: the last output row, or every row in any-order
    // mode, where each output pixel is divided by the size of its square
    // (any input pixel that never came counts as 0).
    template <typename Deliver>
    void Finish(Deliver&& deliver)
    {
        if (m_anyOrder) {
            for (int y = 0; y < m_outHeight; ++y) {
                deliver(y, MeanOfRow(y));
            }
        } else if (m_band >= 0) {
            const int band = m_band;
            deliver(band, FinishBand());
        }
    }

private:
    void Accumulate(int x, int y, const std::uint8_t* pixels, int count, int step);
    const std::uint8_t* FinishBand();
    const std::uint8_t* MeanOfRow(int outY);

    int m_inWidth, m_inHeight, m_factor, m_outWidth, m_outHeight;
    bool m_anyOrder;
    int m_band = -1;  // the output row being summed, in row order
    std::vector<std::uint32_t> m_sums;
    int m_bandRows = 0;
    std::vector<std::uint8_t> m_out;
};

}  // namespace pixmetra
