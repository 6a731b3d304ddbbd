// pixmetra-calc: one "Berechnen" of the main window on the command line.
// The arguments stand in for the form's controls, so every value goes
// through the same transfer rules as a typed one.

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/MapControlAccess.h"
#include "calculator/Texts.h"
#include "calculator/Transfer.h"
#include "res/ControlIds.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pixmetra;
using namespace pixmetra::res;

constexpr int kExitCalculationError = 1;
constexpr int kExitUsage = 2;

const char* const kUsage = "Aufruf: pixmetra-calc --mode MODUS [--pixels HxV] [--dpi HxV] [--paper HxV]\n"
                           "                      [--ccd none|bayer|foveon] [--keep-aspect on|off]\n"
                           "                      [--accept-borders on|off] [--max-size on|off] [--json]\n"
                           "       pixmetra-calc --help\n";

const char* const kHelp = "Berechnet wie \"Berechnen\" im Fenster von Pixmetra Papiergrösse, Bildgrösse,\n"
                          "Bildformat, Auflösung, weissen Rand und Bildverlust eines Fotoabzugs.\n"
                          "\n"
                          "Optionen:\n"
                          "  --mode MODUS            die bekannten Bilddaten, genau einer der Texte\n"
                          "                          \"Papiergrösse und Pixel\" (kurz paper-pixels),\n"
                          "                          \"Pixel und DPI\" (kurz pixels-dpi) oder\n"
                          "                          \"DPI und Papiergrösse\" (kurz dpi-paper)\n"
                          "  --pixels HxV            Bildbreite und Bildhöhe in Pixel, z. B. 3000x2000\n"
                          "  --dpi HxV               waagrechte und senkrechte Auflösung in dpi\n"
                          "  --paper HxV             Papierbreite und Papierhöhe in cm, z. B. 20x10 oder 21x29.7\n"
                          "  --ccd none|bayer|foveon Sensortyp: nicht berücksichtigen (Vorgabe),\n"
                          "                          Bayer CCD oder Foveon CCD\n"
                          "  --keep-aspect on|off    Seitenverhältnis beibehalten (Vorgabe: on)\n"
                          "  --accept-borders on|off weisse Ränder akzeptieren (Vorgabe: on)\n"
                          "  --max-size on|off       maximale Bildgrösse, dreht das Papier (Vorgabe: on)\n"
                          "  --json                  die zwölf Ergebnistexte als ein JSON-Objekt ausgeben\n"
                          "  --help                  diese Hilfe anzeigen\n"
                          "\n"
                          "Nicht angegebene Werte sind 0. Jeder Wert wird wie eine Eingabe im Fenster\n"
                          "gelesen: Dezimalpunkt statt Komma, Pixel 0 bis 20000, dpi 0 bis 1000,\n"
                          "Papier 0 bis 10000 cm.\n"
                          "\n"
                          "Ausgabe: die sechs Ergebniszeilen, wie das Fenster sie zeigt, zum Beispiel\n"
                          "  Papiergrösse: 20.00 x 10.00 cm\n"
                          "\n"
                          "Rückgabewerte: 0 Ergebnis berechnet; 1 eine benötigte Eingabe ist 0\n"
                          "(\"Bitte füllen Sie alle Felder aus. \"); 2 falscher Aufruf oder ein Wert,\n"
                          "der die Eingaberegeln verletzt (die Meldung des Fensters steht auf stderr).\n";

class CommandLineForm : public CalculatorForm {
public:
    CommandLineForm(CalculatorRecord& record, MapControlAccess& controls) : record_(record), controls_(controls) {}

    std::optional<std::string> message;

    void UpdateData(bool save) override
    {
        if (save) {
            ReadRecord(record_, controls_);
        } else {
            WriteRecord(record_, controls_);
        }
    }
    void EnableControl(int /*id*/, bool /*enable*/) override {}
    void ShowMessage(const std::string& text, const std::string& /*caption*/) override { message = text; }
    void LayoutPreview() override {}

private:
    CalculatorRecord& record_;
    MapControlAccess& controls_;
};

struct Pair {
    std::string h = "0";
    std::string v = "0";
};

struct Arguments {
    std::optional<std::string> mode;
    Pair pixels, dpi, paper;
    int ccdButton = IDC_CCD_NONE;
    bool keepAspect = true;
    bool acceptBorders = true;
    bool maxSize = true;
    bool json = false;
    bool help = false;
};

struct UsageError {
    std::string reason;
};

// "HxV": the two texts around the one x; each goes to its field as typed.
std::optional<Pair> SplitPair(const std::string& text)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || text.find_first_of("xX", x + 1) != std::string::npos)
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

std::string ModeText(const std::string& text)
{
    if (text == "paper-pixels")
        return kModePaperAndPixels;
    if (text == "pixels-dpi")
        return kModePixelsAndDpi;
    if (text == "dpi-paper")
        return kModeDpiAndPaper;
    return text;
}

std::optional<UsageError> ParseArguments(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::optional<std::string> value;
        if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        if (option == "--help" || option == "--json") {
            if (value)
                return UsageError{"Die Option " + option + " nimmt keinen Wert."};
            (option == "--help" ? args.help : args.json) = true;
            continue;
        }
        const bool known = option == "--mode" || option == "--pixels" || option == "--dpi" || option == "--paper" ||
                           option == "--ccd" || option == "--keep-aspect" || option == "--accept-borders" ||
                           option == "--max-size";
        if (!known)
            return UsageError{"Unbekannte Option: " + option};
        if (!value) {
            if (i + 1 >= argc)
                return UsageError{"Der Option " + option + " fehlt ihr Wert."};
            value = argv[++i];
        }

        if (option == "--mode") {
            args.mode = ModeText(*value);
        } else if (option == "--pixels" || option == "--dpi" || option == "--paper") {
            const std::optional<Pair> pair = SplitPair(*value);
            if (!pair)
                return UsageError{"Der Wert von " + option + " muss die Form HxV haben: " + *value};
            (option == "--pixels" ? args.pixels : option == "--dpi" ? args.dpi : args.paper) = *pair;
        } else if (option == "--ccd") {
            if (*value == "none") {
                args.ccdButton = IDC_CCD_NONE;
            } else if (*value == "bayer") {
                args.ccdButton = IDC_CCD_BAYER;
            } else if (*value == "foveon") {
                args.ccdButton = IDC_CCD_FOVEON;
            } else {
                return UsageError{"--ccd nimmt none, bayer oder foveon: " + *value};
            }
        } else {
            const std::optional<bool> flag = OnOff(*value);
            if (!flag)
                return UsageError{option + " nimmt on oder off: " + *value};
            (option == "--keep-aspect"      ? args.keepAspect
             : option == "--accept-borders" ? args.acceptBorders
                                            : args.maxSize) = *flag;
        }
    }
    if (!args.help && !args.mode)
        return UsageError{"Die Option --mode fehlt."};
    return std::nullopt;
}

void FillControls(const Arguments& args, MapControlAccess& controls)
{
    controls.SetText(IDC_MODE, *args.mode);
    controls.SetText(IDC_PIXELS_H, args.pixels.h);
    controls.SetText(IDC_PIXELS_V, args.pixels.v);
    controls.SetText(IDC_DPI_H, args.dpi.h);
    controls.SetText(IDC_DPI_V, args.dpi.v);
    controls.SetText(IDC_PAPER_H, args.paper.h);
    controls.SetText(IDC_PAPER_V, args.paper.v);
    for (int button : {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON}) {
        controls.SetChecked(button, button == args.ccdButton);
    }
    controls.SetChecked(IDC_KEEP_ASPECT, args.keepAspect);
    controls.SetChecked(IDC_ACCEPT_BORDERS, args.acceptBorders);
    controls.SetChecked(IDC_MAX_SIZE, args.maxSize);
}

struct Row {
    const char* label;
    const char* jsonKey;
    int first;
    int second;
    const char* unit;
};

constexpr Row kRows[] = {
    {"Papiergrösse:", "paper", IDC_PAPER_H_TEXT, IDC_PAPER_V_TEXT, "cm"},
    {"Bildgrösse:", "image", IDC_IMAGE_H_TEXT, IDC_IMAGE_V_TEXT, "cm"},
    {"Bildformat:", "format", IDC_FORMAT_H_TEXT, IDC_FORMAT_V_TEXT, "px"},
    {"Auflösung:", "resolution", IDC_RESOLUTION_H_TEXT, IDC_RESOLUTION_V_TEXT, "dpi"},
    {"weisser Rand:", "border", IDC_BORDER_H_TEXT, IDC_BORDER_V_TEXT, "cm"},
    {"Bildverlust:", "loss", IDC_LOSS_H_TEXT, IDC_LOSS_V_TEXT, "cm"},
};

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void PrintResults(const MapControlAccess& controls, bool json)
{
    if (json) {
        std::string out = "{";
        for (const Row& row : kRows) {
            if (out.size() > 1)
                out += ',';
            out += JsonString(row.jsonKey) + ":[" + JsonString(controls.GetText(row.first)) + "," +
                   JsonString(controls.GetText(row.second)) + "]";
        }
        std::printf("%s}\n", out.c_str());
        return;
    }
    for (const Row& row : kRows) {
        std::printf("%s %s x %s %s\n", row.label, controls.GetText(row.first).c_str(),
                    controls.GetText(row.second).c_str(), row.unit);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments args;
    if (const std::optional<UsageError> error = ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "pixmetra-calc: %s\n%s", error->reason.c_str(), kUsage);
        return kExitUsage;
    }
    if (args.help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }

    CalculatorRecord record;
    ApplyStartupDefaults(record);
    MapControlAccess controls;
    FillControls(args, controls);

    // A value the window would refuse is refused here, with its prompt.
    if (const std::optional<TransferFailure> failure = ReadRecord(record, controls)) {
        std::fprintf(stderr, "%s\n", failure->prompt.c_str());
        return kExitUsage;
    }

    CommandLineForm form(record, controls);
    OnCalculate(record, form);
    if (form.message) {
        std::fprintf(stderr, "%s\n", form.message->c_str());
        if (*form.message == kMessageChooseMode) {
            std::fprintf(stderr, "%s", kUsage);
            return kExitUsage;
        }
        return kExitCalculationError;
    }
    PrintResults(controls, args.json);
    return 0;
}
