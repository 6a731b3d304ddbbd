/*
 * Condenses one picture's check to a single record, as a German sentence, a CSV row or a JSON
 * object. The caller supplies a finished PictureCheck, for the two largest papers, and optionally
 * a paper of its own that is already fitted both ways; nothing is fitted here. Ratings and JSON
 * fits come from the print check's functions, so both modes describe a fit alike. Without the
 * optional paper, CSV keeps its columns empty while the sentence and the JSON leave that part out.
 */
#include "tools/pixmetra-calc/Summary.h"

#include "calculator/NumberText.h"
#include "tools/pixmetra-calc/Json.h"

namespace pixmetra::cli {

namespace {

// Shows both directions, since they can differ; the rating printed next to it follows the lower
// one.
std::string Dpi(const PrintFit& fit)
{
    return FormatInteger(fit.dpiH) + " x " + FormatInteger(fit.dpiV) + " dpi";
}

// Null means that no paper reached the minimum. Returning a string lets the result be joined with
// literals on either side.
std::string NameOr(const PaperPreset* preset, const char* none)
{
    return preset != nullptr ? preset->name : none;
}

// The share is given even when no sides are cut; only the side text and its blank depend on
// FitSides.
std::string CutText(const PrintFit& cut)
{
    const std::string share = PercentText(cut.cutPercent) + " %";
    return cut.sides == FitSides::None ? share : share + " " + FitSidesText(cut.sides);
}

}  // namespace

// With no sufficient paper and none named, a row reads "a.jpg: 640 x 480 px, ab 150 dpi bis keines
// mit Rand, keines beschnitten".
std::string SummaryRow(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                       const std::optional<SummaryPaper>& paper)
{
    std::string out = file.path + ": " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) +
                      " px, ab " + FormatInteger(minDpi) + " dpi bis " + NameOr(check.largestWithBorders, "keines") +
                      " mit Rand, " + NameOr(check.largestCut, "keines") + " beschnitten";
    // The named paper follows after a semicolon, whether or not it reaches minDpi; its rating
    // tells how good it is.
    if (paper) {
        out += "; " + paper->name + ": mit Rand " + Dpi(paper->borders) + " " + Rating(paper->borders) +
               ", beschnitten " + Dpi(paper->cut) + " " + Rating(paper->cut) + ", " + CutText(paper->cut);
    }
    return out + "\n";
}

// Six columns for the picture and its largest papers, then eleven for the named paper.
// SummaryCsvRow must keep this order and count.
std::string SummaryCsvHeader()
{
    return "file,width_px,height_px,min_dpi,largest_with_borders,largest_cut,paper,borders_dpi_h,borders_dpi_v,"
           "borders_rating,borders_rating_code,cut_dpi_h,cut_dpi_v,cut_rating,cut_rating_code,cut_percent,"
           "cut_sides\n";
}

std::string SummaryCsvRow(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                          const std::optional<SummaryPaper>& paper)
{
    // The path goes through CsvField because a file name may hold commas or quotes, which would
    // otherwise shift the columns.
    std::string out = CsvField(file.path) + "," + FormatInteger(pixels.width) + "," + FormatInteger(pixels.height) +
                      "," + FormatInteger(minDpi) + "," + NameOr(check.largestWithBorders, "") + "," +
                      NameOr(check.largestCut, "");
    // Stands in for the eleven paper columns, one comma each, so the row still has 17 fields and
    // matches the header.
    if (!paper)
        return out + ",,,,,,,,,,,\n";
    const PrintFit& b = paper->borders;
    const PrintFit& c = paper->cut;
    // The paper's name is escaped too, since it may be text the user typed rather than a preset's
    // name.
    return out + "," + CsvField(paper->name) + "," + FormatInteger(b.dpiH) + "," + FormatInteger(b.dpiV) + "," +
           Rating(b) + "," + RatingCode(b) + "," + FormatInteger(c.dpiH) + "," + FormatInteger(c.dpiV) + "," +
           Rating(c) + "," + RatingCode(c) + "," + PercentText(c.cutPercent) + "," + FitSidesCode(c.sides) + "\n";
}

std::string SummaryJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                        const std::optional<SummaryPaper>& paper)
{
    // Both branches must have the same type for the return type to be deduced, hence the explicit
    // std::string around null.
    const auto name = [](const PaperPreset* preset) {
        return preset != nullptr ? JsonString(preset->name) : std::string("null");
    };
    std::string out =
        "{" + JsonFile(file.path) + ",\"mode\":\"summary\",\"mode_code\":\"summary\",\"pixels\":" +
        JsonPair(FormatInteger(pixels.width), FormatInteger(pixels.height)) + ",\"min_dpi\":" + FormatInteger(minDpi) +
        ",\"largest\":{\"with_borders\":" + name(check.largestWithBorders) + ",\"cut\":" + name(check.largestCut) + "}";
    // Without a paper the key is missing altogether, not null. The object stays open until the
    // last return, which adds its brace.
    if (paper) {
        // The size is read from the borders fit, since SummaryPaper has no sides of its own beyond
        // its name. minDpi goes to both fits, so each states for itself whether it reaches the
        // minimum.
        out += ",\"paper\":{\"name\":" + JsonString(paper->name) + ",\"paper_cm\":" +
               JsonPair(JsonNumber(FormatHundredths(paper->borders.paperH)),
                        JsonNumber(FormatHundredths(paper->borders.paperV))) +
               ",\"with_borders\":" + JsonFit(paper->borders, minDpi) + ",\"cut\":" + JsonFit(paper->cut, minDpi) + "}";
    }
    return out + "}\n";
}

}  // namespace pixmetra::cli
