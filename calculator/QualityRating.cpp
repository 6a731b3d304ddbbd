/*
 * Grades a dpi value by testing the limits from the highest down, so a value exactly on a limit
 * gets the better grade and whatever is below the last one is Weak. The text and code lookups both
 * fall back to the lowest grade for a value outside the enumerators.
 */
#include "calculator/QualityRating.h"

namespace pixmetra {

PrintQuality RateResolution(int dpi)
{
    if (dpi >= kDpiVeryGood)
        return PrintQuality::VeryGood;
    if (dpi >= kDpiGood)
        return PrintQuality::Good;
    if (dpi >= kDpiSufficient)
        return PrintQuality::Sufficient;
    return PrintQuality::Weak;
}

const char* PrintQualityText(PrintQuality quality)
{
    switch (quality) {
    case PrintQuality::VeryGood: return "sehr gut";
    case PrintQuality::Good: return "gut";
    case PrintQuality::Sufficient: return "ausreichend";
    case PrintQuality::Weak: return "schwach";
    }
    return "schwach";
}

const char* PrintQualityCode(PrintQuality quality)
{
    switch (quality) {
    case PrintQuality::VeryGood: return "very_good";
    case PrintQuality::Good: return "good";
    case PrintQuality::Sufficient: return "sufficient";
    case PrintQuality::Weak: return "poor";
    }
    return "poor";
}

}  // namespace pixmetra
