/*
 * Loads the record's inputs into its working values and runs the two direct modes on them through
 * RunPlan, so the copy comes before either mode.
 */
#include "calculator/Calculate.h"

#include "calculator/RecordPlan.h"

namespace pixmetra {

void CopyInputsToWorkingValues(CalculatorRecord& r)
{
    r.m_nCalcPixelsH = r.m_nPixelsH;
    r.m_nCalcPixelsV = r.m_nPixelsV;
    r.m_nCalcDpiH = r.m_nDpiH;
    r.m_nCalcDpiV = r.m_nDpiV;
    r.m_dCalcImageH = r.m_dPaperH;
    r.m_dCalcImageV = r.m_dPaperV;
    r.m_dPixelsH = r.m_nCalcPixelsH;
    r.m_dPixelsV = r.m_nCalcPixelsV;
    // Reads the image sides set above, so it must stay below them.
    r.m_dCalcPaperH = r.m_dCalcImageH;
    r.m_dCalcPaperV = r.m_dCalcImageV;
}

bool ComputePixels(CalculatorRecord& r)
{
    return RunPlan(r, CalcMode::DpiAndPaper).has_value();
}

bool ComputePaperSize(CalculatorRecord& r)
{
    return RunPlan(r, CalcMode::PixelsAndDpi).has_value();
}

}  // namespace pixmetra
