#include "calculator/Calculate.h"

#include "calculator/RecordPlan.h"
#include "calculator/ResultLabels.h"
#include "calculator/Texts.h"

namespace pixmetra {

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
    r.m_dCalcImageH = r.m_dPaperH;
    r.m_dCalcImageV = r.m_dPaperV;
    r.m_dPixelsH = r.m_nCalcPixelsH;
    r.m_dPixelsV = r.m_nCalcPixelsV;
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

void ShowResults(CalculatorRecord& r, const PlanTexts& texts, CalculatorForm& form)
{
    StoreTexts(r, texts);
    r.m_bFitClamped = false;
    for (int id : kResultLabels)
        form.EnableControl(id, true);
    form.UpdateData(false);
}

void OnCalculate(CalculatorRecord& r, CalculatorForm& form)
{
    form.UpdateData(true);
    CopyInputsToWorkingValues(r);

    const CalcMode mode = ModeFromText(r.m_strMode);
    if (mode == CalcMode::None) {
        // An editable box lets any text through; say so instead of showing
        // stale figures.
        form.ShowMessage(kMessageChooseMode, kCaptionError);
        return;
    }
    const std::optional<Plan> plan = RunPlan(r, mode);
    if (!plan) {
        form.ShowMessage(kMessageFillAllFields, kCaptionError);
        r.m_bResultValid = false;
        return;
    }
    if (mode == CalcMode::PaperAndPixels) {
        if (!r.m_strImagePath.empty())
            form.LayoutPreview();
        form.UpdateData(false);
    }
    r.m_bResultValid = true;
    ShowResults(r, FormatPlan(*plan), form);
}

}  // namespace pixmetra
