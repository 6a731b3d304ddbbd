/*
 * Resets parts of the calculator record in place, for an emptied form and for a newly opened one,
 * and leaves the working values alone in both cases.
 */
#include "calculator/CalculatorRecord.h"

namespace pixmetra {

void ClearInputsAndResults(CalculatorRecord& r)
{
    for (std::string* text : {&r.m_strResolutionH, &r.m_strResolutionV, &r.m_strFormatH, &r.m_strFormatV,
                              &r.m_strImageH, &r.m_strImageV, &r.m_strLossV, &r.m_strPaperH, &r.m_strPaperV,
                              &r.m_strLossH, &r.m_strBorderH, &r.m_strBorderV, &r.m_strImagePath}) {
        text->clear();
    }
    r.m_dPaperH = 0.0;
    r.m_dPaperV = 0.0;
    r.m_nDpiH = 0;
    r.m_nDpiV = 0;
    r.m_nPixelsH = 0;
    r.m_nPixelsV = 0;
}

void ApplyStartupDefaults(CalculatorRecord& r)
{
    r.m_bKeepAspect = 1;
    r.m_bAcceptBorders = 1;
    r.m_bMaxSize = 1;
    // Replaces kCcdUnset; pixel counts are then used without a surcharge or deduction.
    r.m_nCcdType = kCcdNone;
}

}  // namespace pixmetra
