// One picture on one paper as "Berechnen" of "Papiergrösse und Pixel" fits
// it with the proportions kept and the paper turned to the picture, with a
// white border or cut to fill the paper; and every preset paper for one
// picture, for the print checks of the window and the command line.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/PaperPresets.h"
#include "calculator/Plan.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

// Where the white border or the cut lies.
enum class FitSides { None, LeftRight, TopBottom };

struct PrintFit {
    double paperH = 0.0;  // as the fit turned it
    double paperV = 0.0;
    double imageH = 0.0;
    double imageV = 0.0;
    int dpiH = 0;
    int dpiV = 0;
    bool cut = false;            // cut to fill the paper rather than bordered
    double borderPercent = 0.0;  // share of the paper left white
    double cutPercent = 0.0;     // share of the picture cut off
    FitSides sides = FitSides::None;

    int LowestDpi() const { return dpiH < dpiV ? dpiH : dpiV; }
    // The part of the paper the picture covers, in square cm.
    double PrintedArea() const;
};

// The cut of a "Berechnen" of "Papiergrösse und Pixel" that kept the
// proportions and filled the paper: the share of the picture cut off and
// where. Nothing for any other plan.
struct RecordCut {
    double percent = 0.0;
    FitSides sides = FitSides::None;
};
std::optional<RecordCut> CutOfPlan(const Plan& plan);

// The fit; ccdType is the record's sensor value. A zero pixel count or paper
// side gives a fit with 0 dpi.
PrintFit FitPrint(int pixelsH, int pixelsV, double paperH, double paperV, int ccdType, bool cut);

struct PresetCheck {
    const PaperPreset* preset = nullptr;
    PrintFit borders;
    PrintFit cut;
};

// The named papers (every preset when empty) in the table's order, each with
// trimCm taken off every side first.
std::vector<PresetCheck> CheckPresets(int pixelsH, int pixelsV, int ccdType,
                                      const std::vector<const PaperPreset*>& papers = {}, double trimCm = 0.0);

// A paper side once the lab has trimmed trimCm off both its ends.
double TrimmedSide(double sideCm, double trimCm);

struct PaperSides {
    double h = 0.0;
    double v = 0.0;
};

// "Formatbelichtung": the short side fixed, the long side from the picture's
// proportions taken down to the hundredth, so the print needs no border and
// cuts nothing; turned like the picture. Zero pixels give zero sides.
PaperSides VariableLengthPaper(double shortCm, int pixelsH, int pixelsV);

// The preset whose print is largest among those reaching minDpi, bordered or
// cut; null when none reaches it.
const PaperPreset* LargestReaching(const std::vector<PresetCheck>& checks, int minDpi, bool cut);

// "12.5": a share with one decimal, for "12.5 %".
std::string PercentText(double percent);

// "links und rechts", "oben und unten", "" ; and "left_right", "top_bottom", "none".
const char* FitSidesText(FitSides sides);
const char* FitSidesCode(FitSides sides);

}  // namespace pixmetra
