/*
 * Holds the options of the command line as one table and the functions that read each option's
 * value into Arguments. The parser finds a row by the typed word and calls its parse function,
 * which checks the value, stores it and returns nothing, or returns a UsageError that stops the
 * parsing. The same rows yield the help lines through OptionHelp, and their use bits let the
 * combination check find options that do not go together. The parse functions look at one option
 * at a time; whether an option fits the others is decided after all are read.
 */
#include "tools/pixmetra-calc/OptionTable.h"

#include "calculator/CalculatorRecord.h"
#include "calculator/InputLimits.h"
#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/Texts.h"
#include "form/Modes.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pixmetra::cli {

namespace {

using Parsed = std::optional<UsageError>;

// The help's second column, where each option's text begins.
constexpr std::size_t kHelpColumn = 24;
// 26 spaces: kHelpColumn plus the two that HelpEntry puts before each label. Changing the column
// means changing this string and the continuation lines typed out in the table.
constexpr const char* kIndent = "                          ";

// A check against 0 dpi would pass every paper.
constexpr int kMinDpiLowest = 1;
constexpr int kMinDpiHighest = kMaxDpi;
// Labs trim one or two millimetres; a centimetre is far beyond any.
constexpr double kMostTrimMm = 10.0;
// --trim is typed in millimetres but kept in centimetres like the paper sides.
constexpr double kMmPerCm = 10.0;

// The sensor's name on the command line and its type.
struct Sensor {
    const char* name;
    int type;
};

// The first entry is also what CcdName falls back on, so "none" has to stay in front. The names
// are repeated in the --ccd row and in the message of ParseCcd.
constexpr Sensor kSensors[] = {
    {"none", kCcdNone},
    {"bayer", kCcdBayer},
    {"foveon", kCcdFoveon},
};

// Exact match in lower case only. Nothing is returned for other words, so that the caller can tell
// a wrong value from a plain off.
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
        // sharpSText is nullptr for a mode without such a spelling and has to be tested first, as
        // a std::string must not be compared with a null pointer.
        if (text == entry.commandName || (entry.sharpSText != nullptr && text == entry.sharpSText))
            return entry.text;
    }
    // Either already the full text or no mode at all; ParseMode tells the two apart through
    // ModeFromText.
    return text;
}

// "Papiergrösse und Pixel" (kurz paper-pixels), ... oder ...; one a line.
std::string ModeHelp()
{
    std::string lines = "die bekannten Bilddaten, genau einer der Texte\n";
    const auto& table = ModeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        lines += kIndent + std::string("\"") + table[i].text + "\" (kurz " + table[i].commandName + ")";
        // The separator depends on how many entries follow. In a table of three, i = 0 gets a
        // comma (2 < 3), i = 1 gets "oder" (3 == 3) and i = 2 gets nothing, because the closing
        // line begins with its own semicolon. Adding to i instead of subtracting from the unsigned
        // size keeps a table of one entry from wrapping around.
        if (i + 2 < table.size())
            lines += ",\n";
        else if (i + 2 == table.size())
            lines += " oder\n";
    }
    return lines + "; \"ß\" statt \"ss\"\n" + kIndent + "geht auch\n";
}

// A function instead of a literal in the row, since the default has to be formatted from its
// constant.
std::string MinDpiHelp()
{
    return "die Mindestauflösung für --check und --summary (Vorgabe: " + FormatInteger(kDefaultMinDpi) + ")\n";
}

Parsed SetOutput(const std::string& option, OutputFormat format, Arguments& args)
{
    // ParseArguments refuses a repeated option before it gets here, so a format other than Rows
    // means that the other of the two was given. The error names the one typed later.
    if (args.output != OutputFormat::Rows)
        return UsageError{option, "--csv und --json schliessen sich aus"};
    args.output = format;
    return std::nullopt;
}

// Leaves the field at its default when the value is refused.
Parsed SetOnOff(const std::string& option, const std::string& value, bool& field)
{
    const std::optional<bool> flag = OnOff(value);
    if (!flag)
        return UsageError{option, "nimmt on oder off: " + value};
    field = *flag;
    return std::nullopt;
}

// Only splits the value; the halves stay texts, so "3000x2000" becomes h "3000" and v "2000".
// Whether they are numbers within the limits is not checked here.
Parsed SetPair(const std::string& option, const std::string& value, std::optional<Pair>& field)
{
    const std::optional<Pair> pair = SplitPair(value);
    if (!pair)
        return UsageError{option, "der Wert muss die Form HxV oder eine Zahl für beide haben: " + value};
    field = *pair;
    return std::nullopt;
}

Parsed ParseMode(const std::string& option, const std::string& value, Arguments& args)
{
    // Stored as the form's full text whichever spelling was typed, because CheckCombination passes
    // it to ModeFromText again. The message below quotes the typed value, not the translated one.
    args.mode = ModeText(value);
    if (ModeFromText(*args.mode) == CalcMode::None)
        return UsageError{option, std::string(kMessageChooseMode) + "(\"" + value + "\" ist keiner der Modi)"};
    return std::nullopt;
}

Parsed ParsePaper(const std::string& option, const std::string& value, Arguments& args)
{
    // Read into a local first, so that args changes only when the whole value is good. The sides
    // and the preset's name are set together; JsonInputs writes the name only when it is not
    // empty.
    PaperArgument paper;
    if (Parsed error = ParsePaperArgument(option, value, paper))
        return error;
    args.paper = paper.sides;
    args.paperName = paper.presetName;
    return std::nullopt;
}

Parsed ParseVariable(const std::string& option, const std::string& value, Arguments& args)
{
    double cm = 0.0;
    if (Parsed error = ParseShortSide(option, value, cm))
        return error;
    // That the optional holds a value is itself the sign that --variable was given;
    // CheckCombination relies on it.
    args.variableShortCm = cm;
    return std::nullopt;
}

Parsed ParseTrim(const std::string& option, const std::string& value, Arguments& args)
{
    const ParsedReal mm = ParseRealField(value);
    // The third member is the hint, which is empty unless the value holds a comma: "1,5" brings
    // the advice to write 1.5.
    if (!mm.ok)
        return UsageError{option, kPromptReal, DecimalPointHint(value)};
    // The limits are compared in millimetres, as typed, and both ends are allowed.
    if (mm.value < 0.0 || mm.value > kMostTrimMm)
        return UsageError{option, "nimmt 0 bis " + FormatGeneral15(kMostTrimMm) + " mm: " + value};
    // 3 mm becomes 0.3 cm.
    args.trimCm = mm.value / kMmPerCm;
    return std::nullopt;
}

Parsed ParseCcd(const std::string& option, const std::string& value, Arguments& args)
{
    // Looks the name up by exact spelling; the end of the array stands for an unknown sensor and
    // must not be dereferenced.
    const Sensor* sensor =
        std::find_if(std::begin(kSensors), std::end(kSensors), [&](const Sensor& s) { return value == s.name; });
    if (sensor == std::end(kSensors))
        return UsageError{option, "nimmt none, bayer oder foveon: " + value};
    args.ccdType = sensor->type;
    return std::nullopt;
}

Parsed ParseMinDpi(const std::string& option, const std::string& value, Arguments& args)
{
    const ParsedInteger dpi = ParseIntegerField(value);
    // An unreadable number and one out of range get the same message, which states the range. ok
    // is tested first, so the value counts only after a successful read.
    if (!dpi.ok || dpi.value < kMinDpiLowest || dpi.value > kMinDpiHighest)
        return UsageError{option, IntegerRangePrompt(kMinDpiLowest, kMinDpiHighest)};
    args.minDpi = dpi.value;
    return std::nullopt;
}

// An option without a value sets one field.
template <bool Arguments::*Field>
Parsed SetTrue(const std::string&, const std::string&, Arguments& args)
{
    // The field is a template argument, so each instantiation is an ordinary function that fits
    // the parse pointer of OptionRow. The option's name and its empty value are not needed.
    args.*Field = true;
    return std::nullopt;
}

}  // namespace

// Built on the first call and kept until the program ends. FindOption and FirstGivenWith hand out
// pointers into this vector, so it must stay the same object and must not be changed afterwards.
const std::vector<OptionRow>& CalcOptions()
{
    // Each row fills either help or helpText and leaves the other nullptr. The lambdas capture
    // nothing, which lets them convert to the plain function pointer. --paper, --trim and --ccd
    // carry only kUseMode because --summary takes them as well; --variable lacks kUseMode because
    // it sets the mode itself. The order also decides which of several unfitting options an error
    // names.
    static const std::vector<OptionRow> table = {
        {"--mode", nullptr, "MODUS", nullptr, ModeHelp, ParseMode, kUseCalculation},
        {"--pixels", nullptr, "HxV", "Bildbreite und Bildhöhe in Pixel, z. B. 3000x2000\n", nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return SetPair(o, v, a.pixels); },
         kUseCalculation | kUseMode},
        {"--dpi", nullptr, "HxV", "waagrechte und senkrechte Auflösung in dpi\n", nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return SetPair(o, v, a.dpi); },
         kUseCalculation | kUseMode},
        {"--paper", nullptr, "HxV|NAME",
         "Papierbreite und Papierhöhe in cm, z. B. 20x10 oder\n"
         "                          21x29.7, mit Einheit 8x10in, 100x150mm oder 21x29.7cm,\n"
         "                          oder ein Papiername wie A4 oder foto-10x15 (--list-papers;\n"
         "                          ein Laborformat trägt die Grösse, die das Labor belichtet:\n"
         "                          foto-10x15 ist 10.2 x 15.2 cm, 10x15 genau 10 x 15 cm);\n"
         "                          eine Zahl allein gilt für beide Seiten, ebenso bei\n"
         "                          --pixels und --dpi\n",
         nullptr, ParsePaper, kUseMode},
        {"--variable", nullptr, "SEITE",
         "Formatbelichtung: die kurze Seite in cm (oder die eines\n"
         "                          Papiernamens), die lange nach dem Seitenverhältnis des\n"
         "                          Bildes; ohne Rand und ohne Beschnitt, für \"Papiergrösse\n"
         "                          und Pixel\"\n",
         nullptr, ParseVariable, kUseCalculation},
        {"--trim", nullptr, "MM",
         "der Beschnitt des Labors in mm an jeder Seite, vom Papier\n"
         "                          abgezogen, bevor das Bild eingepasst wird (0 bis 10)\n",
         nullptr, ParseTrim, kUseMode},
        {"--ccd", nullptr, "none|bayer|foveon",
         "Sensortyp: nicht berücksichtigen (Vorgabe),\n"
         "                          Bayer CCD oder Foveon CCD\n",
         nullptr, ParseCcd, kUseMode},
        {"--keep-aspect", nullptr, "on|off", "Seitenverhältnis beibehalten (Vorgabe: on)\n", nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return SetOnOff(o, v, a.keepAspect); },
         kUseCalculation | kUseMode},
        {"--accept-borders", nullptr, "on|off", "weisse Ränder akzeptieren (Vorgabe: on)\n", nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return SetOnOff(o, v, a.acceptBorders); },
         kUseCalculation | kUseMode},
        {"--max-size", nullptr, "on|off", "maximale Bildgrösse, dreht das Papier (Vorgabe: on)\n", nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return SetOnOff(o, v, a.maxSize); },
         kUseCalculation | kUseMode},
        {"--csv", nullptr, nullptr, "eine Kopfzeile und eine CSV-Zeile je Ergebnis\n", nullptr,
         [](const std::string& o, const std::string&, Arguments& a) { return SetOutput(o, OutputFormat::Csv, a); },
         kUseNone},
        {"--no-header", nullptr, nullptr, "mit --csv: ohne die Kopfzeile\n", nullptr, SetTrue<&Arguments::noHeader>,
         kUseNone},
        {"--json", nullptr, nullptr,
         "ein JSON-Objekt je Ergebnis (eine Zeile), mit Modus,\n"
         "                          Eingaben, den Texten und ihren Zahlen, Bewertung und Modus\n"
         "                          auch als Code (rating_code, mode_code); Fehler ebenfalls\n"
         "                          als JSON auf stderr. Ein Dateiname, der kein UTF-8 ist,\n"
         "                          steht mit U+FFFD in file und genau, %-kodiert, in\n"
         "                          file_bytes\n",
         nullptr,
         [](const std::string& o, const std::string&, Arguments& a) { return SetOutput(o, OutputFormat::Json, a); },
         kUseNone},
        {"--check", nullptr, nullptr,
         "für jedes BILD jedes Papier aus --list-papers: die\n"
         "                          Auflösung mit weissem Rand und beschnitten (randlos), ihre\n"
         "                          Bewertung, den Beschnitt in Prozent mit seinen Seiten und\n"
         "                          das grösste Papier, das --min-dpi erreicht\n",
         nullptr, SetTrue<&Arguments::check>, kUseNone},
        {"--summary", nullptr, nullptr,
         "eine Zeile je BILD: das grösste Papier ab --min-dpi und\n"
         "                          für --paper dessen Auflösung, Bewertung und Beschnitt\n",
         nullptr, SetTrue<&Arguments::summary>, kUseNone},
        {"--papers", nullptr, "LISTE",
         "nur diese Papiere, durch Kommas getrennt, z. B.\n"
         "                          foto-10x15,foto-13x18,A4\n",
         nullptr,
         [](const std::string& o, const std::string& v, Arguments& a) { return ParsePaperList(o, v, a.papers); },
         kUseCheck},
        {"--min-dpi", nullptr, "N", nullptr, MinDpiHelp, ParseMinDpi, kUseCheck},
        {"--list-papers", nullptr, nullptr, "die Papiernamen mit ihren Grössen in cm und Zoll\n", nullptr,
         SetTrue<&Arguments::listPapers>, kUseNone},
        {"-r", "--recursive", nullptr,
         "Ordner durchsuchen: nur gewöhnliche Dateien, nach Namen\n"
         "                          geordnet; Schleifen über Links und besondere Dateien\n"
         "                          werden übergangen\n",
         nullptr, SetTrue<&Arguments::recursive>, kUseFiles},
        {"--skip-unreadable", nullptr, nullptr,
         "nicht lesbare Dateien nur auf stderr melden; der\n"
         "                          Rückgabewert richtet sich nach den gelesenen Bildern\n",
         nullptr, SetTrue<&Arguments::skipUnreadable>, kUseFiles},
        {"--help", "-h", nullptr, "diese Hilfe anzeigen\n", nullptr, SetTrue<&Arguments::help>, kUseNone},
        {"--version", nullptr, nullptr, "die Version anzeigen\n", nullptr, SetTrue<&Arguments::version>, kUseNone},
    };
    return table;
}

// Compares whole words, so abbreviated options are not found. The row returned for an alias
// carries the main name, by which the parser counts both spellings as one option. The pointer is
// valid as long as the table passed in.
const OptionRow* FindOption(const std::vector<OptionRow>& table, const std::string& name)
{
    for (const OptionRow& row : table) {
        if (name == row.name || (row.alias != nullptr && name == row.alias))
            return &row;
    }
    return nullptr;
}

std::string OptionHelp(const OptionRow& row)
{
    std::string label;
    if (row.alias != nullptr) {
        // The short spelling first: "-h, --help".
        const bool aliasShort = std::strncmp(row.alias, "--", 2) != 0;
        // Works whichever of the two spellings is the main one: "-r" with alias "--recursive" and
        // "--help" with alias "-h" both show the short one in front.
        label = aliasShort ? std::string(row.alias) + ", " + row.name : std::string(row.name) + ", " + row.alias;
    } else {
        label = row.name;
    }
    if (row.value != nullptr)
        label += std::string(" ") + row.value;
    // Only the chosen branch is evaluated. That matters because help is nullptr in rows with a
    // helpText, and a std::string must not be built from a null pointer.
    return HelpEntry(label, row.helpText != nullptr ? row.helpText() : std::string(row.help));
}

std::string HelpEntry(std::string label, const std::string& help)
{
    // "--mode MODUS" has 12 characters and gets 12 spaces; "--ccd none|bayer|foveon" has 23 and
    // gets one. A label of 24 or more still gets one space and pushes its help to the right. The
    // size is compared before the subtraction because the unsigned difference would wrap around.
    label += std::string(label.size() < kHelpColumn ? kHelpColumn - label.size() : 1, ' ');
    return "  " + label + help;
}

// Goes by the order of the table, not by the order typed. The set has to hold main names, as an
// alias in it would never match. Several use bits may be combined; kUseNone matches no row.
const OptionRow* FirstGivenWith(const std::vector<OptionRow>& table, unsigned use, const std::set<std::string>& given)
{
    for (const OptionRow& row : table) {
        if ((row.uses & use) != 0 && given.count(row.name) != 0)
            return &row;
    }
    return nullptr;
}

// The reverse of ParseCcd. A type that is not in the array is named like the first entry, so the
// result is never null.
const char* CcdName(int ccdType)
{
    for (const Sensor& sensor : kSensors) {
        if (sensor.type == ccdType)
            return sensor.name;
    }
    return kSensors[0].name;
}

}  // namespace pixmetra::cli
