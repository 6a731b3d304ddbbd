/*
 * Holds the usage lines and builds the help text. PrintHelpText joins fixed German paragraphs with
 * entries from two option tables: the rows of PrintOptions and two entries of the calculator's
 * table. The picture formats come from FormatNamesText. Those parts follow their tables, but the
 * calculation options and the exit codes are written out here and have to be changed by hand.
 */
#include "tools/pixmetra-print/PrintHelp.h"

#include "picture/formats/FormatLists.h"
#include "tools/pixmetra-calc/OptionTable.h"
#include "tools/pixmetra-print/PrintOptions.h"

namespace pixmetra::cli {

// Being const, the pointer would be local to this file without the extern declaration in the
// included header. The options are listed by hand, so a row added to PrintOptions has to be added
// here too.
const char* const kPrintUsage =
    "Aufruf: pixmetra-print --mode MODUS [--paper HxV|NAME] [--dpi HxV] [--ccd none|bayer|foveon]\n"
    "                       [--keep-aspect on|off] [--accept-borders on|off] [--max-size on|off]\n"
    "                       (--pdf DATEI | --printer WARTESCHLANGE) [--page NAME|BxH]\n"
    "                       [--crop-marks on|off] [--resolution DPI] [--csv|--json] BILD\n"
    "       pixmetra-print --sheet NAME|BxH [--copies N] [--gap MM] [--margin MM]\n"
    "                       (--pdf DATEI | --printer WARTESCHLANGE) [--resolution DPI]\n"
    "                       (--paper NAME BILD... | --order DATEI)\n"
    "       pixmetra-print --export ORDNER [--dpi N] [--copies N] [--overwrite]\n"
    "                       (--paper NAME BILD... | --order DATEI)\n"
    "       pixmetra-print --list-papers [--csv|--json]\n"
    "       pixmetra-print -h|--help|--version\n";

namespace {

// The picture formats the tool reads, as one piece: the format table's names.
std::string PrintPictureFormats()
{
    return "BILD: " + FormatNamesText() +
           ";\n"
           "aufrecht nach seiner EXIF-Ausrichtung, mit eingebettetem ICC-Profil nach sRGB\n"
           "umgerechnet. Nach dem Druck stehen die Ergebniszeilen wie bei pixmetra-calc auf\n"
           "stdout.\n";
}

}  // namespace

std::string PrintHelpText()
{
    // The columns are aligned by hand: descriptions start after 26 characters, the same indent
    // that the continuation lines in the PrintOptions table carry.
    std::string text = "Druckt ein Bild so, wie \"Drucken ...\" im Fenster von Pixmetra es druckt: das\n"
                       "berechnete Papier in seiner genauen Grösse, darauf das Bild in der berechneten\n"
                       "Bildgrösse, mittig, mit weissem Rand oder beschnitten wie in der Vorschau. Nichts\n"
                       "wird auf die Seite eingepasst.\n"
                       "\n"
                       "Die Berechnung nimmt dieselben Optionen wie pixmetra-calc (die Pixel kommen aus\n"
                       "dem Bild):\n"
                       "  --mode MODUS            \"Papiergrösse und Pixel\" (paper-pixels) oder\n"
                       "                          \"Pixel und DPI\" (pixels-dpi)\n"
                       "  --paper HxV|NAME        Papierbreite und Papierhöhe in cm oder ein Papiername\n"
                       "  --dpi HxV               die Auflösung im Modus \"Pixel und DPI\"\n"
                       "  --ccd none|bayer|foveon Sensortyp (Vorgabe: none)\n"
                       "  --keep-aspect on|off    Seitenverhältnis beibehalten (Vorgabe: on)\n"
                       "  --accept-borders on|off weisse Ränder akzeptieren (Vorgabe: on)\n"
                       "  --max-size on|off       maximale Bildgrösse, dreht das Papier (Vorgabe: on)\n"
                       "  --csv, --json           das Ergebnis als CSV-Zeile oder JSON-Objekt statt der\n"
                       "                          sechs Ergebniszeilen\n"
                       "  --list-papers           die Papiernamen mit ihren Grössen\n"
                       "\n"
                       "Ausgabe:\n";
    // A row without a value name is a plain switch and shows its name alone, as --overwrite does;
    // a row with one shows both, as in "--copies N".
    for (const PrintOptionRow& row : PrintOptions())
        text += HelpEntry(row.value ? std::string(row.name) + " " + row.value : std::string(row.name), row.help);
    // These two keep the calculator's wording. The result of FindOption is dereferenced at once,
    // so both names have to exist in CalcOptions.
    for (const char* name : {"--help", "--version"})
        text += OptionHelp(*FindOption(CalcOptions(), name));
    return text + "\n" + PrintPictureFormats() +
           "\n"
           "Rückgabewerte: 0 gedruckt; 1 eine benötigte Eingabe ist 0, das Bild liess sich\n"
           "nicht lesen, das Papier passt nicht auf die Seite oder den Bogen, eine Datei in\n"
           "ORDNER gibt es schon (ohne --overwrite) oder der Druck schlug fehl;\n"
           "2 falscher Aufruf. Jede Meldung auf stderr beginnt mit \"pixmetra-print: \" und\n"
           "nennt die Option oder Datei.\n";
}

}  // namespace pixmetra::cli
