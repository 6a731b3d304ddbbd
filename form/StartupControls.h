// The controls the main dialog disables at start-up, in that order: every
// input, then the tail "OK" disables in every mode (the preview group and
// the result labels).
#pragma once

#include "form/ResultLabels.h"
#include "res/ControlIds.h"

#include <array>
#include <cstddef>

namespace pixmetra {

// The input area's controls: everything a mode may enable.
inline constexpr std::array<int, 23> kInputControls = {
    res::IDC_IMAGE_PATH,     res::IDC_CHOOSE_IMAGE, res::IDC_PIXELS_H,   res::IDC_PIXELS_H_UNIT, res::IDC_PIXELS_V,
    res::IDC_PIXELS_V_UNIT,  res::IDC_DPI_H,        res::IDC_DPI_H_UNIT, res::IDC_DPI_V,         res::IDC_DPI_V_UNIT,
    res::IDC_PAPER_H,        res::IDC_PAPER_H_UNIT, res::IDC_PAPER_V,    res::IDC_PAPER_V_UNIT,  res::IDC_CCD_GROUP,
    res::IDC_CCD_NONE,       res::IDC_CCD_BAYER,    res::IDC_CCD_FOVEON, res::IDC_OPTIONS_GROUP, res::IDC_KEEP_ASPECT,
    res::IDC_ACCEPT_BORDERS, res::IDC_MAX_SIZE,     res::IDC_CALCULATE,
};

constexpr std::array<int, kInputControls.size() + 1 + kResultLabels.size()> DisabledAtStart()
{
    std::array<int, kInputControls.size() + 1 + kResultLabels.size()> ids{};
    std::size_t n = 0;
    for (const int id : kInputControls)
        ids[n++] = id;
    ids[n++] = res::IDC_PREVIEW_GROUP;
    for (const int id : kResultLabels)
        ids[n++] = id;
    return ids;
}

// Everything but the mode box and its button until a mode is applied.
inline constexpr auto kDisabledAtStart = DisabledAtStart();

}  // namespace pixmetra
