// How well a print resolution serves a photo seen at reading distance:
// 300 dpi and more is what the eye cannot resolve, 200 is good, 150 still
// passes, below that pixels show.
#pragma once

namespace pixmetra {

enum class PrintQuality { VeryGood, Good, Sufficient, Weak };

inline constexpr int kDpiVeryGood = 300;
inline constexpr int kDpiGood = 200;
inline constexpr int kDpiSufficient = 150;

PrintQuality RateResolution(int dpi);

// "sehr gut", "gut", "ausreichend", "schwach"
const char* PrintQualityText(PrintQuality quality);

// For scripts: "very_good", "good", "sufficient", "poor"
const char* PrintQualityCode(PrintQuality quality);

}  // namespace pixmetra
