#include "tools/pixmetra-print/PrintOptions.h"

#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <set>
#include <utility>

namespace pixmetra::cli {
namespace {

bool IsPrintOption(const std::string& option)
{
    return option == "--pdf" || option == "--printer" || option == "--page" || option == "--crop-marks" ||
           option == "--resolution";
}

// The page as --paper takes a paper: a name, or two sides in cm or with a unit.
std::optional<UsageError> ParsePage(const std::string& option, const std::string& value, PageSizeCm& page)
{
    PaperArgument paper;
    if (std::optional<UsageError> error = ParsePaperArgument(option, value, paper))
        return error;
    const ParsedReal width = ParseRealField(paper.sides.h);
    const ParsedReal height = ParseRealField(paper.sides.v);
    if (!width.ok || !height.ok || !(width.value > 0.0) || !(height.value > 0.0))
        return UsageError{option, "nimmt einen Papiernamen (--list-papers) oder BxH in cm: " + value,
                          DecimalPointHint(value)};
    if (width.value > kLargestPageCm || height.value > kLargestPageCm)
        return UsageError{option, "eine Seite über " + FormatGeneral15(kLargestPageCm) +
                                      " cm (200 Zoll) zeigen PDF-Leser nicht an: " + value};
    page = {width.value, height.value};
    return std::nullopt;
}

std::optional<UsageError> SetPrintValue(const std::string& option, const std::string& value, PrintArguments& print)
{
    if (option == "--pdf" || option == "--printer") {
        if (value.empty())
            return UsageError{option, "der Wert ist leer"};
        (option == "--pdf" ? print.pdf : print.printer) = value;
    } else if (option == "--page") {
        PageSizeCm page;
        if (std::optional<UsageError> error = ParsePage(option, value, page))
            return error;
        print.settings.page = page;
    } else if (option == "--crop-marks") {
        if (value != "on" && value != "off")
            return UsageError{option, "nimmt on oder off: " + value};
        print.settings.cropMarks = value == "on";
    } else {
        const ParsedInteger dpi = ParseIntegerField(value);
        if (!dpi.ok || dpi.value < kLowestPrintResolution || dpi.value > kHighestPrintResolution)
            return UsageError{option, IntegerRangePrompt(kLowestPrintResolution, kHighestPrintResolution)};
        print.settings.resolution = dpi.value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<UsageError> TakePrintOptions(int argc, char** argv, PrintArguments& print)
{
    std::set<std::string> given;
    print.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--") {
            // Everything after it is a picture for the calculator's parser.
            print.rest.insert(print.rest.end(), argv + i, argv + argc);
            break;
        }
        std::optional<std::string> value;
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        if (!IsPrintOption(option)) {
            print.rest.push_back(argv[i]);
            continue;
        }
        if (!given.insert(option).second)
            return UsageError{option, "die Option ist zweimal angegeben"};
        if (!value) {
            if (i + 1 >= argc)
                return UsageError{option, "der Option fehlt ihr Wert"};
            value = argv[++i];
        }
        if (std::optional<UsageError> error = SetPrintValue(option, *value, print))
            return error;
    }
    return std::nullopt;
}

std::optional<UsageError> CheckPrintCombination(const Arguments& args, const PrintArguments& print)
{
    if (args.help || args.version || args.listPapers)
        return std::nullopt;
    // pixmetra-calc's ways through many pictures and papers.
    const std::pair<bool, const char*> batch[] = {
        {args.check, "--check"},         {args.summary, "--summary"},
        {args.recursive, "--recursive"}, {args.skipUnreadable, "--skip-unreadable"},
        {args.noHeader, "--no-header"},  {!args.papers.empty(), "--papers"},
        {args.trimCm != 0.0, "--trim"},  {args.variableShortCm.has_value(), "--variable"},
    };
    for (const auto& [given, option] : batch) {
        if (given)
            return UsageError{option, "gilt nur für pixmetra-calc"};
    }
    if (!args.mode)
        return UsageError{"--mode", "die Option fehlt"};
    if (print.pdf && print.printer)
        return UsageError{"--printer",
                          "passt nicht zu --pdf: das Blatt geht entweder in eine Datei oder an einen Drucker"};
    if (!print.pdf && !print.printer)
        return UsageError{"--pdf", "die Option fehlt (oder --printer)"};
    if (args.files.empty())
        return UsageError{"", "keine Bilddatei angegeben"};
    if (args.files.size() > 1)
        return UsageError{args.files[1], "nur ein Bild je Aufruf"};
    return std::nullopt;
}

}  // namespace pixmetra::cli
