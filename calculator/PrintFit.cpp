/*
 * Tries a picture on papers through ComputePlan and turns each plan into the share of paper left
 * white or of picture cut off. CheckPresets trims every paper and fits it twice, once with borders
 * and once cut, and LargestReaching then picks from those results by resolution and printed area.
 * Areas are taken from the plan's paper, which may be turned against the sides passed in.
 */
#include "calculator/PrintFit.h"

#include "calculator/Conversions.h"

#include <algorithm>
#include <charconv>

namespace pixmetra {

namespace {

constexpr double kPercent = 100.0;

// A fit taken down to the hundredth can overshoot the paper by 0.01 cm: that
// is no border and no cut.
constexpr double kNoShare = 0.0;

RecordCut CutOfAreas(double paperArea, double imageArea, bool topAndBottom)
{
    RecordCut cut;
    // The share is of the enlarged image, not of the paper: 3000 x 2000 pixels on A4 turned to
    // 29.7 x 21 cm need 31.5 x 21, so 1.8 of 31.5 gives 5.7 percent.
    if (imageArea > 0.0)
        cut.percent = std::max(kNoShare, (imageArea - paperArea) / imageArea * kPercent);
    if (cut.percent > kNoShare)
        cut.sides = topAndBottom ? FitSides::TopBottom : FitSides::LeftRight;
    return cut;
}

}  // namespace

std::optional<RecordCut> CutOfPlan(const Plan& plan)
{
    if (!plan.cut)
        return std::nullopt;
    return CutOfAreas(plan.paperH * plan.paperV, plan.imageH * plan.imageV, plan.cut->topAndBottom);
}

double PrintFit::PrintedArea() const
{
    // An image that overhangs counts only as far as the paper reaches, one with borders by its own
    // size.
    return std::min(imageH, paperH) * std::min(imageV, paperV);
}

PrintFit FitPrint(int pixelsH, int pixelsV, double paperH, double paperV, int ccdType, bool cut)
{
    PlanInputs in;
    in.mode = CalcMode::PaperAndPixels;
    in.pixelsH = pixelsH;
    in.pixelsV = pixelsV;
    in.paperH = paperH;
    in.paperV = paperV;
    in.ccdType = ccdType;
    in.maxSize = true;
    in.keepAspect = true;
    in.acceptBorders = !cut;
    PrintFit fit;
    fit.cut = cut;
    const PlanResult result = ComputePlan(in);
    // Taken when a pixel count or a paper side is 0; only the cut flag has been set by then.
    if (!result)
        return fit;
    const Plan& plan = *result.plan;
    fit.paperH = plan.paperH;
    fit.paperV = plan.paperV;
    fit.imageH = plan.imageH;
    fit.imageV = plan.imageV;
    fit.dpiH = plan.dpiH;
    fit.dpiV = plan.dpiV;
    const double paperArea = fit.paperH * fit.paperV;
    const double imageArea = fit.imageH * fit.imageV;
    if (cut) {
        // The plan has a cut here, because proportions are kept and borders refused.
        const RecordCut share = *CutOfPlan(plan);
        fit.cutPercent = share.percent;
        fit.sides = share.sides;
    } else {
        fit.borderPercent = std::max(kNoShare, (paperArea - imageArea) / paperArea * kPercent);
        // 3000 x 2000 pixels on 20 x 20 cm give an image of 20 x 13.33; 33.35 percent stays white,
        // top and bottom because the widths are equal.
        if (fit.borderPercent > kNoShare)
            fit.sides = fit.imageH < fit.paperH ? FitSides::LeftRight : FitSides::TopBottom;
    }
    return fit;
}

std::vector<PresetCheck> CheckPresets(int pixelsH, int pixelsV, int ccdType,
                                      const std::vector<const PaperPreset*>& papers, double trimCm)
{
    std::vector<PresetCheck> checks;
    const auto check = [&](const PaperPreset& preset) {
        const double h = TrimmedSide(preset.widthCm, trimCm);
        const double v = TrimmedSide(preset.heightCm, trimCm);
        checks.push_back({&preset, FitPrint(pixelsH, pixelsV, h, v, ccdType, false),
                          FitPrint(pixelsH, pixelsV, h, v, ccdType, true)});
    };
    if (papers.empty()) {
        for (const PaperPreset& preset : PaperPresets())
            check(preset);
    } else {
        for (const PaperPreset* preset : papers)
            check(*preset);
    }
    return checks;
}

double TrimmedSide(double sideCm, double trimCm)
{
    return trimCm == 0.0 ? sideCm : sideCm - 2.0 * trimCm;
}

PaperSides VariableLengthPaper(double shortCm, int pixelsH, int pixelsV)
{
    // Returns before the division, which a count of 0 would break.
    if (pixelsH <= 0 || pixelsV <= 0)
        return {};
    // The picture's longer side over its shorter one, as the fit's aspect ratio.
    const double ratio = pixelsH > pixelsV ? double(pixelsH) / double(pixelsV) : double(pixelsV) / double(pixelsH);
    // A short side of 10 cm gives 15 x 10 for 3000 x 2000 pixels and 10 x 15 for 2000 x 3000.
    const double longCm = FloorToHundredths(shortCm * ratio);
    return pixelsH > pixelsV ? PaperSides{longCm, shortCm} : PaperSides{shortCm, longCm};
}

const PaperPreset* LargestReaching(const std::vector<PresetCheck>& checks, int minDpi, bool cut)
{
    const PaperPreset* largest = nullptr;
    double largestArea = 0.0;
    for (const PresetCheck& check : checks) {
        const PrintFit& fit = cut ? check.cut : check.borders;
        // The strict comparison keeps the earlier paper on equal areas and never picks an area of
        // 0.
        if (fit.LowestDpi() >= minDpi && fit.PrintedArea() > largestArea) {
            largest = check.preset;
            largestArea = fit.PrintedArea();
        }
    }
    return largest;
}

std::string PercentText(double percent)
{
    // The largest double has 309 digits before the point in fixed notation, so 400 characters hold
    // any value.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

const char* FitSidesText(FitSides sides)
{
    switch (sides) {
    case FitSides::LeftRight: return "links und rechts";
    case FitSides::TopBottom: return "oben und unten";
    case FitSides::None: break;
    }
    return "";
}

const char* FitSidesCode(FitSides sides)
{
    switch (sides) {
    case FitSides::LeftRight: return "left_right";
    case FitSides::TopBottom: return "top_bottom";
    case FitSides::None: break;
    }
    return "none";
}

}  // namespace pixmetra
