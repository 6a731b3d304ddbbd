/*
 * Turns a plan's numbers into the six pairs of result texts, with lengths in hundredths, counts as
 * integers, and a plain zero for the strips a direct mode lacks.
 */
#include "calculator/PlanTexts.h"

#include "calculator/NumberText.h"

namespace pixmetra {
namespace {

// The direct modes show a plain "0" where a fit shows hundredths.
constexpr const char* kNoStrip = "0";

FigurePair Hundredths(double h, double v)
{
    return {FormatHundredths(h), FormatHundredths(v)};
}

FigurePair Strip(const Plan& plan, double h, double v)
{
    return plan.hasStrips ? Hundredths(h, v) : FigurePair{kNoStrip, kNoStrip};
}

}  // namespace

PlanTexts FormatPlan(const Plan& p)
{
    // Filled by position: the pairs share one type, so a swapped row still compiles.
    return {Hundredths(p.paperH, p.paperV),
            Hundredths(p.imageH, p.imageV),
            {FormatInteger(p.pixelsH), FormatInteger(p.pixelsV)},
            {FormatInteger(p.dpiH), FormatInteger(p.dpiV)},
            Strip(p, p.borderH, p.borderV),
            Strip(p, p.lossH, p.lossV)};
}

}  // namespace pixmetra
