// The figures of a plan as the form shows them: the one formatting step
// the window, the command-line tools and their CSV and JSON share.
#pragma once

#include "calculator/Plan.h"

#include <string>

namespace pixmetra {

struct FigurePair {
    std::string h;
    std::string v;
};

// The six result rows below the preview, each width x height.
struct PlanTexts {
    FigurePair paper;
    FigurePair image;
    FigurePair format;
    FigurePair resolution;
    FigurePair border;
    FigurePair loss;
};

PlanTexts FormatPlan(const Plan& plan);

}  // namespace pixmetra
