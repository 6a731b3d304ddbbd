// "Berechnen": the frame shared by the three modes, the two direct modes
// and the common ending that shows the results.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/Modes.h"
#include "calculator/PlanTexts.h"

#include <string>

namespace pixmetra {

// What the calculation needs of the form.
class CalculatorForm {
public:
    virtual ~CalculatorForm() = default;
    // Reads the controls into the record (true) or writes the record (false).
    virtual void UpdateData(bool saveAndValidate) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // Places paper, picture and marker lines after a fit onto paper.
    virtual void LayoutPreview() = 0;
};

// Whole-text, case-sensitive match against the texts of the mode table.
CalcMode ModeFromText(const std::string& text);

// The working values from the inputs, before any mode runs.
void CopyInputsToWorkingValues(CalculatorRecord& record);

// The direct modes on the working values; each reports false when an input
// it needs is 0.
bool ComputePixels(CalculatorRecord& record);
bool ComputePaperSize(CalculatorRecord& record);

// The twelve texts into the record, the result labels enabled, the form written.
void ShowResults(CalculatorRecord& record, const PlanTexts& texts, CalculatorForm& form);

void OnCalculate(CalculatorRecord& record, CalculatorForm& form);

}  // namespace pixmetra
