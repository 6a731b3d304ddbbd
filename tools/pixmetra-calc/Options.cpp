#include "tools/pixmetra-calc/Options.h"

#include "calculator/CalculatorRecord.h"
#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/Texts.h"
#include "form/Modes.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <set>

namespace pixmetra::cli {

namespace {

// A check against 0 dpi would pass every paper.
constexpr int kMinDpiLowest = 1;
constexpr int kMinDpiHighest = kMaxDpi;
// Labs trim one or two millimetres; a centimetre is far beyond any.
constexpr double kMostTrimMm = 10.0;
constexpr double kMmPerCm = 10.0;

// The sensor's name on the command line and its type.
struct Sensor {
    const char* name;
    int type;
};

constexpr Sensor kSensors[] = {
    {"none", kCcdNone},
    {"bayer", kCcdBayer},
    {"foveon", kCcdFoveon},
};

std::optional<bool> OnOff(const std::string& text)
{
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    return std::nullopt;
}

// The short names, and the spelling with ß that the window's list does not carry.
std::string ModeText(const std::string& text)
{
    for (const ModeEntry& entry : ModeTable()) {
        if (text == entry.commandName || (entry.sharpSText != nullptr && text == entry.sharpSText))
            return entry.text;
    }
    return text;
}

bool IsFlag(const std::string& option)
{
    return option == "--help" || option == "-h" || option == "--version" || option == "--json" || option == "--csv" ||
           option == "--list-papers" || option == "--check" || option == "--summary" || option == "-r" ||
           option == "--recursive" || option == "--skip-unreadable" || option == "--no-header";
}

bool TakesValue(const std::string& option)
{
    return option == "--mode" || option == "--pixels" || option == "--dpi" || option == "--paper" ||
           option == "--ccd" || option == "--keep-aspect" || option == "--accept-borders" || option == "--max-size" ||
           option == "--min-dpi" || option == "--papers" || option == "--trim" || option == "--variable";
}

std::optional<UsageError> SetFlag(const std::string& option, Arguments& args)
{
    if (option == "--help" || option == "-h") {
        args.help = true;
    } else if (option == "--version") {
        args.version = true;
    } else if (option == "--list-papers") {
        args.listPapers = true;
    } else if (option == "--check") {
        args.check = true;
    } else if (option == "--summary") {
        args.summary = true;
    } else if (option == "-r" || option == "--recursive") {
        args.recursive = true;
    } else if (option == "--skip-unreadable") {
        args.skipUnreadable = true;
    } else if (option == "--no-header") {
        args.noHeader = true;
    } else {
        const OutputFormat format = option == "--json" ? OutputFormat::Json : OutputFormat::Csv;
        if (args.output != OutputFormat::Rows)
            return UsageError{option, "--csv und --json schliessen sich aus"};
        args.output = format;
    }
    return std::nullopt;
}

std::optional<UsageError> SetValue(const std::string& option, const std::string& value, Arguments& args)
{
    if (option == "--mode") {
        args.mode = ModeText(value);
        if (ModeFromText(*args.mode) == CalcMode::None)
            return UsageError{option, std::string(kMessageChooseMode) + "(\"" + value + "\" ist keiner der Modi)"};
    } else if (option == "--paper") {
        PaperArgument paper;
        if (std::optional<UsageError> error = ParsePaperArgument(option, value, paper))
            return error;
        args.paper = paper.sides;
        args.paperName = paper.presetName;
    } else if (option == "--papers") {
        return ParsePaperList(option, value, args.papers);
    } else if (option == "--variable") {
        double cm = 0.0;
        if (std::optional<UsageError> error = ParseShortSide(option, value, cm))
            return error;
        args.variableShortCm = cm;
    } else if (option == "--trim") {
        const ParsedReal mm = ParseRealField(value);
        if (!mm.ok)
            return UsageError{option, kPromptReal, DecimalPointHint(value)};
        if (mm.value < 0.0 || mm.value > kMostTrimMm)
            return UsageError{option, "nimmt 0 bis " + FormatGeneral15(kMostTrimMm) + " mm: " + value};
        args.trimCm = mm.value / kMmPerCm;
    } else if (option == "--pixels" || option == "--dpi") {
        const std::optional<Pair> pair = SplitPair(value);
        if (!pair)
            return UsageError{option, "der Wert muss die Form HxV oder eine Zahl für beide haben: " + value};
        (option == "--pixels" ? args.pixels : args.dpi) = *pair;
    } else if (option == "--ccd") {
        const Sensor* sensor =
            std::find_if(std::begin(kSensors), std::end(kSensors), [&](const Sensor& s) { return value == s.name; });
        if (sensor == std::end(kSensors))
            return UsageError{option, "nimmt none, bayer oder foveon: " + value};
        args.ccdType = sensor->type;
    } else if (option == "--min-dpi") {
        const ParsedInteger dpi = ParseIntegerField(value);
        if (!dpi.ok || dpi.value < kMinDpiLowest || dpi.value > kMinDpiHighest)
            return UsageError{option, IntegerRangePrompt(kMinDpiLowest, kMinDpiHighest)};
        args.minDpi = dpi.value;
    } else {
        const std::optional<bool> flag = OnOff(value);
        if (!flag)
            return UsageError{option, "nimmt on oder off: " + value};
        (option == "--keep-aspect"      ? args.keepAspect
         : option == "--accept-borders" ? args.acceptBorders
                                        : args.maxSize) = *flag;
    }
    return std::nullopt;
}

std::optional<UsageError> RefuseAny(const std::set<std::string>& given, std::initializer_list<const char*> options,
                                    const std::string& reason)
{
    for (const char* option : options) {
        if (given.count(option) != 0)
            return UsageError{option, reason};
    }
    return std::nullopt;
}

// Options that make no sense together, once all are read. --variable puts
// in the one mode it belongs to.
std::optional<UsageError> CheckCombination(Arguments& args, const std::set<std::string>& given)
{
    if (args.help || args.version)
        return std::nullopt;
    if (given.count("--no-header") != 0 && args.output != OutputFormat::Csv)
        return UsageError{"--no-header", "gilt nur mit --csv"};
    if (args.listPapers)
        return std::nullopt;
    if (args.files.empty()) {
        if (std::optional<UsageError> error =
                RefuseAny(given, {"-r", "--recursive", "--skip-unreadable"}, "keine Bilddatei angegeben"))
            return error;
    }
    if (args.check || args.summary) {
        const char* self = args.check ? "--check" : "--summary";
        if (args.check && args.summary)
            return UsageError{"--summary", "passt nicht zu --check"};
        if (std::optional<UsageError> error = RefuseAny(
                given, {"--mode", "--pixels", "--dpi", "--keep-aspect", "--accept-borders", "--max-size", "--variable"},
                std::string("passt nicht zu ") + self))
            return error;
        if (args.check && given.count("--paper") != 0)
            return UsageError{"--paper", "passt nicht zu --check, das jedes Papier selbst wählt (--papers)"};
        if (args.files.empty())
            return UsageError{self, "keine Bilddatei angegeben"};
        return std::nullopt;
    }
    if (std::optional<UsageError> error =
            RefuseAny(given, {"--min-dpi", "--papers"}, "gilt nur mit --check oder --summary"))
        return error;
    if (args.variableShortCm) {
        if (args.mode && ModeFromText(*args.mode) != CalcMode::PaperAndPixels)
            return UsageError{"--variable", std::string("gilt nur für ") + kModePaperAndPixels};
        if (given.count("--paper") != 0)
            return UsageError{"--variable", "passt nicht zu --paper: es bestimmt das Papier je Bild"};
        args.mode = kModePaperAndPixels;
    }
    if (!args.mode) {
        if (args.files.empty())
            return UsageError{"--mode", "die Option fehlt"};
        return RefuseAny(
            given,
            {"--pixels", "--dpi", "--paper", "--ccd", "--keep-aspect", "--accept-borders", "--max-size", "--trim"},
            "gilt nur mit --mode, --check oder --summary");
    }
    if (given.count("--trim") != 0 && !args.paper && !args.variableShortCm)
        return UsageError{"--trim", "gilt nur mit --paper oder --variable"};
    if (!args.files.empty()) {
        if (args.pixels)
            return UsageError{"--pixels", "die Pixel kommen aus den Bilddateien"};
        if (ModeFromText(*args.mode) == CalcMode::DpiAndPaper)
            return UsageError{"--mode", std::string(kModeDpiAndPaper) + " braucht keine Bilddatei"};
    }
    return std::nullopt;
}

}  // namespace

bool WantsJson(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--json")
            return true;
    }
    return false;
}

std::optional<UsageError> ParseArguments(int argc, char** argv, Arguments& args)
{
    std::set<std::string> given;
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (filesOnly || option.empty() || option[0] != '-' || option == "-") {
            args.files.push_back(option);
            continue;
        }
        if (option == "--") {
            filesOnly = true;
            continue;
        }
        std::optional<std::string> value;
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        if (!IsFlag(option) && !TakesValue(option))
            return UsageError{option, "unbekannte Option"};
        if (!given.insert(option == "-h" ? "--help" : option == "--recursive" ? "-r" : option).second)
            return UsageError{option, "die Option ist zweimal angegeben"};
        if (IsFlag(option)) {
            if (value)
                return UsageError{option, "die Option nimmt keinen Wert"};
            if (std::optional<UsageError> error = SetFlag(option, args))
                return error;
            continue;
        }
        if (!value) {
            if (i + 1 >= argc)
                return UsageError{option, "der Option fehlt ihr Wert"};
            value = argv[++i];
        }
        args.typed[option] = *value;
        if (std::optional<UsageError> error = SetValue(option, *value, args))
            return error;
    }
    return CheckCombination(args, given);
}

std::string DecimalPointHint(const std::string& typed)
{
    if (typed.find(',') == std::string::npos)
        return {};
    std::string pointed = typed;
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return "mit Dezimalpunkt schreiben: " + pointed;
}

const char* CcdName(int ccdType)
{
    for (const Sensor& sensor : kSensors) {
        if (sensor.type == ccdType)
            return sensor.name;
    }
    return kSensors[0].name;
}

}  // namespace pixmetra::cli
