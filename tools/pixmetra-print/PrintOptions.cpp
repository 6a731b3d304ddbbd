/*
 * Splits the command line between this tool and the calculator's parser and checks that the
 * options fit together. TakePrintOptions looks arguments up in the PrintOptions table, whose row
 * parses the value into PrintArguments, and collects what it does not know in rest.
 * CheckPrintCombination comes later, since it also needs the Arguments with the calculator's
 * options, and hands calls for sheets or lab files to CheckSeveralCombination. Parsers and checks
 * return the first UsageError they meet, or nullopt; after a parse error PrintArguments may be
 * half filled.
 */
#include "tools/pixmetra-print/PrintOptions.h"

#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "order/OrderFile.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <set>
#include <utility>

namespace pixmetra::cli {
namespace {

// The page as --paper takes a paper: a name, or two sides in cm or with a unit.
std::optional<UsageError> ParsePage(const std::string& option, const std::string& value, PageSizeCm& page)
{
    // option is handed through so that an error names --page or --sheet, whichever was being read.
    PaperArgument paper;
    if (std::optional<UsageError> error = ParsePaperArgument(option, value, paper))
        return error;
    const ParsedReal width = ParseRealField(paper.sides.h);
    const ParsedReal height = ParseRealField(paper.sides.v);
    if (!width.ok || !height.ok || !(width.value > 0.0) || !(height.value > 0.0))
        return UsageError{option, "nimmt einen Papiernamen (--list-papers) oder BxH in cm: " + value,
                          DecimalPointHint(value)};
    // Exactly kLargestPageCm is still accepted. The inches are fixed text (200 x 2.54 = 508), as
    // is the limit in the --page help, so a changed constant needs both edited.
    if (width.value > kLargestPageCm || height.value > kLargestPageCm)
        return UsageError{option, "eine Seite über " + FormatGeneral15(kLargestPageCm) +
                                      " cm (200 Zoll) zeigen PDF-Leser nicht an: " + value};
    page = {width.value, height.value};
    return std::nullopt;
}

using Parsed = std::optional<UsageError>;

// Serves --pdf, --printer, --export and --order. An empty value, as in "--pdf=", is refused here,
// so a field set through it holds text.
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

// Just the exact words count: "On" or "1" is an error and does not quietly mean off.
Parsed SetCropMarks(const std::string& option, const std::string& value, PrintArguments& print)
{
    if (value != "on" && value != "off")
        return UsageError{option, "nimmt on oder off: " + value};
    print.settings.cropMarks = value == "on";
    return std::nullopt;
}

// Text that is no integer and a number out of range get the same prompt. Without the option the
// field stays unset, which lets ToSheets tell the PDF default from the printer's own resolution.
Parsed SetResolution(const std::string& option, const std::string& value, PrintArguments& print)
{
    const ParsedInteger dpi = ParseIntegerField(value);
    if (!dpi.ok || dpi.value < kLowestPrintResolution || dpi.value > kHighestPrintResolution)
        return UsageError{option, IntegerRangePrompt(kLowestPrintResolution, kHighestPrintResolution)};
    print.settings.resolution = dpi.value;
    return std::nullopt;
}

// Follows the page rules of --page but fills a separate field: a set sheet is what sends
// RunSeveral to ToSheets.
Parsed SetSheet(const std::string& option, const std::string& value, PrintArguments& print)
{
    PageSizeCm page;
    if (Parsed error = ParsePage(option, value, page))
        return error;
    print.sheet = page;
    return std::nullopt;
}

// The default of 1 is not stored here but filled in by OrderPrints, so that the check can still
// see whether --copies was given and refuse it beside --order.
Parsed SetCopies(const std::string& option, const std::string& value, PrintArguments& print)
{
    const ParsedInteger copies = ParseIntegerField(value);
    if (!copies.ok || copies.value < 1 || copies.value > kMostOrderCopies)
        return UsageError{option, IntegerRangePrompt(1, kMostOrderCopies)};
    print.copies = copies.value;
    return std::nullopt;
}

// Gap and margin in mm, as the Druckbogen window offers them.
Parsed SetMillimetres(const std::string& option, const std::string& value, std::optional<double>& field)
{
    const ParsedReal mm = ParseRealField(value);
    // Unlike a page side, 0 is allowed: prints may touch and the sheet may go without a margin.
    // The negated comparison refuses NaN too.
    if (!mm.ok || !(mm.value >= 0.0) || mm.value > kMostSpacingMm)
        return UsageError{option, "nimmt 0 bis " + FormatGeneral15(kMostSpacingMm) + " mm: " + value,
                          DecimalPointHint(value)};
    field = mm.value;
    return std::nullopt;
}

// The name must match in full, so a shortened "--res" is not found and goes on to the calculator's
// parser. The pointer stays valid because the table is static.
const PrintOptionRow* FindPrintOption(const std::string& name)
{
    for (const PrintOptionRow& row : PrintOptions()) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

// Sheets and lab files take the prints from the pictures or the order file,
// and plan each one with the fit options; no mode, no single page.
std::optional<UsageError> CheckSeveralCombination(const Arguments& args, const PrintArguments& print)
{
    // After these two tests exactly one of sheet and exportFolder is set, which the branches below
    // and RunSeveral rely on.
    if (print.sheet && print.exportFolder)
        return UsageError{"--export", "passt nicht zu --sheet: Bögen oder Dateien für ein Labor"};
    if (!print.sheet && !print.exportFolder)
        return UsageError{"--order", "gilt nur mit --sheet oder --export"};
    // cropMarks counts as given when it differs from a fresh PrintSettings, so the default written
    // out passes.
    const std::pair<bool, const char*> single[] = {
        {print.modeGiven, "--mode"},
        {print.settings.page.has_value(), "--page"},
        {print.settings.cropMarks != PrintSettings{}.cropMarks, "--crop-marks"},
    };
    // The first hit is reported, so the order of the rows decides which option the message names.
    for (const auto& [given, option] : single) {
        if (given)
            return UsageError{option, "gilt nicht für --sheet und --export"};
    }
    if (print.sheet) {
        if (print.overwrite)
            return UsageError{"--overwrite", "gilt nur mit --export"};
        if (args.dpi)
            return UsageError{"--dpi", "gilt nicht für --sheet (die Auflösung des PDFs setzt --resolution)"};
        // ToSheets writes the PDF if one is named and otherwise dereferences printer, so exactly
        // one of the two has to be there.
        if (print.pdf && print.printer)
            return UsageError{"--printer",
                              "passt nicht zu --pdf: die Bögen gehen entweder in eine Datei oder an einen Drucker"};
        if (!print.pdf && !print.printer)
            return UsageError{"--pdf", "die Option fehlt (oder --printer)"};
    } else {
        // ToLab reads none of these fields; they are refused so that the user does not take them
        // for applied.
        const std::pair<bool, const char*> sheetOnly[] = {
            {print.pdf.has_value(), "--pdf"},
            {print.printer.has_value(), "--printer"},
            {print.settings.resolution.has_value(), "--resolution"},
            {print.gapMm.has_value(), "--gap"},
            {print.marginMm.has_value(), "--margin"},
        };
        for (const auto& [given, option] : sheetOnly) {
            if (given)
                return UsageError{option, "passt nicht zu --export"};
        }
        if (args.dpi) {
            const ParsedInteger h = ParseIntegerField(args.dpi->h);
            // ToLab reads the horizontal side alone, so both sides must be the same: 300x300
            // passes, 300x240 does not.
            if (!h.ok || args.dpi->h != args.dpi->v || h.value < kLowestLabDpi || h.value > kHighestLabDpi)
                return UsageError{"--dpi",
                                  "nimmt für --export eine Zahl, " + IntegerRangePrompt(kLowestLabDpi, kHighestLabDpi)};
        }
    }
    // The order file brings picture, paper and count in its lines, so the same on the command line
    // would conflict. The early return skips the tests below, which demand a paper and a picture
    // as arguments.
    if (print.order) {
        if (!args.files.empty())
            return UsageError{args.files.front(), "passt nicht zu --order: die Bilder stehen in der Auftragsdatei"};
        if (args.paper)
            return UsageError{"--paper", "passt nicht zu --order: das Papier steht in jeder Zeile"};
        if (print.copies)
            return UsageError{"--copies", "passt nicht zu --order: die Anzahl steht in jeder Zeile"};
        return std::nullopt;
    }
    // From here the prints come from the command line, and OrderPrints dereferences args.paper for
    // them.
    if (!args.paper)
        return UsageError{"--paper", "die Option fehlt (oder --order)"};
    if (args.files.empty())
        return UsageError{"", "keine Bilddatei angegeben"};
    return std::nullopt;
}

}  // namespace

const std::vector<PrintOptionRow>& PrintOptions()
{
    // Built on the first call and kept until the program ends, so references and row pointers stay
    // good. A row holds the option, the name of its value (nullptr for a switch), the help and the
    // parser. Ranges and defaults in the help are plain text and do not follow the constants.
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
        {"--sheet", "NAME|BxH",
         "statt eines Blatts: alle Drucke auf Bögen dieser Seite\n"
         "                          (Grösse wie bei --page), als PDF (--pdf) oder an\n"
         "                          einen Drucker (--printer); --resolution ist für das\n"
         "                          PDF dann 300, wenn nicht angegeben\n",
         SetSheet},
        {"--export", "ORDNER",
         "statt eines Blatts: je Druck ein JPEG mit den Pixeln des\n"
         "                          Laborpapiers bei --dpi (Vorgabe: 300) und auftrag.csv\n"
         "                          in diesen Ordner\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) {
             return SetFileOrQueue(o, v, p.exportFolder);
         }},
        {"--order", "DATEI",
         "die Drucke aus einer Auftragsdatei statt BILD und --paper,\n"
         "                          je Zeile Datei;Papier;Anzahl[;Rand|Schnitt]\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) { return SetFileOrQueue(o, v, p.order); }},
        {"--copies", "N", "so viele Drucke von jedem BILD, 1 bis 999 (Vorgabe: 1)\n", SetCopies},
        {"--gap", "MM", "der Abstand zwischen zwei Drucken auf dem Bogen (Vorgabe: 2)\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) { return SetMillimetres(o, v, p.gapMm); }},
        {"--margin", "MM", "der freie Rand des Bogens (Vorgabe: 5)\n",
         [](const std::string& o, const std::string& v, PrintArguments& p) {
             return SetMillimetres(o, v, p.marginMm);
         }},
        {"--overwrite", nullptr, "ersetzt Dateien einer früheren Ausgabe in ORDNER\n",
         [](const std::string&, const std::string&, PrintArguments& p) -> Parsed {
             // A switch is handed an empty value, hence the unnamed parameters. The return type is
             // spelled out because nullopt alone would deduce std::nullopt_t.
             p.overwrite = true;
             return std::nullopt;
         }},
    };
    return table;
}

std::optional<UsageError> TakePrintOptions(int argc, char** argv, PrintArguments& print)
{
    std::set<std::string> given;
    // rest keeps the shape of an argv, program name first and the arguments in their given order,
    // so the calculator's parser can read it like a command line.
    print.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--") {
            // Everything after it is a picture for the calculator's parser.
            print.rest.insert(print.rest.end(), argv + i, argv + argc);
            break;
        }
        std::optional<std::string> value;
        // Split at the first '=', so "--pdf=a=b.pdf" gives the option "--pdf" and the value
        // "a=b.pdf". A picture named "a=b.jpg" has no leading "--" and stays whole.
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        const PrintOptionRow* row = FindPrintOption(option);
        if (row == nullptr) {
            // argv[i] is passed on, not option, which may have lost its value above: "--paper=A4"
            // must arrive in one piece.
            print.rest.push_back(argv[i]);
            continue;
        }
        // Tested after the split, so "--pdf a --pdf=b" counts as a repeat. Options of the
        // calculator never get here.
        if (!given.insert(option).second)
            return UsageError{option, "die Option ist zweimal angegeben"};
        if (row->value == nullptr) {
            // Even "--overwrite=" is refused: its value is empty but present.
            if (value)
                return UsageError{option, "die Option nimmt keinen Wert"};
            value = std::string();
        } else if (!value) {
            if (i + 1 >= argc)
                return UsageError{option, "der Option fehlt ihr Wert"};
            // The next argument is taken whatever it looks like, even with leading dashes, and the
            // advanced index keeps it from being read again as an option.
            value = argv[++i];
        }
        if (std::optional<UsageError> error = row->parse(option, *value, print))
            return error;
    }
    return std::nullopt;
}

std::optional<UsageError> CheckPrintCombination(const Arguments& args, const PrintArguments& print)
{
    // These calls print nothing on paper, so they pass whatever else was given, and a missing
    // --mode or picture does not get in the way of the help.
    if (args.help || args.version || args.listPapers)
        return std::nullopt;
    // pixmetra-calc's ways through many pictures and papers.
    const std::pair<bool, const char*> batch[] = {
        {args.check, "--check"},         {args.summary, "--summary"},
        {args.recursive, "--recursive"}, {args.skipUnreadable, "--skip-unreadable"},
        {args.noHeader, "--no-header"},  {!args.papers.empty(), "--papers"},
        {args.trimCm != 0.0, "--trim"},  {args.variableShortCm.has_value(), "--variable"},
    };
    // The calculator's Arguments can carry these settings, but they have no effect on a print
    // here, so each one is named as an error.
    for (const auto& [given, option] : batch) {
        if (given)
            return UsageError{option, "gilt nur für pixmetra-calc"};
    }
    // This has to come before the tests below: --mode is refused for sheets and lab files but
    // required for a single print.
    if (print.Several())
        return CheckSeveralCombination(args, print);
    const std::pair<bool, const char*> several[] = {
        {print.copies.has_value(), "--copies"},
        {print.gapMm.has_value(), "--gap"},
        {print.marginMm.has_value(), "--margin"},
        {print.overwrite, "--overwrite"},
    };
    // A single print has no use for a count, spacing or replacing files, so the message points to
    // the two options that do.
    for (const auto& [given, option] : several) {
        if (given)
            return UsageError{option, "gilt nur mit --sheet oder --export"};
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
    // The second picture is named, since the first alone would have been a valid call.
    if (args.files.size() > 1)
        return UsageError{args.files[1], "nur ein Bild je Aufruf"};
    return std::nullopt;
}

}  // namespace pixmetra::cli
