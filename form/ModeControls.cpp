#include "form/ModeControls.h"

#include "res/ControlIds.h"

#include <algorithm>
#include <initializer_list>

namespace pixmetra {
namespace {

using namespace res;

// The pixels come with the picture they can be taken from.
constexpr std::initializer_list<int> kPixelControls = {IDC_IMAGE_PATH,    IDC_CHOOSE_IMAGE, IDC_PIXELS_H,
                                                       IDC_PIXELS_H_UNIT, IDC_PIXELS_V,     IDC_PIXELS_V_UNIT};
constexpr std::initializer_list<int> kPaperControls = {IDC_PAPER_H, IDC_PAPER_H_UNIT, IDC_PAPER_V, IDC_PAPER_V_UNIT};
constexpr std::initializer_list<int> kDpiControls = {IDC_DPI_H, IDC_DPI_H_UNIT, IDC_DPI_V, IDC_DPI_V_UNIT};
constexpr std::initializer_list<int> kSensorControls = {IDC_CCD_GROUP, IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON};
constexpr std::initializer_list<int> kFitOptionControls = {IDC_OPTIONS_GROUP, IDC_KEEP_ASPECT, IDC_ACCEPT_BORDERS,
                                                           IDC_MAX_SIZE};

void Append(std::vector<int>& list, std::initializer_list<int> ids)
{
    list.insert(list.end(), ids.begin(), ids.end());
}

}  // namespace

ModeControls ControlsOfMode(CalcMode mode)
{
    const std::array<ModeInput, 2> needs = ModeNeeds(mode);
    const auto uses = [&](ModeInput input) { return std::find(needs.begin(), needs.end(), input) != needs.end(); };
    // Only a fit of pixels onto paper has options.
    const bool fits = uses(ModeInput::Paper) && uses(ModeInput::Pixels);

    ModeControls controls;
    const auto place = [&](bool enabled, std::initializer_list<int> ids) {
        Append(enabled ? controls.enabled : controls.disabled, ids);
    };
    // Enabled in the order of the form, top to bottom; disabled in the
    // order the dialog has always taken them.
    if (uses(ModeInput::Pixels))
        place(true, kPixelControls);
    if (uses(ModeInput::Paper))
        place(true, kPaperControls);
    if (uses(ModeInput::Dpi))
        place(true, kDpiControls);
    place(true, kSensorControls);
    if (fits)
        place(true, kFitOptionControls);
    controls.enabled.push_back(IDC_CALCULATE);

    if (!uses(ModeInput::Pixels))
        place(false, kPixelControls);
    if (!fits)
        place(false, kFitOptionControls);
    if (!uses(ModeInput::Paper))
        place(false, kPaperControls);
    if (!uses(ModeInput::Dpi))
        place(false, kDpiControls);
    return controls;
}

}  // namespace pixmetra
