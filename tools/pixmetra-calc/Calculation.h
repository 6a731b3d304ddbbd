// One "Berechnen" of the window for the command line's values: the
// arguments go into the form's fields as typed and through the same
// transfer rules and calculation.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/MapControlAccess.h"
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
    CalculatorRecord record;
    MapControlAccess controls;  // after success: the twelve result texts
};

// With picture pixels, they fill the pixel fields instead of --pixels.
std::optional<CalculationFailure> Calculate(const Arguments& args, const std::optional<PicturePixels>& picture,
                                            Calculation& calculation);

}  // namespace pixmetra::cli
