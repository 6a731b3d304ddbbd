#include "tools/pixmetra-calc/HelpText.h"

#include "calculator/InputLimits.h"
#include "calculator/NumberText.h"
#include "calculator/QualityRating.h"
#include "form/Modes.h"

namespace pixmetra::cli {

namespace {

constexpr const char* kIndent = "                          ";

// "Papiergrösse und Pixel" (kurz paper-pixels), ... oder ...; one a line.
std::string ModeLines()
{
    std::string lines;
    const auto& table = ModeTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        lines += kIndent + std::string("\"") + table[i].text + "\" (kurz " + table[i].commandName + ")";
        if (i + 2 < table.size())
            lines += ",\n";
        else if (i + 2 == table.size())
            lines += " oder\n";
    }
    return lines;
}

}  // namespace

const char* const kUsage =
    "Aufruf: pixmetra-calc --mode MODUS [--pixels HxV] [--dpi HxV] [--paper HxV|NAME]\n"
    "                      [--variable SEITE] [--trim MM] [--ccd none|bayer|foveon]\n"
    "                      [--keep-aspect on|off] [--accept-borders on|off] [--max-size on|off]\n"
    "                      [--csv [--no-header]|--json] [-r] [--skip-unreadable] [BILD...]\n"
    "       pixmetra-calc [--csv [--no-header]|--json] [-r] [--skip-unreadable] BILD...\n"
    "       pixmetra-calc --check|--summary [--min-dpi N] [--papers LISTE] [--paper NAME]\n"
    "                      [--trim MM] [--ccd none|bayer|foveon] [--csv|--json] [-r] BILD...\n"
    "       pixmetra-calc --list-papers [--csv [--no-header]|--json]\n"
    "       pixmetra-calc -h|--help|--version\n";

std::string HelpText()
{
    return std::string("Berechnet wie \"Berechnen\" im Fenster von Pixmetra Papiergrösse, Bildgrösse,\n"
                       "Bildformat, Auflösung, weissen Rand und Bildverlust eines Fotoabzugs.\n"
                       "\n"
                       "Optionen:\n"
                       "  --mode MODUS            die bekannten Bilddaten, genau einer der Texte\n") +
           ModeLines() +
           "; \"ß\" statt \"ss\"\n"
           "                          geht auch\n"
           "  --pixels HxV            Bildbreite und Bildhöhe in Pixel, z. B. 3000x2000\n"
           "  --dpi HxV               waagrechte und senkrechte Auflösung in dpi\n"
           "  --paper HxV|NAME        Papierbreite und Papierhöhe in cm, z. B. 20x10 oder\n"
           "                          21x29.7, mit Einheit 8x10in, 100x150mm oder 21x29.7cm,\n"
           "                          oder ein Papiername wie A4 oder foto-10x15 (--list-papers;\n"
           "                          ein Laborformat trägt die Grösse, die das Labor belichtet:\n"
           "                          foto-10x15 ist 10.2 x 15.2 cm, 10x15 genau 10 x 15 cm);\n"
           "                          eine Zahl allein gilt für beide Seiten, ebenso bei\n"
           "                          --pixels und --dpi\n"
           "  --variable SEITE        Formatbelichtung: die kurze Seite in cm (oder die eines\n"
           "                          Papiernamens), die lange nach dem Seitenverhältnis des\n"
           "                          Bildes; ohne Rand und ohne Beschnitt, für \"Papiergrösse\n"
           "                          und Pixel\"\n"
           "  --trim MM               der Beschnitt des Labors in mm an jeder Seite, vom Papier\n"
           "                          abgezogen, bevor das Bild eingepasst wird (0 bis 10)\n"
           "  --ccd none|bayer|foveon Sensortyp: nicht berücksichtigen (Vorgabe),\n"
           "                          Bayer CCD oder Foveon CCD\n"
           "  --keep-aspect on|off    Seitenverhältnis beibehalten (Vorgabe: on)\n"
           "  --accept-borders on|off weisse Ränder akzeptieren (Vorgabe: on)\n"
           "  --max-size on|off       maximale Bildgrösse, dreht das Papier (Vorgabe: on)\n"
           "  --csv                   eine Kopfzeile und eine CSV-Zeile je Ergebnis\n"
           "  --no-header             mit --csv: ohne die Kopfzeile\n"
           "  --json                  ein JSON-Objekt je Ergebnis (eine Zeile), mit Modus,\n"
           "                          Eingaben, den Texten und ihren Zahlen, Bewertung und Modus\n"
           "                          auch als Code (rating_code, mode_code); Fehler ebenfalls\n"
           "                          als JSON auf stderr. Ein Dateiname, der kein UTF-8 ist,\n"
           "                          steht mit U+FFFD in file und genau, %-kodiert, in\n"
           "                          file_bytes\n"
           "  --check                 für jedes BILD jedes Papier aus --list-papers: die\n"
           "                          Auflösung mit weissem Rand und beschnitten (randlos), ihre\n"
           "                          Bewertung, den Beschnitt in Prozent mit seinen Seiten und\n"
           "                          das grösste Papier, das --min-dpi erreicht\n"
           "  --summary               eine Zeile je BILD: das grösste Papier ab --min-dpi und\n"
           "                          für --paper dessen Auflösung, Bewertung und Beschnitt\n"
           "  --papers LISTE          nur diese Papiere, durch Kommas getrennt, z. B.\n"
           "                          foto-10x15,foto-13x18,A4\n"
           "  --min-dpi N             die Mindestauflösung für --check und --summary (Vorgabe: " +
           FormatInteger(kDefaultMinDpi) +
           ")\n"
           "  --list-papers           die Papiernamen mit ihren Grössen in cm und Zoll\n"
           "  -r, --recursive         Ordner durchsuchen: nur gewöhnliche Dateien, nach Namen\n"
           "                          geordnet; Schleifen über Links und besondere Dateien\n"
           "                          werden übergangen\n"
           "  --skip-unreadable       nicht lesbare Dateien nur auf stderr melden; der\n"
           "                          Rückgabewert richtet sich nach den gelesenen Bildern\n"
           "  -h, --help              diese Hilfe anzeigen\n"
           "  --version               die Version anzeigen\n"
           "\n"
           "BILD: JPEG, PNG, GIF, BMP, TIFF (auch BigTIFF und DNG), WebP, HEIF/HEIC oder\n"
           "AVIF. Die Pixel kommen aus dem Dateikopf; ein hochkant gehaltenes Handyfoto\n"
           "(Ausrichtung 5 bis 8 aus EXIF, TIFF oder HEIF) zählt gedreht.\n"
           "Je Bild ein Block aus sechs Zeilen unter seinem Pfad, eine CSV-Zeile oder ein\n"
           "JSON-Objekt. Ein Bild, das sich nicht lesen lässt, steht mit dem Grund auf\n"
           "stderr; die übrigen werden berechnet. Ohne --mode, --check und --summary zeigt\n"
           "jedes Bild seine Pixel, seine Ausrichtung, die in der Datei gespeicherte\n"
           "Auflösung und den grössten Abzug bei 300, 200 und 150 dpi in cm und Zoll.\n"
           "\n"
           "Nicht angegebene Werte sind 0. Jeder Wert wird wie eine Eingabe im Fenster\n"
           "gelesen: Dezimalpunkt statt Komma (ein Komma bekommt einen Hinweis wie\n"
           "\"mit Dezimalpunkt schreiben: 21.0x29.7\"), Pixel " +
           FormatInteger(kMinPixels) + " bis " + FormatInteger(kMaxPixels) + ", dpi " + FormatInteger(kMinDpi) +
           " bis " + FormatInteger(kMaxDpi) +
           ",\n"
           "Papier " +
           FormatGeneral15(kMinPaperCm) + " bis " + FormatGeneral15(kMaxPaperCm) +
           " cm. Jede Option höchstens einmal.\n"
           "\n"
           "Ausgabe: die sechs Ergebniszeilen, wie das Fenster sie zeigt, zum Beispiel\n"
           "  Papiergrösse: 20.00 x 10.00 cm\n"
           "Die Auflösung trägt ihre Bewertung: ab " +
           FormatInteger(kDpiVeryGood) + " dpi \"" + PrintQualityText(PrintQuality::VeryGood) + "\", ab " +
           FormatInteger(kDpiGood) + " \"" + PrintQualityText(PrintQuality::Good) +
           "\",\n"
           "ab " +
           FormatInteger(kDpiSufficient) + " \"" + PrintQualityText(PrintQuality::Sufficient) + "\", darunter \"" +
           PrintQualityText(PrintQuality::Weak) +
           "\".\n"
           "\n"
           "Rückgabewerte: 0 Ergebnis berechnet; 1 eine benötigte Eingabe ist 0\n"
           "(\"Bitte füllen Sie alle Felder aus. \") oder ein Bild liess sich nicht lesen;\n"
           "2 falscher Aufruf oder ein Wert, der die Eingaberegeln verletzt. Jede Meldung\n"
           "auf stderr beginnt mit \"pixmetra-calc: \" und nennt die Option oder Datei.\n";
}

}  // namespace pixmetra::cli
