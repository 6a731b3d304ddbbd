/*
 * Converts between pixels, resolution and centimetres, adding or deducting a share of pixels for
 * the Bayer sensor only; lengths are cut, not rounded, to hundredths.
 */
#include "calculator/Conversions.h"

#include "calculator/CalculatorRecord.h"

#include <climits>
#include <cmath>

namespace pixmetra {

int TruncToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483648.0)
        return INT_MAX;
    // Values just above this bound, such as -2147483648.5, still truncate to INT_MIN.
    if (x <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(x);
}

int RequiredPixels(int ccdType, double x)
{
    if (ccdType == kCcdBayer) {
        const double surcharge = x * kBayerSurchargeScale * kBayerSurchargeFactor;
        return TruncToInt(surcharge + x + kRoundingAddend);
    }
    return TruncToInt(x + kRoundingAddend);
}

double EffectivePixels(int ccdType, int n)
{
    if (ccdType == kCcdBayer) {
        // 250 pixels count as 2 hundreds: 250 - 2 * 22.5403 = 204.9194.
        const int hundreds = n / 100;  // only whole hundreds count
        return n - hundreds * kBayerDeductionPerHundred;
    }
    return n;
}

double FloorToHundredths(double x)
{
    return std::floor(x * 100.0) * 0.01;
}

double PrintLengthCm(double pixels, double dpi)
{
    return FloorToHundredths(pixels / dpi * kCmPerInch);
}

}  // namespace pixmetra
