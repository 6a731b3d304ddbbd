// The twelve result texts as the six rows of the form show them.
#pragma once

#include "calculator/CalculatorRecord.h"

#include <array>
#include <ostream>
#include <string>

namespace pixmetra::test {

// Each pair holds the horizontal text first, then the vertical. The order of the members matters:
// RowsOf fills them by position, and since all are strings a swap would still compile.
struct ResultRows {
    std::array<std::string, 2> paper, image, format, resolution, border, loss;

    friend bool operator==(const ResultRows& a, const ResultRows& b)
    {
        return a.paper == b.paper && a.image == b.image && a.format == b.format && a.resolution == b.resolution &&
               a.border == b.border && a.loss == b.loss;
    }
    // GoogleTest prints a failed comparison through this operator, so both sides appear as
    // labelled rows.
    friend std::ostream& operator<<(std::ostream& out, const ResultRows& r)
    {
        const auto row = [&out](const char* label, const std::array<std::string, 2>& v) {
            out << "\n  " << label << " " << v[0] << " x " << v[1];
        };
        row("Papiergrösse:", r.paper);
        row("Bildgrösse:", r.image);
        row("Bildformat:", r.format);
        row("Auflösung:", r.resolution);
        row("weisser Rand:", r.border);
        row("Bildverlust:", r.loss);
        return out;
    }
};

inline ResultRows RowsOf(const CalculatorRecord& r)
{
    // Keep this in the member order of ResultRows: paper, image, format, resolution, border, loss.
    return {{r.m_strPaperH, r.m_strPaperV},   {r.m_strImageH, r.m_strImageV},
            {r.m_strFormatH, r.m_strFormatV}, {r.m_strResolutionH, r.m_strResolutionV},
            {r.m_strBorderH, r.m_strBorderV}, {r.m_strLossH, r.m_strLossV}};
}

}  // namespace pixmetra::test
