/*
 * Fits one picture to preset papers, with borders and cut, and writes the outcome as text rows,
 * CSV or JSON. CheckPicture does the fitting; its PictureCheck then goes to CheckRows,
 * CheckCsvRows or CheckJson, which format it and return a string without printing. Pass the
 * writers the minDpi that CheckPicture got, because the largest papers were chosen with it and the
 * writers only show it or compare single fits. main.cpp runs these functions on several reader
 * threads at once, so they must keep no shared mutable state.
 */
#include "tools/pixmetra-calc/PrintCheck.h"

#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "calculator/QualityRating.h"
#include "res/ControlIds.h"
#include "tools/pixmetra-calc/Json.h"
#include "tools/pixmetra-calc/Options.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace pixmetra::cli {

using namespace pixmetra::res;

const char* Rating(const PrintFit& fit)
{
    // The weaker axis decides: a fit of 290 x 300 dpi is rated as 290.
    return PrintQualityText(RateResolution(fit.LowestDpi()));
}

const char* RatingCode(const PrintFit& fit)
{
    return PrintQualityCode(RateResolution(fit.LowestDpi()));
}

namespace {

const char* NameOr(const PaperPreset* preset, const char* none)
{
    // The preset is null when no paper reaches the minimum. The result points into the preset or
    // at none, so the caller must not free it.
    return preset != nullptr ? preset->name : none;
}

std::string JsonName(const PaperPreset* preset)
{
    // A missing paper becomes the bare JSON null, not a quoted string.
    return preset != nullptr ? JsonString(preset->name) : "null";
}

}  // namespace

// text, then blanks up to width bytes, as printf's "%-Ns" pads it.
void AppendLeft(std::string& out, std::string_view text, std::size_t width)
{
    out += text;
    // Longer text is kept whole and pushes the later columns right. Without the test the unsigned
    // subtraction would wrap to a huge count.
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

// Blanks, then text, to width bytes, as printf's "%Ns" and "%Nd" pad.
void AppendRight(std::string& out, std::string_view text, std::size_t width)
{
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    out += text;
}

std::string JsonFit(const PrintFit& fit, int minDpi)
{
    // The minimum counts as reached when met exactly: 300 dpi with minDpi 300 gives true.
    std::string out = "{\"resolution\":" + JsonPair(FormatInteger(fit.dpiH), FormatInteger(fit.dpiV)) +
                      ",\"rating\":" + JsonString(Rating(fit)) + ",\"rating_code\":" + JsonString(RatingCode(fit)) +
                      ",\"reaches_min_dpi\":" + JsonBool(fit.LowestDpi() >= minDpi);
    // Only a cut fit has these two members, so readers of the JSON must not expect them under
    // "with_borders".
    if (fit.cut) {
        out += ",\"cut_percent\":" + JsonNumber(PercentText(fit.cutPercent)) +
               ",\"cut_sides\":" + JsonString(FitSidesCode(fit.sides));
    }
    return out + "}";
}

PictureCheck CheckPicture(const PicturePixels& pixels, int ccdType, int minDpi,
                          const std::vector<const PaperPreset*>& papers, double trimCm)
{
    PictureCheck check;
    check.papers = CheckPresets(pixels.width, pixels.height, ccdType, papers, trimCm);
    // Both choices search check.papers, so it has to be filled first. The last argument picks the
    // fit that must reach minDpi: false for borders, true for cut. Either result may be null.
    check.largestWithBorders = LargestReaching(check.papers, minDpi, false);
    check.largestCut = LargestReaching(check.papers, minDpi, true);
    return check;
}

namespace {

// "%4d x %4d dpi %-11s" of a fit.
void AppendDpiAndRating(std::string& out, const PrintFit& fit)
{
    AppendRight(out, FormatInteger(fit.dpiH), 4);
    out += " x ";
    AppendRight(out, FormatInteger(fit.dpiV), 4);
    out += " dpi ";
    AppendLeft(out, Rating(fit), 11);
}

}  // namespace

std::string CheckRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi)
{
    std::string out = file.path + ": " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) + " px\n";
    for (const PresetCheck& p : check.papers) {
        // The size is printed once per line, taken from the borders fit.
        const std::string size =
            FormatHundredths(p.borders.paperH) + " x " + FormatHundredths(p.borders.paperV) + " cm";
        // The columns as printf's "%-11s %-17s ... %4d" lays them out, built
        // without it: a check of thousands of files spends its time here.
        out += "  ";
        AppendLeft(out, p.preset->name, 11);
        out += ' ';
        AppendLeft(out, size, 17);
        out += " mit Rand ";
        AppendDpiAndRating(out, p.borders);
        out += "  beschnitten ";
        AppendDpiAndRating(out, p.cut);
        out += ' ';
        AppendRight(out, PercentText(p.cut.cutPercent), 5);
        out += " %";
        // The separating blank is added only when there are cut sides to name.
        if (p.cut.sides != FitSides::None)
            out += ' ';
        out += FitSidesText(p.cut.sides);
        out += '\n';
    }
    out += "  grösstes Papier ab " + FormatInteger(minDpi) + " dpi: mit Rand " +
           NameOr(check.largestWithBorders, "keines") + ", beschnitten " + NameOr(check.largestCut, "keines") + "\n";
    return out;
}

std::string CheckCsvHeader()
{
    // The 17 names must stay in the order in which CheckCsvRows writes its fields; change both
    // together.
    return "file,width_px,height_px,paper,paper_h,paper_v,borders_dpi_h,borders_dpi_v,borders_rating,cut_dpi_h,"
           "cut_dpi_v,cut_rating,cut_percent,cut_sides,min_dpi,largest_with_borders,largest_cut\n";
}

std::string CheckCsvRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi)
{
    std::string out;
    // One line per paper, with the picture's own values and the two largest papers repeated on
    // each, so that a line can be read alone. An empty list gives an empty text.
    for (const PresetCheck& p : check.papers) {
        // Only the path goes through CsvField, as it can hold commas or quotes. The other fields
        // are written bare and must stay free of them.
        out += CsvField(file.path) + "," + FormatInteger(pixels.width) + "," + FormatInteger(pixels.height) + "," +
               p.preset->name + "," + FormatHundredths(p.borders.paperH) + "," + FormatHundredths(p.borders.paperV) +
               "," + FormatInteger(p.borders.dpiH) + "," + FormatInteger(p.borders.dpiV) + "," + Rating(p.borders) +
               "," + FormatInteger(p.cut.dpiH) + "," + FormatInteger(p.cut.dpiV) + "," + Rating(p.cut) + "," +
               PercentText(p.cut.cutPercent) + "," + FitSidesCode(p.cut.sides) + "," + FormatInteger(minDpi) + "," +
               NameOr(check.largestWithBorders, "") + "," + NameOr(check.largestCut, "") + "\n";
    }
    return out;
}

std::string CheckJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                      int ccdType)
{
    // "pixels" is the upright size and "stored_pixels" the file's own: 4000 x 3000 stored with
    // orientation 6 gives 3000 x 4000 pixels.
    std::string out = "{" + JsonFile(file.path) + ",\"mode\":\"check\",\"inputs\":{\"pixels\":" +
                      JsonPair(FormatInteger(pixels.width), FormatInteger(pixels.height)) + ",\"stored_pixels\":" +
                      JsonPair(FormatInteger(file.storedWidth), FormatInteger(file.storedHeight)) +
                      ",\"orientation\":" + FormatInteger(file.orientation) + ",\"min_dpi\":" + FormatInteger(minDpi) +
                      ",\"ccd\":" + JsonString(CcdName(ccdType)) + "},\"papers\":[";
    bool first = true;
    for (const PresetCheck& p : check.papers) {
        const std::string h = FormatHundredths(p.borders.paperH);
        const std::string v = FormatHundredths(p.borders.paperV);
        // The comma goes before every entry but the first, so an empty list still gives a valid
        // []. The std::string is needed because two char pointers cannot be added. "paper" carries
        // the sides as strings with their digits as printed, "paper_cm" the same texts as numbers.
        out += std::string(first ? "" : ",") + "{\"name\":" + JsonString(p.preset->name) +
               ",\"paper\":" + JsonPair(JsonString(h), JsonString(v)) +
               ",\"paper_cm\":" + JsonPair(JsonNumber(h), JsonNumber(v)) +
               ",\"with_borders\":" + JsonFit(p.borders, minDpi) + ",\"cut\":" + JsonFit(p.cut, minDpi) + "}";
        first = false;
    }
    // Closes the papers array, then "largest" and the whole object. The single newline at the end
    // puts each picture's object on its own line when several files are checked.
    out += "],\"largest\":{\"with_borders\":" + JsonName(check.largestWithBorders) +
           ",\"cut\":" + JsonName(check.largestCut) + "}}\n";
    return out;
}

}  // namespace pixmetra::cli
