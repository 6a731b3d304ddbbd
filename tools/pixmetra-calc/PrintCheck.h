// --check: every preset paper for one picture, fitted with white borders and
// cut to fill the paper, with the form's own fit and the paper turned to the
// picture.
#pragma once

#include "calculator/PaperPresets.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/OutputFormats.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

struct FitResolution {
    int dpiH = 0;
    int dpiV = 0;
    int Lowest() const { return dpiH < dpiV ? dpiH : dpiV; }
};

struct PaperCheck {
    const PaperPreset* preset = nullptr;
    double paperH = 0.0;  // as the fit turned it
    double paperV = 0.0;
    FitResolution borders;
    FitResolution cut;
};

struct PictureCheck {
    std::vector<PaperCheck> papers;
    const PaperPreset* largestWithBorders = nullptr;  // the largest that reaches the minimum
    const PaperPreset* largestCut = nullptr;
};

// The prompt of the pixel fields when the picture is beyond their range.
std::optional<std::string> PixelRangeFailure(const PicturePixels& pixels);

PictureCheck CheckPicture(const PicturePixels& pixels, int ccdButton, int minDpi);

std::string CheckRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckCsvHeader();
std::string CheckCsvRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                      int ccdButton);

}  // namespace pixmetra::cli
