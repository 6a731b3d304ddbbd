/*
 * Runs one calculation from the form's inputs to its result texts. OnCalculate reads the controls
 * into the record, copies the inputs to working values and lets the chosen mode change only those.
 * ShowResults then turns the working values into texts and writes them back to the form. The
 * record carries everything between the steps, so the copy has to come before a mode and the
 * formatting after it.
 */
#include "calculator/Calculate.h"

#include "calculator/Conversions.h"
#include "calculator/FitOntoPaper.h"
#include "calculator/NumberText.h"
#include "calculator/ResultLabels.h"
#include "calculator/Texts.h"

namespace pixmetra {
namespace {

// The direct modes have neither border nor loss.
void ClearBorderAndLoss(CalculatorRecord& r)
{
    r.m_strBorderH = "0";
    r.m_strBorderV = "0";
    r.m_strLossH = "0";
    r.m_strLossV = "0";
}

}  // namespace

CalcMode ModeFromText(const std::string& text)
{
    const ModeEntry* entry = FindMode(text);
    return entry != nullptr ? entry->mode : CalcMode::None;
}

void CopyInputsToWorkingValues(CalculatorRecord& r)
{
    r.m_nCalcPixelsH = r.m_nPixelsH;
    r.m_nCalcPixelsV = r.m_nPixelsV;
    r.m_nCalcDpiH = r.m_nDpiH;
    r.m_nCalcDpiV = r.m_nDpiV;
    // The image starts out as large as the paper; FitOntoPaper relies on this when it compares the
    // sides.
    r.m_dCalcImageH = r.m_dPaperH;
    r.m_dCalcImageV = r.m_dPaperV;
    r.m_dPixelsH = r.m_nCalcPixelsH;
    r.m_dPixelsV = r.m_nCalcPixelsV;
    r.m_dCalcPaperH = r.m_dCalcImageH;
    r.m_dCalcPaperV = r.m_dCalcImageV;
}

bool ComputePixels(CalculatorRecord& r)
{
    if (FirstMissingInput(r, CalcMode::DpiAndPaper))
        return false;
    // 10 cm at 300 dpi are 1181.1 pixels, giving 1181; with kCcdBayer the surcharge of 29.1
    // percent raises that to 1525.
    r.m_nCalcPixelsH = RequiredPixels(r.m_nCcdType, r.m_dCalcImageH * kInchesPerCm * r.m_nCalcDpiH);
    r.m_nCalcPixelsV = RequiredPixels(r.m_nCcdType, r.m_dCalcImageV * kInchesPerCm * r.m_nCalcDpiV);
    ClearBorderAndLoss(r);
    return true;
}

bool ComputePaperSize(CalculatorRecord& r)
{
    if (FirstMissingInput(r, CalcMode::PixelsAndDpi))
        return false;
    r.m_dPixelsH = EffectivePixels(r.m_nCcdType, r.m_nCalcPixelsH);
    r.m_dDpiH = r.m_nCalcDpiH;
    r.m_dPixelsV = EffectivePixels(r.m_nCcdType, r.m_nCalcPixelsV);
    r.m_dDpiV = r.m_nCalcDpiV;
    // The picture fills the paper in this mode, so both get the same length. 1000 pixels at 300
    // dpi without a sensor correction give 8.4667 cm, cut to 8.46.
    r.m_dCalcPaperH = r.m_dCalcImageH = PrintLengthCm(r.m_dPixelsH, r.m_dDpiH);
    r.m_dCalcPaperV = r.m_dCalcImageV = PrintLengthCm(r.m_dPixelsV, r.m_dDpiV);
    ClearBorderAndLoss(r);
    return true;
}

void ShowResults(CalculatorRecord& r, CalculatorForm& form)
{
    r.m_strFormatH = FormatInteger(r.m_nCalcPixelsH);
    r.m_strFormatV = FormatInteger(r.m_nCalcPixelsV);
    r.m_strImageH = FormatHundredths(r.m_dCalcImageH);
    r.m_strImageV = FormatHundredths(r.m_dCalcImageV);
    r.m_strResolutionH = FormatInteger(r.m_nCalcDpiH);
    r.m_strResolutionV = FormatInteger(r.m_nCalcDpiV);
    r.m_strPaperH = FormatHundredths(r.m_dCalcPaperH);
    r.m_strPaperV = FormatHundredths(r.m_dCalcPaperV);
    // The fit only ever sets this flag, so it is cleared here for the next calculation.
    r.m_bFitClamped = false;
    for (int id : kResultLabels)
        form.EnableControl(id, true);
    form.UpdateData(false);
}

void OnCalculate(CalculatorRecord& r, CalculatorForm& form)
{
    form.UpdateData(true);
    CopyInputsToWorkingValues(r);

    bool computed = false;
    switch (ModeFromText(r.m_strMode)) {
    case CalcMode::DpiAndPaper: computed = ComputePixels(r); break;
    case CalcMode::PixelsAndDpi: computed = ComputePaperSize(r); break;
    case CalcMode::PaperAndPixels:
        computed = FitOntoPaper(r);
        if (computed) {
            // Without a picture there is nothing to lay out. The layout runs while m_bFitClamped
            // still tells how this fit went, as ShowResults clears it.
            if (!r.m_strImagePath.empty())
                form.LayoutPreview();
            form.UpdateData(false);
        }
        break;
    case CalcMode::None:
        // An editable box lets any text through; say so instead of showing
        // stale figures.
        form.ShowMessage(kMessageChooseMode, kCaptionError);
        return;
    }

    if (!computed) {
        // ShowResults is not reached, so the result labels are not enabled by this attempt.
        form.ShowMessage(kMessageFillAllFields, kCaptionError);
        r.m_bResultValid = false;
        return;
    }
    r.m_bResultValid = true;
    ShowResults(r, form);
}

}  // namespace pixmetra
