/*
 * Converts a stored density pair to dots per inch, giving a result only when both axes are usable.
 */
#include "picture/header/HeaderReaders.h"

#include <cmath>

namespace pixmetra::header {

namespace {

constexpr double kCmPerInch = 2.54;
constexpr double kMetresPerInch = 0.0254;

std::optional<double> PerInch(double density, DensityUnit unit)
{
    double dpi = density;
    if (unit == DensityUnit::Centimetre)
        dpi = density * kCmPerInch;
    else if (unit == DensityUnit::Metre)
        dpi = density * kMetresPerInch;
    // NaN passes both comparisons, hence the isfinite test. A density of 11811 per metre gives
    // about 300 and is judged after conversion.
    if (!std::isfinite(dpi) || dpi <= 0.0 || dpi > kMaxStoredDpi)
        return std::nullopt;
    return dpi;
}

}  // namespace

std::optional<StoredDpi> DpiFromDensity(double h, double v, DensityUnit unit)
{
    const std::optional<double> dpiH = PerInch(h, unit);
    const std::optional<double> dpiV = PerInch(v, unit);
    if (!dpiH || !dpiV)
        return std::nullopt;
    return StoredDpi{*dpiH, *dpiV};
}

}  // namespace pixmetra::header
