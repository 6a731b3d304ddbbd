// "Berechnen" without the form: the plan of one print computed from typed
// inputs, or the input that stops it.
#pragma once

#include "calculator/CalculatorRecord.h"

#include <array>
#include <optional>

namespace pixmetra {

enum class CalcMode { None, DpiAndPaper, PixelsAndDpi, PaperAndPixels };

// An input pair of the form: both sides must be non-zero.
enum class ModeInput { Paper, Pixels, Dpi };

// The inputs whose 0 stops the mode, in the order it checks them; the mode
// must not be CalcMode::None.
std::array<ModeInput, 2> ModeNeeds(CalcMode mode);

struct PlanInputs {
    CalcMode mode = CalcMode::None;
    int pixelsH = 0;
    int pixelsV = 0;
    int dpiH = 0;
    int dpiV = 0;
    double paperH = 0.0;  // cm
    double paperV = 0.0;
    int ccdType = kCcdNone;  // only kCcdBayer changes a figure
    bool maxSize = false;    // turn the paper to the picture
    bool keepAspect = false;
    bool acceptBorders = false;
};

// The cut of a fit that fills the paper.
struct PlanCut {
    double lengthCm = 0.0;  // both ends together; below 0 when the floors undershoot
    bool topAndBottom = false;
};

struct Plan {
    CalcMode mode = CalcMode::None;
    double paperH = 0.0;  // cm, as the fit turned it
    double paperV = 0.0;
    double imageH = 0.0;  // cm
    double imageV = 0.0;
    int pixelsH = 0;
    int pixelsV = 0;
    int dpiH = 0;
    int dpiV = 0;
    // Only a fit onto paper has border and loss figures; the direct modes
    // have none at all, which the texts show as "0".
    bool hasStrips = false;
    double borderH = 0.0;  // the uncovered paper as one strip, width x height
    double borderV = 0.0;
    double lossH = 0.0;  // the part of the picture cut off, width x height
    double lossV = 0.0;
    // The working values behind the figures.
    double effectivePixelsH = 0.0;  // after the sensor correction
    double effectivePixelsV = 0.0;
    double aspectRatio = 0.0;  // longer pixel side over shorter, fit only
    bool clamped = false;      // the fit cut an image side back to the paper
    std::optional<PlanCut> cut;
};

struct PlanResult {
    std::optional<Plan> plan;
    // Without a plan: the first input that is 0.
    ModeInput missing = ModeInput::Paper;

    explicit operator bool() const { return plan.has_value(); }
};

PlanResult ComputePlan(const PlanInputs& inputs);

// The paper is turned when picture and paper stand differently; equal sides
// never turn it.
bool PaperNeedsTurning(int pixelsH, int pixelsV, double paperH, double paperV);

// A border or loss figure whose two-decimal text is "0.00"; -0.00 is not.
bool ShowsAsZeroHundredths(double value);

}  // namespace pixmetra
