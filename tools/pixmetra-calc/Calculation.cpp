#include "tools/pixmetra-calc/Calculation.h"

#include "calculator/Calculate.h"
#include "calculator/NumberText.h"
#include "calculator/Transfer.h"
#include "res/ControlIds.h"
#include "tools/pixmetra-calc/FormControls.h"

namespace pixmetra::cli {

using namespace pixmetra::res;

namespace {

void FillControls(const Arguments& args, const std::optional<PicturePixels>& picture, ControlAccess& controls)
{
    const Pair none;
    const Pair pixels =
        picture ? Pair{FormatInteger(picture->width), FormatInteger(picture->height)} : args.pixels.value_or(none);
    const Pair dpi = args.dpi.value_or(none);
    const Pair paper = args.paper.value_or(none);
    controls.SetText(IDC_MODE, *args.mode);
    controls.SetText(IDC_PIXELS_H, pixels.h);
    controls.SetText(IDC_PIXELS_V, pixels.v);
    controls.SetText(IDC_DPI_H, dpi.h);
    controls.SetText(IDC_DPI_V, dpi.v);
    controls.SetText(IDC_PAPER_H, paper.h);
    controls.SetText(IDC_PAPER_V, paper.v);
    for (int button : {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON}) {
        controls.SetChecked(button, button == args.ccdButton);
    }
    controls.SetChecked(IDC_KEEP_ASPECT, args.keepAspect);
    controls.SetChecked(IDC_ACCEPT_BORDERS, args.acceptBorders);
    controls.SetChecked(IDC_MAX_SIZE, args.maxSize);
}

const char* OptionOfControl(int id)
{
    switch (id) {
    case IDC_PIXELS_H:
    case IDC_PIXELS_V: return "--pixels";
    case IDC_DPI_H:
    case IDC_DPI_V: return "--dpi";
    case IDC_PAPER_H:
    case IDC_PAPER_V: return "--paper";
    default: return "";
    }
}

const char* OptionOfInput(ModeInput input)
{
    switch (input) {
    case ModeInput::Paper: return "--paper";
    case ModeInput::Pixels: return "--pixels";
    case ModeInput::Dpi: return "--dpi";
    }
    return "";
}

// The option of the first input the mode needs that is 0, as the
// calculation checked them.
std::string MissingInput(const CalculatorRecord& r)
{
    const CalcMode mode = ModeFromText(r.m_strMode);
    if (mode == CalcMode::None)
        return "--mode";
    const std::optional<ModeInput> missing = FirstMissingInput(r, mode);
    return missing ? OptionOfInput(*missing) : "";
}

}  // namespace

std::optional<CalculationFailure> Calculate(const Arguments& args, const std::optional<PicturePixels>& picture,
                                            Calculation& calculation)
{
    CalculatorRecord& record = calculation.record;
    ApplyStartupDefaults(record);
    FillControls(args, picture, calculation.controls);

    CommandLineForm form(record, calculation.controls);
    OnCalculate(record, form);
    // A value the window would refuse is refused here, with its prompt.
    if (form.readFailure)
        return CalculationFailure{OptionOfControl(form.readFailure->controlId), form.readFailure->prompt, kExitUsage};
    if (form.message)
        return CalculationFailure{MissingInput(record), *form.message, kExitCalculationError};
    return std::nullopt;
}

}  // namespace pixmetra::cli
