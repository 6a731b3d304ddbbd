#include "tools/pixmetra-print/PrintOptions.h"

#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <set>
#include <utility>

namespace pixmetra::cli {
namespace {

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

using Parsed = std::optional<UsageError>;

Parsed SetFileOrQueue(const std::string& option, const std::string& value, std::optional<std::string>& field)
{
    if (value.empty())
        return UsageError{option, "der Wert ist leer"};
    field = value;
    return std::nullopt;
}

Parsed SetPage(const std::string& option, const std::string& value, PrintArguments& print)
{
    PageSizeCm page;
    if (Parsed error = ParsePage(option, value, page))
        return error;
    print.settings.page = page;
    return std::nullopt;
}

Parsed SetCropMarks(const std::string& option, const std::string& value, PrintArguments& print)
{
    if (value != "on" && value != "off")
        return UsageError{option, "nimmt on oder off: " + value};
    print.settings.cropMarks = value == "on";
    return std::nullopt;
}

Parsed SetResolution(const std::string& option, const std::string& value, PrintArguments& print)
{
    const ParsedInteger dpi = ParseIntegerField(value);
    if (!dpi.ok || dpi.value < kLowestPrintResolution || dpi.value > kHighestPrintResolution)
        return UsageError{option, IntegerRangePrompt(kLowestPrintResolution, kHighestPrintResolution)};
    print.settings.resolution = dpi.value;
    return std::nullopt;
}

const PrintOptionRow* FindPrintOption(const std::string& name)
{
    for (const PrintOptionRow& row : PrintOptions()) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

}  // namespace

const std::vector<PrintOptionRow>& PrintOptions()
{
    static const std::vector<PrintOptionRow> table = {
        {"--pdf", "DATEI",
         "das Blatt als PDF, eine Seite, das Bild mit seinen\n"
         "                          Pixeln (höchstens so viele, wie --resolution setzt)\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) { return SetFileOrQueue(o, v, p.pdf); }},
        {"--printer", "WARTESCHLANGE", "das Blatt an diesen Drucker (CUPS)\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) { return SetFileOrQueue(o, v, p.printer); }},
        {"--page", "NAME|BxH",
         "die Seite, auf die gedruckt wird, wie bei --paper als\n"
         "                          Papiername oder in cm, mm oder in (21x29.7, 8x10in), eine\n"
         "                          Zahl für beide Seiten; höchstens 508 cm (200 in) je\n"
         "                          Seite. Sie steht wie das Papier (hoch oder quer).\n"
         "                          Vorgabe: das berechnete Papier selbst\n",
         SetPage},
        {"--crop-marks", "on|off",
         "Schnittmarken an den Ecken, wenn die Seite grösser ist\n"
         "                          als das Papier (Vorgabe: on)\n",
         SetCropMarks},
        {"--resolution", "DPI",
         "die Druckauflösung, 72 bis 2400 (Vorgabe: 600 für ein\n"
         "                          PDF, die des Druckers für --printer)\n",
         SetResolution},
    };
    return table;
}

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
        const PrintOptionRow* row = FindPrintOption(option);
        if (row == nullptr) {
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
        if (std::optional<UsageError> error = row->parse(option, *value, print))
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
