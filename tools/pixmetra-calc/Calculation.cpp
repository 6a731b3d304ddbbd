#include "tools/pixmetra-calc/Calculation.h"

#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PrintFit.h"
#include "calculator/Texts.h"
#include "form/Modes.h"

#include <limits>
#include <utility>

namespace pixmetra::cli {

namespace {

// A paper side is range-checked after the trim or the variable length is
// taken into it.
constexpr InputRule kAnyPaper{true, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

const char* OptionOfInput(ModeInput input)
{
    switch (input) {
    case ModeInput::Paper: return "--paper";
    case ModeInput::Pixels: return "--pixels";
    case ModeInput::Dpi: return "--dpi";
    }
    return "";
}

// The pixels as --pixels typed them; 0 where a side does not read.
PicturePixels TypedPixels(const Pair& pixels)
{
    const ParsedInteger h = ParseIntegerField(pixels.h);
    const ParsedInteger v = ParseIntegerField(pixels.v);
    return {h.ok ? h.value : 0, v.ok ? v.value : 0};
}

// A paper side the command line works out (trimmed, or the variable
// length) counts as the window's paper field holds it once written: to
// fifteen digits, as a person would type it.
double AsPaperField(double cm)
{
    return ParseRealField(FormatGeneral15(cm)).value;
}

CalculationFailure Refusal(const Arguments& args, const char* option, const std::string& prompt)
{
    // Only the paper takes decimals.
    const auto typed = args.typed.find(option);
    const bool real = std::string(option) == "--paper" && typed != args.typed.end();
    return CalculationFailure{option, prompt, real ? DecimalPointHint(typed->second) : "", kExitUsage};
}

}  // namespace

std::optional<CalculationFailure> Calculate(const Arguments& args, const std::optional<PicturePixels>& picture,
                                            Calculation& calculation)
{
    const Pair none;
    const Pair pixels = args.pixels.value_or(none);
    const Pair dpi = args.dpi.value_or(none);
    const Pair paper = args.paper.value_or(none);
    PlanInputs& in = calculation.inputs;
    calculation.modeText = *args.mode;
    in.mode = ModeFromText(*args.mode);
    in.ccdType = args.ccdType;
    in.keepAspect = args.keepAspect;
    in.acceptBorders = args.acceptBorders;
    in.maxSize = args.maxSize;

    // In the order the form reads its fields, stopping at the first that fails.
    std::optional<PaperSides> variable;
    if (args.variableShortCm) {
        const PicturePixels sides = picture ? *picture : TypedPixels(pixels);
        variable = VariableLengthPaper(TrimmedSide(*args.variableShortCm, args.trimCm), sides.width, sides.height);
    }
    const std::pair<const std::string*, double*> paperSides[] = {{&paper.h, &in.paperH}, {&paper.v, &in.paperV}};
    for (const auto& [text, side] : paperSides) {
        if (variable) {
            *side = AsPaperField(side == &in.paperH ? variable->h : variable->v);
        } else {
            const RuleRead read = ReadByRule(*text, kAnyPaper);
            if (!read.ok)
                return Refusal(args, "--paper", read.prompt);
            *side = args.trimCm == 0.0 ? read.value : AsPaperField(TrimmedSide(read.value, args.trimCm));
        }
        if (!(*side >= kPaperRule.minValue && *side <= kPaperRule.maxValue))
            return Refusal(args, "--paper", RangePrompt(kPaperRule));
    }
    const std::pair<const std::string*, int*> dpiSides[] = {{&dpi.h, &in.dpiH}, {&dpi.v, &in.dpiV}};
    for (const auto& [text, side] : dpiSides) {
        const RuleRead read = ReadByRule(*text, kDpiRule);
        if (!read.ok)
            return Refusal(args, "--dpi", read.prompt);
        *side = int(read.value);
    }
    if (picture) {
        // A picture's own pixels count as they are: the form's range is for
        // typed values, and a stitched panorama has more than 20000 on a side.
        in.pixelsH = picture->width;
        in.pixelsV = picture->height;
    } else {
        const std::pair<const std::string*, int*> pixelSides[] = {{&pixels.h, &in.pixelsH}, {&pixels.v, &in.pixelsV}};
        for (const auto& [text, side] : pixelSides) {
            const RuleRead read = ReadByRule(*text, kPixelsRule);
            if (!read.ok)
                return Refusal(args, "--pixels", read.prompt);
            *side = int(read.value);
        }
    }

    if (in.mode == CalcMode::None)
        return CalculationFailure{"--mode", kMessageChooseMode, "", kExitCalculationError};
    const PlanResult result = ComputePlan(in);
    if (!result)
        return CalculationFailure{OptionOfInput(result.missing), kMessageFillAllFields, "", kExitCalculationError};
    calculation.plan = *result.plan;
    calculation.texts = FormatPlan(calculation.plan);
    return std::nullopt;
}

}  // namespace pixmetra::cli
