// The controls the main dialog disables at start-up, in that order.
#pragma once

#include "res/ControlIds.h"

#include <array>

namespace pixmetra {

// Everything but the mode box and its button until a mode is applied.
inline constexpr std::array<int, 42> kDisabledAtStart = {
    res::IDC_IMAGE_PATH,     res::IDC_CHOOSE_IMAGE,     res::IDC_PIXELS_H,        res::IDC_PIXELS_H_UNIT,
    res::IDC_PIXELS_V,       res::IDC_PIXELS_V_UNIT,    res::IDC_DPI_H,           res::IDC_DPI_H_UNIT,
    res::IDC_DPI_V,          res::IDC_DPI_V_UNIT,       res::IDC_PAPER_H,         res::IDC_PAPER_H_UNIT,
    res::IDC_PAPER_V,        res::IDC_PAPER_V_UNIT,     res::IDC_CCD_GROUP,       res::IDC_CCD_NONE,
    res::IDC_CCD_BAYER,      res::IDC_CCD_FOVEON,       res::IDC_OPTIONS_GROUP,   res::IDC_KEEP_ASPECT,
    res::IDC_ACCEPT_BORDERS, res::IDC_MAX_SIZE,         res::IDC_CALCULATE,       res::IDC_PREVIEW_GROUP,
    res::IDC_PAPER_LABEL,    res::IDC_PAPER_UNIT,       res::IDC_PAPER_X,         res::IDC_IMAGE_LABEL,
    res::IDC_IMAGE_UNIT,     res::IDC_IMAGE_X,          res::IDC_FORMAT_LABEL,    res::IDC_FORMAT_UNIT,
    res::IDC_FORMAT_X,       res::IDC_RESOLUTION_LABEL, res::IDC_RESOLUTION_UNIT, res::IDC_RESOLUTION_X,
    res::IDC_BORDER_LABEL,   res::IDC_BORDER_UNIT,      res::IDC_BORDER_X,        res::IDC_LOSS_LABEL,
    res::IDC_LOSS_UNIT,      res::IDC_LOSS_X,
};

}  // namespace pixmetra
