// The plan and the calculator record: the inputs a mode reads from the
// working values, and what its run leaves in the record.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/Plan.h"
#include "calculator/PlanTexts.h"

#include <optional>

namespace pixmetra {

// The inputs as the working values hold them after CopyInputsToWorkingValues.
PlanInputs WorkingInputs(const CalculatorRecord& record, CalcMode mode);

// The working values the mode computes and the border and loss texts it
// writes; a fit that accepts borders leaves the earlier cut in the record.
void StorePlan(CalculatorRecord& record, const Plan& plan);

// The mode's run on the record's working values: the plan stored, or
// nothing when an input is 0 (a fit has turned the paper by then).
std::optional<Plan> RunPlan(CalculatorRecord& record, CalcMode mode);

// All twelve result texts.
void StoreTexts(CalculatorRecord& record, const PlanTexts& texts);

}  // namespace pixmetra
