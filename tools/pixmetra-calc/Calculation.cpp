/*
 * Runs one calculation for one set of arguments, with a picture's size if there is one. Calculate
 * puts defaults into the record, FillControls turns the arguments into control texts and ticks,
 * and OnCalculate works on them through a CommandLineForm that shares the same record and
 * controls. A failed read or a message left in the form is traced to the option behind it and
 * returned as a CalculationFailure; an empty result means success, with the answers in the
 * caller's Calculation. args.mode must hold a value, since FillControls dereferences it.
 */
#include "tools/pixmetra-calc/Calculation.h"

#include "calculator/Calculate.h"
#include "calculator/NumberText.h"
#include "calculator/PrintFit.h"
#include "calculator/Transfer.h"
#include "res/ControlIds.h"
#include "tools/pixmetra-calc/FormControls.h"

namespace pixmetra::cli {

using namespace pixmetra::res;

namespace {

// The paper fields: as typed, less the trim, or the variable-length print
// for these pixels.
Pair PaperFields(const Arguments& args, const Pair& pixels)
{
    if (args.variableShortCm) {
        const ParsedInteger h = ParseIntegerField(pixels.h);
        const ParsedInteger v = ParseIntegerField(pixels.v);
        // The short side loses the trim first and the long side is worked out from what is left;
        // the other order could give another length. Pixels that do not read as integers count as
        // 0 here.
        const PaperSides sides = VariableLengthPaper(TrimmedSide(*args.variableShortCm, args.trimCm),
                                                     h.ok ? h.value : 0, v.ok ? v.value : 0);
        return {FormatGeneral15(sides.h), FormatGeneral15(sides.v)};
    }
    Pair paper = args.paper.value_or(Pair{});
    // With no trim the text goes on exactly as typed; parsing and formatting it again could change
    // its spelling.
    if (args.trimCm == 0.0)
        return paper;
    // A side that does not read as a number is left for the form's prompt.
    for (std::string* side : {&paper.h, &paper.v}) {
        const ParsedReal cm = ParseRealField(*side);
        if (cm.ok)
            *side = FormatGeneral15(TrimmedSide(cm.value, args.trimCm));
    }
    return paper;
}

void FillControls(const Arguments& args, const std::optional<PicturePixels>& picture, ControlAccess& controls)
{
    const Pair none;
    const Pair pixels =
        picture ? Pair{FormatInteger(picture->width), FormatInteger(picture->height)} : args.pixels.value_or(none);
    const Pair dpi = args.dpi.value_or(none);
    const Pair paper = PaperFields(args, pixels);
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
    // The form has to know the picture before OnCalculate runs, because UpdateData picks its way
    // of reading by it.
    if (picture)
        form.picturePixels = std::make_pair(picture->width, picture->height);
    OnCalculate(record, form);
    // A value the window would refuse is refused here, with its prompt.
    if (form.readFailure) {
        const std::string option = OptionOfControl(form.readFailure->controlId);
        // Only the paper takes decimals.
        const auto typed = args.typed.find(option);
        // With --variable the paper fields can fail though --paper was never typed, so the lookup
        // must succeed before its text is used for the hint.
        const bool real = option == "--paper" && typed != args.typed.end();
        return CalculationFailure{option, form.readFailure->prompt, real ? DecimalPointHint(typed->second) : "",
                                  kExitUsage};
    }
    // Looked at only after readFailure: the calculation carries on past a refused field, so a
    // message may be just a consequence of it.
    if (form.message)
        return CalculationFailure{MissingInput(record), *form.message, "", kExitCalculationError};
    return std::nullopt;
}

}  // namespace pixmetra::cli
