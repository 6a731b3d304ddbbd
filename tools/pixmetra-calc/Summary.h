// --summary: one line per picture file, the largest preset that reaches
// --min-dpi and, for --paper, its resolution, rating and cut share.
#pragma once

#include "calculator/PrintFit.h"
#include "tools/pixmetra-calc/OutputFormats.h"
#include "tools/pixmetra-calc/PrintCheck.h"

#include <optional>
#include <string>

namespace pixmetra::cli {

// The paper --paper named, fitted for one picture.
struct SummaryPaper {
    std::string name;  // the preset's name or the sides as typed
    PrintFit borders;
    PrintFit cut;
};

std::string SummaryRow(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                       const std::optional<SummaryPaper>& paper);
std::string SummaryCsvHeader();
std::string SummaryCsvRow(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                          const std::optional<SummaryPaper>& paper);
std::string SummaryJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                        const std::optional<SummaryPaper>& paper);

}  // namespace pixmetra::cli
