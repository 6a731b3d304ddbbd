// The labels, "x" signs and units of the six result rows: disabled while no
// result is shown, enabled by a successful "Berechnen".
#pragma once

#include "res/ControlIds.h"

#include <array>

namespace pixmetra {

// In the order they are enabled and disabled.
inline constexpr std::array<int, 18> kResultLabels = {
    res::IDC_PAPER_LABEL,  res::IDC_PAPER_UNIT,       res::IDC_PAPER_X,         res::IDC_IMAGE_LABEL,
    res::IDC_IMAGE_UNIT,   res::IDC_IMAGE_X,          res::IDC_FORMAT_LABEL,    res::IDC_FORMAT_UNIT,
    res::IDC_FORMAT_X,     res::IDC_RESOLUTION_LABEL, res::IDC_RESOLUTION_UNIT, res::IDC_RESOLUTION_X,
    res::IDC_BORDER_LABEL, res::IDC_BORDER_UNIT,      res::IDC_BORDER_X,        res::IDC_LOSS_LABEL,
    res::IDC_LOSS_UNIT,    res::IDC_LOSS_X,
};

}  // namespace pixmetra
