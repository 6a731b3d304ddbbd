/*
 * Carries values between the calculator record and the plan computation. RunPlan builds the inputs
 * from the record's working values, lets ComputePlan work on them and stores a successful plan
 * back into the same record. Some of the fields read are also written, so each run needs working
 * values freshly copied from the inputs. StoreTexts fills the result texts as a separate step.
 */
#include "calculator/RecordPlan.h"

#include "calculator/FitOntoPaper.h"

namespace pixmetra {

PlanInputs WorkingInputs(const CalculatorRecord& r, CalcMode mode)
{
    PlanInputs in;
    in.mode = mode;
    in.pixelsH = r.m_nCalcPixelsH;
    in.pixelsV = r.m_nCalcPixelsV;
    in.dpiH = r.m_nCalcDpiH;
    in.dpiV = r.m_nCalcDpiV;
    // The paper sides come from the image fields, which StorePlan overwrites with the fitted
    // picture. After a 10 x 15 paper took a 10 x 13 picture, a second run without a new copy would
    // read 10 x 13 as the paper.
    in.paperH = r.m_dCalcImageH;
    in.paperV = r.m_dCalcImageV;
    in.ccdType = r.m_nCcdType;
    in.maxSize = r.m_bMaxSize == 1;
    in.keepAspect = r.m_bKeepAspect != 0;
    in.acceptBorders = r.m_bAcceptBorders != 0;
    return in;
}

void StorePlan(CalculatorRecord& r, const Plan& p)
{
    r.m_dCalcPaperH = p.paperH;
    r.m_dCalcPaperV = p.paperV;
    r.m_dCalcImageH = p.imageH;
    r.m_dCalcImageV = p.imageV;
    r.m_nCalcPixelsH = p.pixelsH;
    r.m_nCalcPixelsV = p.pixelsV;
    r.m_nCalcDpiH = p.dpiH;
    r.m_nCalcDpiV = p.dpiV;
    r.m_dPixelsH = p.effectivePixelsH;
    r.m_dPixelsV = p.effectivePixelsV;
    if (p.mode == CalcMode::PixelsAndDpi) {
        r.m_dDpiH = p.dpiH;
        r.m_dDpiV = p.dpiV;
    }
    if (p.mode == CalcMode::PaperAndPixels) {
        r.m_dAspectRatio = p.aspectRatio;
        // Only raised here, never lowered; ShowResults resets the flag.
        if (p.clamped)
            r.m_bFitClamped = true;
    }
    if (p.cut) {
        r.m_dCalcLoss = p.cut->lengthCm;
        r.m_bLossVertical = p.cut->topAndBottom;
    }
    const PlanTexts texts = FormatPlan(p);
    r.m_strBorderH = texts.border.h;
    r.m_strBorderV = texts.border.v;
    r.m_strLossH = texts.loss.h;
    r.m_strLossV = texts.loss.v;
}

std::optional<Plan> RunPlan(CalculatorRecord& r, CalcMode mode)
{
    const PlanResult result = ComputePlan(WorkingInputs(r, mode));
    if (!result) {
        // The paper was turned before the check found the input missing.
        if (mode == CalcMode::PaperAndPixels && r.m_bMaxSize == 1)
            MatchPaperOrientation(r, r.m_nCalcPixelsH, r.m_nCalcPixelsV, r.m_dCalcImageH, r.m_dCalcImageV);
        // Apart from that turn the record keeps its values, since StorePlan is not reached.
        return std::nullopt;
    }
    StorePlan(r, *result.plan);
    return result.plan;
}

void StoreTexts(CalculatorRecord& r, const PlanTexts& t)
{
    r.m_strPaperH = t.paper.h;
    r.m_strPaperV = t.paper.v;
    r.m_strImageH = t.image.h;
    r.m_strImageV = t.image.v;
    r.m_strFormatH = t.format.h;
    r.m_strFormatV = t.format.v;
    r.m_strResolutionH = t.resolution.h;
    r.m_strResolutionV = t.resolution.v;
    r.m_strBorderH = t.border.h;
    r.m_strBorderV = t.border.v;
    r.m_strLossH = t.loss.h;
    r.m_strLossV = t.loss.v;
}

}  // namespace pixmetra
