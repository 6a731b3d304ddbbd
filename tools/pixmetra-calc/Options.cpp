#include "tools/pixmetra-calc/Options.h"

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/Modes.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/Texts.h"
#include "calculator/Transfer.h"
#include "res/ControlIds.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace pixmetra::cli {

using namespace pixmetra::res;

namespace {

// A check against 0 dpi would pass every paper.
constexpr int kMinDpiLowest = 1;
constexpr int kMinDpiHighest = kMaxDpi;

// The sensor's name on the command line, its radio button and the record's value.
struct Sensor {
    const char* name;
    int button;
    int type;
};

constexpr Sensor kSensors[] = {
    {"none", IDC_CCD_NONE, kCcdNone},
    {"bayer", IDC_CCD_BAYER, kCcdBayer},
    {"foveon", IDC_CCD_FOVEON, kCcdFoveon},
};

const Sensor& SensorOfButton(int ccdButton)
{
    for (const Sensor& sensor : kSensors) {
        if (sensor.button == ccdButton)
            return sensor;
    }
    return kSensors[0];
}

// "HxV": the two texts around the one x, each as typed; a text without an x
// stands for both.
std::optional<Pair> SplitPair(const std::string& text)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return Pair{text, text};
    if (text.find_first_of("xX", x + 1) != std::string::npos)
        return std::nullopt;
    return Pair{text.substr(0, x), text.substr(x + 1)};
}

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

// Letters other than the pair's x and an exponent's mark: meant as a name.
bool NamesAPaper(const std::string& value)
{
    for (const char c : value) {
        if (std::isalpha(static_cast<unsigned char>(c)) && std::string("xXeEdD").find(c) == std::string::npos)
            return true;
    }
    return false;
}

bool IsFlag(const std::string& option)
{
    return option == "--help" || option == "-h" || option == "--version" || option == "--json" || option == "--csv" ||
           option == "--list-papers" || option == "--check";
}

bool TakesValue(const std::string& option)
{
    return option == "--mode" || option == "--pixels" || option == "--dpi" || option == "--paper" ||
           option == "--ccd" || option == "--keep-aspect" || option == "--accept-borders" || option == "--max-size" ||
           option == "--min-dpi";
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
    } else if (option == "--paper" && FindPaperPreset(value) != nullptr) {
        const PaperPreset& preset = *FindPaperPreset(value);
        args.paper = Pair{preset.widthText, preset.heightText};
        args.paperName = preset.name;
    } else if (option == "--paper" && NamesAPaper(value)) {
        return UsageError{option, "unbekannter Papiername: " + value + " (die Namen zeigt --list-papers)"};
    } else if (option == "--pixels" || option == "--dpi" || option == "--paper") {
        const std::optional<Pair> pair = SplitPair(value);
        if (!pair)
            return UsageError{option, "der Wert muss die Form HxV oder eine Zahl für beide haben: " + value};
        (option == "--pixels" ? args.pixels : option == "--dpi" ? args.dpi : args.paper) = *pair;
    } else if (option == "--ccd") {
        const Sensor* sensor =
            std::find_if(std::begin(kSensors), std::end(kSensors), [&](const Sensor& s) { return value == s.name; });
        if (sensor == std::end(kSensors))
            return UsageError{option, "nimmt none, bayer oder foveon: " + value};
        args.ccdButton = sensor->button;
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

// Options that make no sense together, once all are read.
std::optional<UsageError> CheckCombination(const Arguments& args, const std::set<std::string>& given)
{
    if (args.help || args.version || args.listPapers)
        return std::nullopt;
    if (args.check) {
        for (const char* option :
             {"--mode", "--pixels", "--dpi", "--paper", "--keep-aspect", "--accept-borders", "--max-size"}) {
            if (given.count(option) != 0)
                return UsageError{option, "passt nicht zu --check, das jedes Papier selbst wählt"};
        }
        if (args.files.empty())
            return UsageError{"--check", "keine Bilddatei angegeben"};
        return std::nullopt;
    }
    if (given.count("--min-dpi") != 0)
        return UsageError{"--min-dpi", "gilt nur mit --check"};
    if (!args.mode)
        return UsageError{"--mode", "die Option fehlt"};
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
        if (!given.insert(option == "-h" ? "--help" : option).second)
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
        if (std::optional<UsageError> error = SetValue(option, *value, args))
            return error;
    }
    return CheckCombination(args, given);
}

const char* CcdName(int ccdButton)
{
    return SensorOfButton(ccdButton).name;
}

int CcdType(int ccdButton)
{
    return SensorOfButton(ccdButton).type;
}

}  // namespace pixmetra::cli
