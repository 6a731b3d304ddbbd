// How a numeric input is read from its text, wherever it is typed: the
// number's kind and range, and the prompt that refuses it.
#pragma once

#include "calculator/InputLimits.h"

#include <string>
#include <string_view>

namespace pixmetra {

struct InputRule {
    bool real = false;  // a real number; else a decimal integer
    double minValue = 0.0;
    double maxValue = 0.0;
};

inline constexpr InputRule kPaperRule{true, kMinPaperCm, kMaxPaperCm};
inline constexpr InputRule kDpiRule{false, kMinDpi, kMaxDpi};
inline constexpr InputRule kPixelsRule{false, kMinPixels, kMaxPixels};

struct RuleRead {
    bool ok = false;
    bool parsed = false;  // a value outside the range still parsed
    double value = 0.0;
    std::string prompt;  // why it was refused
};

RuleRead ReadByRule(std::string_view text, const InputRule& rule);

// "%1"/"%2" of the range prompt filled with the rule's range.
std::string RangePrompt(const InputRule& rule);
// The prompt of an integer field that takes minValue to maxValue.
std::string IntegerRangePrompt(int minValue, int maxValue);

}  // namespace pixmetra
