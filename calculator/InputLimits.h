// The ranges of the form's numeric inputs: the transfer rules refuse a value
// outside them, and every text that names a range, or a result's widest
// text, is derived from them.
#pragma once

namespace pixmetra {

inline constexpr int kMinPixels = 0;
inline constexpr int kMaxPixels = 20000;
inline constexpr int kMinDpi = 0;
inline constexpr int kMaxDpi = 1000;
inline constexpr double kMinPaperCm = 0.0;
inline constexpr double kMaxPaperCm = 10000.0;

// The resolution the print check asks of a paper unless told otherwise.
inline constexpr int kDefaultMinDpi = 200;

}  // namespace pixmetra
