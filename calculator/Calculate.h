// The working values of "Berechnen" in the calculator record, and the two
// direct modes run on them.
#pragma once

#include "calculator/CalculatorRecord.h"

namespace pixmetra {

// The working values from the inputs, before any mode runs.
void CopyInputsToWorkingValues(CalculatorRecord& record);

// The direct modes on the working values; each reports false when an input
// it needs is 0.
bool ComputePixels(CalculatorRecord& record);
bool ComputePaperSize(CalculatorRecord& record);

}  // namespace pixmetra
