/*
 * Runs one calculation from the form's controls to its result labels. The controls are read,
 * copied to the working values and handed to RunPlan with the chosen mode; an unknown mode or a
 * missing input ends the run with a message. Otherwise the plan's texts go through ShowResults,
 * which writes the form last.
 */
#include "form/OnCalculate.h"

#include "calculator/Calculate.h"
#include "calculator/RecordPlan.h"
#include "calculator/Texts.h"
#include "form/ResultLabels.h"

namespace pixmetra {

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
    // RunPlan overwrites working values, so they are refilled on every run.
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
