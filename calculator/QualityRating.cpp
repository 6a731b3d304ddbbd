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

}  // namespace pixmetra
