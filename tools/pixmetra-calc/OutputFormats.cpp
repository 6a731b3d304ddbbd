/*
 * Turns a finished calculation, the paper presets or an error into text as plain rows, CSV or
 * JSON. ResultRows, CsvRow and JsonResult all walk kRows, which ties each figure to its label,
 * JSON key and unit, and take the figures from the texts already formatted in the calculation.
 * Ratings and cuts are derived from the plan instead. The functions return strings and leave the
 * writing to their caller.
 */
#include "tools/pixmetra-calc/OutputFormats.h"

#include "calculator/Conversions.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/PrintFit.h"
#include "calculator/QualityRating.h"
#include "form/Modes.h"
#include "tools/pixmetra-calc/Json.h"

#include <cstdio>

namespace pixmetra::cli {

namespace {

// One result figure: the pointer to member picks its pair of texts out of PlanTexts, so a single
// loop can serve all figures.
struct Row {
    const char* label;
    // Part of the JSON output, where it names the figure both at the top level and inside
    // "numbers"; scripts depend on it.
    const char* key;
    FigurePair PlanTexts::*figures;
    const char* unit;
};

// CsvHeader spells out the same order by hand, so moving or adding a row here means changing the
// header as well.
constexpr Row kRows[] = {
    {"Papiergrösse:", "paper", &PlanTexts::paper, "cm"},   {"Bildgrösse:", "image", &PlanTexts::image, "cm"},
    {"Bildformat:", "format", &PlanTexts::format, "px"},   {"Auflösung:", "resolution", &PlanTexts::resolution, "dpi"},
    {"weisser Rand:", "border", &PlanTexts::border, "cm"}, {"Bildverlust:", "loss", &PlanTexts::loss, "cm"},
};

const char* Rating(int dpi)
{
    return PrintQualityText(RateResolution(dpi));
}

std::string JsonInputs(const Arguments& args, const PlanInputs& in)
{
    // The numbers come from the inputs of the calculation, not from the typed arguments; the
    // sensor and the switches below come from args.
    std::string out = "{\"pixels\":" + JsonPair(FormatInteger(in.pixelsH), FormatInteger(in.pixelsV)) +
                      ",\"dpi\":" + JsonPair(FormatInteger(in.dpiH), FormatInteger(in.dpiV)) + ",\"paper\":" +
                      JsonPair(JsonNumber(FormatGeneral15(in.paperH)), JsonNumber(FormatGeneral15(in.paperV)));
    if (!args.paperName.empty())
        out += ",\"paper_name\":" + JsonString(args.paperName);
    out += ",\"ccd\":" + JsonString(CcdName(args.ccdType)) + ",\"keep_aspect\":" + JsonBool(args.keepAspect) +
           ",\"accept_borders\":" + JsonBool(args.acceptBorders) + ",\"max_size\":" + JsonBool(args.maxSize) + "}";
    return out;
}

// " (25.0 % oben und unten)" after a loss that is a cut.
std::string CutSuffix(const Plan& plan)
{
    const std::optional<RecordCut> cut = CutOfPlan(plan);
    // A cut without sides is left out here, although CsvRow and JsonResult still write it.
    if (!cut || cut->sides == FitSides::None)
        return "";
    return " (" + PercentText(cut->percent) + " % " + FitSidesText(cut->sides) + ")";
}

}  // namespace

std::string RatingSuffix(int dpiH, int dpiV)
{
    // Held as std::string so that the comparison below looks at the text and not at the pointers.
    // Two different resolutions with the same rating show it once.
    const std::string h = Rating(dpiH);
    const std::string v = Rating(dpiV);
    return h == v ? "(" + h + ")" : "(" + h + " x " + v + ")";
}

std::string ResultRows(const Calculation& calculation)
{
    const Plan& plan = calculation.plan;
    std::string out;
    for (const Row& row : kRows) {
        const FigurePair& figures = calculation.texts.*row.figures;
        out += std::string(row.label) + " " + figures.h + " x " + figures.v + " " + row.unit;
        // Comparing the member pointer recognises the row without depending on its place in the
        // array.
        if (row.figures == &PlanTexts::resolution)
            out += " " + RatingSuffix(plan.dpiH, plan.dpiV);
        if (row.figures == &PlanTexts::loss)
            out += CutSuffix(plan);
        out += "\n";
    }
    return out;
}

// 18 columns, matching CsvRow: file and mode, six pairs of figures, the two ratings after the
// resolution, and the two fields of the cut.
std::string CsvHeader()
{
    return "file,mode,paper_h,paper_v,image_h,image_v,format_h,format_v,resolution_h,resolution_v,rating_h,rating_v,"
           "border_h,border_v,loss_h,loss_v,cut_percent,cut_sides\n";
}

std::string CsvRow(const Calculation& calculation, const std::optional<PictureFile>& picture)
{
    const Plan& plan = calculation.plan;
    // Without a picture the file field stays empty but is still written, which keeps the columns
    // in place.
    std::string out = CsvField(picture ? picture->path : "") + "," + CsvField(calculation.modeText);
    for (const Row& row : kRows) {
        const FigurePair& figures = calculation.texts.*row.figures;
        out += "," + CsvField(figures.h) + "," + CsvField(figures.v);
        if (row.figures == &PlanTexts::resolution)
            out += std::string(",") + Rating(plan.dpiH) + "," + Rating(plan.dpiV);
    }
    // Empty where the calculation cuts nothing by its options.
    const std::optional<RecordCut> cut = CutOfPlan(plan);
    if (cut)
        return out + "," + PercentText(cut->percent) + "," + FitSidesCode(cut->sides) + "\n";
    // Two empty fields, so that the row has as many columns as one with a cut.
    return out + ",,\n";
}

std::string JsonResult(const Arguments& args, const Calculation& calculation, const std::optional<PictureFile>& picture)
{
    const Plan& plan = calculation.plan;
    std::string out = "{";
    // The file's keys appear only when a picture was read. This part ends with a comma because
    // "mode" always follows.
    if (picture) {
        out += JsonFile(picture->path) + ",\"stored_pixels\":" +
               JsonPair(FormatInteger(picture->storedWidth), FormatInteger(picture->storedHeight)) +
               ",\"orientation\":" + FormatInteger(picture->orientation) + ",";
    }
    // A mode text that is not in the table gives a null pointer, written as JSON null.
    const ModeEntry* mode = FindMode(calculation.modeText);
    out += "\"mode\":" + JsonString(calculation.modeText) +
           ",\"mode_code\":" + (mode != nullptr ? JsonString(mode->commandName) : "null") +
           ",\"inputs\":" + JsonInputs(args, calculation.inputs);
    // Collected in the same loop as the texts but written last, as an object of its own.
    std::string numbers;
    for (const Row& row : kRows) {
        // The numbers are the figures as the rows show them, never read back.
        const FigurePair& figures = calculation.texts.*row.figures;
        out += ",\"" + std::string(row.key) + "\":" + JsonPair(JsonString(figures.h), JsonString(figures.v));
        numbers += std::string(numbers.empty() ? "" : ",") + "\"" + row.key +
                   "\":" + JsonPair(JsonNumber(figures.h), JsonNumber(figures.v));
    }
    out += ",\"rating\":" + JsonPair(JsonString(Rating(plan.dpiH)), JsonString(Rating(plan.dpiV)));
    out += ",\"rating_code\":" + JsonPair(JsonString(PrintQualityCode(RateResolution(plan.dpiH))),
                                          JsonString(PrintQualityCode(RateResolution(plan.dpiV))));
    // The key is left out altogether when there is no cut, so a reader has to test for it.
    if (const std::optional<RecordCut> cut = CutOfPlan(plan)) {
        out += ",\"cut\":{\"percent\":" + JsonNumber(PercentText(cut->percent)) +
               ",\"sides\":" + JsonString(FitSidesCode(cut->sides)) + "}";
    }
    // The first brace closes "numbers", the second the whole object; the line break makes one
    // object per line.
    out += ",\"numbers\":{" + numbers + "}}\n";
    return out;
}

// noHeader matters for CSV only. JSON wraps all presets in one object with a "papers" array, so
// the list is a single line.
std::string PaperList(OutputFormat format, bool noHeader)
{
    std::string out;
    if (format == OutputFormat::Csv && !noHeader)
        out = "name,group,description,width_cm,height_cm,width_in,height_in\n";
    if (format == OutputFormat::Json)
        out = "{\"papers\":[";
    bool first = true;
    for (const PaperPreset& p : PaperPresets()) {
        const std::string widthCm = PaperSideText(p.widthCm);
        const std::string heightCm = PaperSideText(p.heightCm);
        // Computed from the preset's centimetres, not from the text above, so rounding happens
        // once: 10.2 cm is about 4.016 inches before it is formatted.
        const std::string widthIn = FormatHundredths(p.widthCm / kCmPerInch);
        const std::string heightIn = FormatHundredths(p.heightCm / kCmPerInch);
        switch (format) {
        case OutputFormat::Rows: {
            // A line has to fit in 160 bytes with its line break and the terminating zero, as
            // snprintf cuts off the rest. The widths in the format are minimums, so a longer name
            // shifts the columns after it.
            char line[160];
            const std::string cm = widthCm + " x " + heightCm + " cm";
            const std::string in = widthIn + " x " + heightIn + " in";
            std::snprintf(line, sizeof line, "%-11s %-17s %-18s %s\n", p.name, cm.c_str(), in.c_str(), p.title);
            out += line;
            break;
        }
        case OutputFormat::Csv:
            out += CsvField(p.name) + "," + PaperGroupTitle(p.group) + "," + CsvField(p.title) + "," + widthCm + "," +
                   heightCm + "," + widthIn + "," + heightIn + "\n";
            break;
        case OutputFormat::Json:
            out += std::string(first ? "" : ",") + "{\"name\":" + JsonString(p.name) +
                   ",\"group\":" + JsonString(PaperGroupTitle(p.group)) + ",\"description\":" + JsonString(p.title) +
                   ",\"width_cm\":" + JsonNumber(widthCm) + ",\"height_cm\":" + JsonNumber(heightCm) +
                   ",\"width_in\":" + JsonNumber(widthIn) + ",\"height_in\":" + JsonNumber(heightIn) + "}";
            break;
        }
        // Only the JSON branch reads this, to put commas between the objects.
        first = false;
    }
    if (format == OutputFormat::Json)
        out += "]}\n";
    return out;
}

std::string ErrorText(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format,
                      const std::string& hint)
{
    // An error in --trim begins with "pixmetra-calc: --trim: "; with an empty subject only the
    // program's name is left.
    const std::string prefix = std::string(kProgram) + ": " + (subject.empty() ? "" : subject + ": ");
    const std::string message = prefix + reason;
    // CSV errors are plain text as well. The hint becomes a second line with the same prefix.
    if (format != OutputFormat::Json)
        return message + "\n" + (hint.empty() ? "" : prefix + hint + "\n");
    std::string out = "{\"error\":" + JsonString(message) + ",\"program\":" + JsonString(kProgram);
    // JsonFile already returns the pair with its key, so only the comma is added; an option needs
    // its key written here.
    if (!subject.empty())
        out += isFile ? "," + JsonFile(subject) : ",\"option\":" + JsonString(subject);
    out += ",\"reason\":" + JsonString(reason);
    if (!hint.empty())
        out += ",\"hint\":" + JsonString(hint);
    return out + "}\n";
}

}  // namespace pixmetra::cli
