/*
 * Builds the German help from hand-written prose, the option table and the calculator's limits and
 * rating thresholds. HelpText joins the lines of OptionLines and PictureFormats with the rules on
 * input, output and exit codes, formatting the limits from their constants at each call. kUsage is
 * a separate constant that HelpText does not contain, so a caller that wants the usage lines above
 * the help has to write them first.
 */
#include "tools/pixmetra-calc/HelpText.h"

#include "calculator/InputLimits.h"
#include "calculator/NumberText.h"
#include "calculator/QualityRating.h"
#include "picture/formats/FormatLists.h"
#include "tools/pixmetra-calc/OptionTable.h"

namespace pixmetra::cli {

namespace {

// The picture formats the tool reads, as one piece.
std::string PictureFormats()
{
    // The list of names comes without its closing punctuation; the literal after it ends the
    // sentence and the line.
    return "BILD: " + FormatNamesText() +
           ";\n"
           "TIFF auch als BigTIFF. Die Pixel kommen aus dem Dateikopf; ein hochkant\n"
           "gehaltenes Handyfoto (Ausrichtung 5 bis 8 aus EXIF, TIFF oder HEIF) zählt\n"
           "gedreht.\n";
}

// Gives one block per row of CalcOptions, in table order, so moving a row there moves it in the
// help.
std::string OptionLines()
{
    std::string lines;
    // No line break is added between the entries: OptionHelp adds none either, so each row's help
    // text has to end with its own.
    for (const OptionRow& row : CalcOptions())
        lines += OptionHelp(row);
    return lines;
}

}  // namespace

// Written by hand, unlike the option list: a new row in CalcOptions shows up in HelpText by itself
// but has to be added here too. The extern declaration in the header gives this const external
// linkage, which a const at namespace scope would not have otherwise.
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

// The ratings run from the best downwards, each with its lowest dpi; the weakest has no threshold
// because it takes everything below the one before it. Pixel and dpi limits are formatted as
// integers, paper limits as real numbers.
std::string HelpText()
{
    return std::string("Berechnet wie \"Berechnen\" im Fenster von Pixmetra Papiergrösse, Bildgrösse,\n"
                       "Bildformat, Auflösung, weissen Rand und Bildverlust eines Fotoabzugs.\n"
                       "\n"
                       "Optionen:\n") +
           OptionLines() + "\n" + PictureFormats() +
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
