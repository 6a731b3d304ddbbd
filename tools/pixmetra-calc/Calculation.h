// One "Berechnen" for the command line's values: each value read by the
// rules of the form's field it stands for, then the plan computed from the
// typed inputs.
#pragma once

#include "calculator/Plan.h"
#include "calculator/PlanTexts.h"
#include "tools/pixmetra-calc/Options.h"

#include <optional>
#include <string>

namespace pixmetra::cli {

inline constexpr int kExitCalculationError = 1;
inline constexpr int kExitUsage = 2;

// A picture's size as it counts for printing (already turned upright).
struct PicturePixels {
    int width = 0;
    int height = 0;
};

struct CalculationFailure {
    std::string subject;  // the option whose value failed
    std::string reason;   // the window's prompt or message
    std::string hint;     // how to write the value right, when that can be told
    int status = kExitCalculationError;
};

struct Calculation {
    std::string modeText;  // as the form's mode box holds it
    PlanInputs inputs;
    Plan plan;
    PlanTexts texts;  // the six result rows
};

// With picture pixels, they count instead of --pixels.
std::optional<CalculationFailure> Calculate(const Arguments& args, const std::optional<PicturePixels>& picture,
                                            Calculation& calculation);

}  // namespace pixmetra::cli
