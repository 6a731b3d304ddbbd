// The sensor correction and the length conversions shared by the modes.
// Every step is one double operation in the written order.
#pragma once

namespace pixmetra {

inline constexpr double kInchesPerCm = 0.39370078740157477;
inline constexpr double kCmPerInch = 2.54;
inline constexpr double kBayerSurchargeScale = 0.01;
inline constexpr double kBayerSurchargeFactor = 29.1;
inline constexpr double kBayerDeductionPerHundred = 22.5403;
inline constexpr double kRoundingAddend = 0.5;

// Truncates toward zero. A value outside the 32-bit range sticks at the
// nearest limit and NaN gives 0, so no conversion is undefined.
int TruncToInt(double x);

int RequiredPixels(int ccdType, double x);
double EffectivePixels(int ccdType, int n);
double FloorToHundredths(double x);
double PrintLengthCm(double pixels, double dpi);

}  // namespace pixmetra
