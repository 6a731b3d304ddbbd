// --check: every preset paper for one picture, fitted with white borders and
// cut to fill the paper, with the form's own fit and the paper turned to the
// picture.
#pragma once

#include "calculator/PaperPresets.h"
#include "calculator/PrintFit.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/OutputFormats.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

struct PictureCheck {
    std::vector<PresetCheck> papers;
    const PaperPreset* largestWithBorders = nullptr;  // the largest that reaches the minimum
    const PaperPreset* largestCut = nullptr;
};

// The prompt of the pixel fields when the picture is beyond their range.
std::optional<std::string> PixelRangeFailure(const PicturePixels& pixels);

// papers: the ones --papers named, or empty for all.
PictureCheck CheckPicture(const PicturePixels& pixels, int ccdButton, int minDpi,
                          const std::vector<const PaperPreset*>& papers);

std::string CheckRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckCsvHeader();
std::string CheckCsvRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                      int ccdButton);

}  // namespace pixmetra::cli
