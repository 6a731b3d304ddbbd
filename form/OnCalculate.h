// "Berechnen" on the form: read the controls, compute the plan of the mode
// the mode box names, show its texts or the message that stops it.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/PlanTexts.h"
#include "form/Modes.h"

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

// The twelve texts into the record, the result labels enabled, the form written.
void ShowResults(CalculatorRecord& record, const PlanTexts& texts, CalculatorForm& form);

void OnCalculate(CalculatorRecord& record, CalculatorForm& form);

}  // namespace pixmetra
