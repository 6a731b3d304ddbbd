// The controls "OK" enables and disables for a mode, from what the mode
// reads: the inputs it needs, the sensor, and the fit options when it fits
// a picture onto paper.
#pragma once

#include "calculator/Plan.h"

#include <vector>

namespace pixmetra {

struct ModeControls {
    std::vector<int> enabled;   // "OK" enables these, in this order,
    std::vector<int> disabled;  // then disables these, before the tail every mode disables
};

// For one of the three modes, never CalcMode::None.
ModeControls ControlsOfMode(CalcMode mode);

}  // namespace pixmetra
