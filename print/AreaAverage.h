// Shrinks an 8-bit RGB picture that arrives row by row, each output pixel
// the average of the input area it covers (partly covered input pixels by
// their share), so a large picture never has to be held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixmetra {

class AreaAverage {
public:
    // Output no larger than the input on either axis.
    AreaAverage(int inWidth, int inHeight, int outWidth, int outHeight);

    // Takes the next input row (inWidth RGB triples); for each output row
    // it completes, calls deliver(outRow, pixels).
    template <typename Deliver>
    void AddRow(const std::uint8_t* row, Deliver&& deliver)
    {
        AccumulateRow(row);
        while (m_ready) {
            m_ready = false;
            deliver(m_outRow - 1, m_finished.data());
        }
    }

    int OutWidth() const { return m_outWidth; }
    int OutHeight() const { return m_outHeight; }

private:
    struct Tap {
        int first;  // first input column
        std::vector<float> weights;
    };
    void AccumulateRow(const std::uint8_t* row);
    void FinishRow();

    int m_inHeight, m_outWidth, m_outHeight;
    double m_step;  // input rows per output row
    std::vector<Tap> m_taps;
    std::vector<float> m_line;  // the current input row, shrunk across
    std::vector<float> m_sum;   // the output row being filled
    std::vector<float> m_next;  // the share of the next output row
    std::vector<std::uint8_t> m_finished;
    int m_inRow = 0;
    int m_outRow = 0;
    bool m_ready = false;
};

}  // namespace pixmetra
