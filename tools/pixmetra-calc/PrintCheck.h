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

// papers: the ones --papers named, or empty for all; trimCm off every side.
PictureCheck CheckPicture(const PicturePixels& pixels, int ccdType, int minDpi,
                          const std::vector<const PaperPreset*>& papers, double trimCm);

// "sehr gut", "very_good" of a fit's lower resolution.
const char* Rating(const PrintFit& fit);
const char* RatingCode(const PrintFit& fit);
// {"resolution":[..],"rating":..,"rating_code":..,"reaches_min_dpi":..} and for a cut its share and sides.
std::string JsonFit(const PrintFit& fit, int minDpi);

std::string CheckRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckCsvHeader();
std::string CheckCsvRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi);
std::string CheckJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                      int ccdType);

}  // namespace pixmetra::cli
