/*
 * Runs the paper-and-pixels mode on the record and turns its working paper when picture and paper
 * stand differently.
 */
#include "calculator/FitOntoPaper.h"

#include "calculator/RecordPlan.h"

#include <utility>

namespace pixmetra {

bool MatchPaperOrientation(CalculatorRecord& r, int pixelsH, int pixelsV, double paperH, double paperV)
{
    if (!PaperNeedsTurning(pixelsH, pixelsV, paperH, paperV))
        return false;
    std::swap(r.m_dCalcImageH, r.m_dCalcImageV);
    // Copied after the swap, so paper and image leave here equal.
    r.m_dCalcPaperH = r.m_dCalcImageH;
    r.m_dCalcPaperV = r.m_dCalcImageV;
    return true;
}

bool FitOntoPaper(CalculatorRecord& r)
{
    return RunPlan(r, CalcMode::PaperAndPixels).has_value();
}

}  // namespace pixmetra
