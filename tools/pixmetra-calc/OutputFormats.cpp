/*
 * Turns a calculation, the paper presets or a usage error into finished text, as rows, CSV or
 * JSON. Nothing is printed here: the functions return strings. The three result writers walk one
 * table of rows, read the row texts from the form's controls by id, and take the ratings and the
 * cut from the record. Controls and record must therefore stem from the same, already computed
 * calculation. The paper list and the error text need no calculation.
 */
#include "tools/pixmetra-calc/OutputFormats.h"

#include "calculator/Conversions.h"
#include "calculator/Modes.h"
#include "calculator/NumberText.h"
#include "calculator/PaperPresets.h"
#include "calculator/PrintFit.h"
#include "calculator/QualityRating.h"
#include "res/ControlIds.h"
#include "tools/pixmetra-calc/Json.h"

#include <cstdio>

namespace pixmetra::cli {

using namespace pixmetra::res;

namespace {

// The label and the unit serve the text rows, the key serves the JSON members, and the two ids
// name the controls that hold the horizontal and the vertical text. CSV uses the ids alone.
struct Row {
    const char* label;
    const char* key;
    int first;
    int second;
    const char* unit;
};

// The order here is the order of the text lines, the CSV columns and the JSON members. CsvHeader
// spells its columns by hand, so a row added, removed or moved here needs the same change there.
// The resolution and loss rows are recognised by their first id, so those ids must stay first.
constexpr Row kRows[] = {
    {"Papiergrösse:", "paper", IDC_PAPER_H_TEXT, IDC_PAPER_V_TEXT, "cm"},
    {"Bildgrösse:", "image", IDC_IMAGE_H_TEXT, IDC_IMAGE_V_TEXT, "cm"},
    {"Bildformat:", "format", IDC_FORMAT_H_TEXT, IDC_FORMAT_V_TEXT, "px"},
    {"Auflösung:", "resolution", IDC_RESOLUTION_H_TEXT, IDC_RESOLUTION_V_TEXT, "dpi"},
    {"weisser Rand:", "border", IDC_BORDER_H_TEXT, IDC_BORDER_V_TEXT, "cm"},
    {"Bildverlust:", "loss", IDC_LOSS_H_TEXT, IDC_LOSS_V_TEXT, "cm"},
};

const char* Rating(int dpi)
{
    return PrintQualityText(RateResolution(dpi));
}

// Builds the "inputs" object. Pixels, dpi and paper come from the record, so they show what the
// calculation holds rather than what was typed; the sensor and the switches come from the
// arguments.
std::string JsonInputs(const Arguments& args, const CalculatorRecord& r)
{
    std::string out = "{\"pixels\":" + JsonPair(FormatInteger(r.m_nPixelsH), FormatInteger(r.m_nPixelsV)) +
                      ",\"dpi\":" + JsonPair(FormatInteger(r.m_nDpiH), FormatInteger(r.m_nDpiV)) + ",\"paper\":" +
                      JsonPair(JsonNumber(FormatGeneral15(r.m_dPaperH)), JsonNumber(FormatGeneral15(r.m_dPaperV)));
    // Present only when --paper named a preset; a size typed as numbers leaves the member out.
    if (!args.paperName.empty())
        out += ",\"paper_name\":" + JsonString(args.paperName);
    out += ",\"ccd\":" + JsonString(CcdName(args.ccdButton)) + ",\"keep_aspect\":" + JsonBool(args.keepAspect) +
           ",\"accept_borders\":" + JsonBool(args.acceptBorders) + ",\"max_size\":" + JsonBool(args.maxSize) + "}";
    return out;
}

// " (25.0 % oben und unten)" after a loss that is a cut.
std::string CutSuffix(const CalculatorRecord& record)
{
    const std::optional<RecordCut> cut = CutOfRecord(record);
    // Two cases give no suffix: the record has no cut, or its cut falls on no side.
    if (!cut || cut->sides == FitSides::None)
        return "";
    return " (" + PercentText(cut->percent) + " % " + FitSidesText(cut->sides) + ")";
}

}  // namespace

// Compares the rating texts, not the numbers, so two different resolutions within one rating still
// give the single form.
std::string RatingSuffix(int dpiH, int dpiV)
{
    const std::string h = Rating(dpiH);
    const std::string v = Rating(dpiV);
    return h == v ? "(" + h + ")" : "(" + h + " x " + v + ")";
}

std::string ResultRows(const Calculation& calculation)
{
    const ControlAccess& controls = calculation.controls;
    std::string out;
    for (const Row& row : kRows) {
        out += std::string(row.label) + " " + controls.GetText(row.first) + " x " + controls.GetText(row.second) + " " +
               row.unit;
        if (row.first == IDC_RESOLUTION_H_TEXT)
            out += " " + RatingSuffix(calculation.record.m_nCalcDpiH, calculation.record.m_nCalcDpiV);
        if (row.first == IDC_LOSS_H_TEXT)
            out += CutSuffix(calculation.record);
        out += "\n";
    }
    return out;
}

// The 18 columns must match CsvRow: file and mode, six pairs from kRows, the rating pair after the
// resolution, then the two cut fields.
std::string CsvHeader()
{
    return "file,mode,paper_h,paper_v,image_h,image_v,format_h,format_v,resolution_h,resolution_v,rating_h,rating_v,"
           "border_h,border_v,loss_h,loss_v,cut_percent,cut_sides\n";
}

std::string CsvRow(const Calculation& calculation, const std::optional<PictureFile>& picture)
{
    const ControlAccess& controls = calculation.controls;
    // Without a picture the file field stays empty but keeps its place, so the columns do not
    // shift.
    std::string out = CsvField(picture ? picture->path : "") + "," + CsvField(calculation.record.m_strMode);
    for (const Row& row : kRows) {
        out += "," + CsvField(controls.GetText(row.first)) + "," + CsvField(controls.GetText(row.second));
        if (row.first == IDC_RESOLUTION_H_TEXT) {
            // The ratings go in directly after the resolution pair because the header names them
            // there, ahead of the border.
            out += std::string(",") + Rating(calculation.record.m_nCalcDpiH) + "," +
                   Rating(calculation.record.m_nCalcDpiV);
        }
    }
    // Empty where the calculation cuts nothing by its options.
    const std::optional<RecordCut> cut = CutOfRecord(calculation.record);
    // Unlike CutSuffix, this does not test the sides: a cut that falls on no side still fills both
    // fields.
    if (cut)
        return out + "," + PercentText(cut->percent) + "," + FitSidesCode(cut->sides) + "\n";
    return out + ",,\n";
}

// Writes one object on one line, ended by a newline. The row values appear twice: as strings under
// their own keys, exactly as the form shows them, and again under "numbers" for programs that
// calculate with them.
std::string JsonResult(const Arguments& args, const Calculation& calculation, const std::optional<PictureFile>& picture)
{
    const ControlAccess& controls = calculation.controls;
    const CalculatorRecord& r = calculation.record;
    std::string out = "{";
    // This block ends with a comma because "mode" follows without one of its own; without a
    // picture "mode" is the first member.
    if (picture) {
        out += JsonFile(picture->path) + ",\"stored_pixels\":" +
               JsonPair(FormatInteger(picture->storedWidth), FormatInteger(picture->storedHeight)) +
               ",\"orientation\":" + FormatInteger(picture->orientation) + ",";
    }
    // A mode text that FindMode does not know gives a null mode_code, while "mode" still carries
    // the text.
    const ModeEntry* mode = FindMode(r.m_strMode);
    out += "\"mode\":" + JsonString(r.m_strMode) +
           ",\"mode_code\":" + (mode != nullptr ? JsonString(mode->commandName) : "null") +
           ",\"inputs\":" + JsonInputs(args, r);
    // Filled in the same loop as the string members but kept apart, since it becomes a nested
    // object that is appended last.
    std::string numbers;
    for (const Row& row : kRows) {
        const std::string first = controls.GetText(row.first);
        const std::string second = controls.GetText(row.second);
        out += ",\"" + std::string(row.key) + "\":" + JsonPair(JsonString(first), JsonString(second));
        numbers += std::string(numbers.empty() ? "" : ",") + "\"" + row.key +
                   "\":" + JsonPair(JsonNumber(first), JsonNumber(second));
    }
    out += ",\"rating\":" + JsonPair(JsonString(Rating(r.m_nCalcDpiH)), JsonString(Rating(r.m_nCalcDpiV)));
    out += ",\"rating_code\":" + JsonPair(JsonString(PrintQualityCode(RateResolution(r.m_nCalcDpiH))),
                                          JsonString(PrintQualityCode(RateResolution(r.m_nCalcDpiV))));
    // The member is left out when there is no cut, where CSV writes empty fields instead.
    if (const std::optional<RecordCut> cut = CutOfRecord(r)) {
        out += ",\"cut\":{\"percent\":" + JsonNumber(PercentText(cut->percent)) +
               ",\"sides\":" + JsonString(FitSidesCode(cut->sides)) + "}";
    }
    out += ",\"numbers\":{" + numbers + "}}\n";
    return out;
}

// One loop serves the three formats; JSON alone needs text before and after it. noHeader affects
// CSV only.
std::string PaperList(OutputFormat format, bool noHeader)
{
    std::string out;
    if (format == OutputFormat::Csv && !noHeader)
        out = "name,group,description,width_cm,height_cm,width_in,height_in\n";
    if (format == OutputFormat::Json)
        out = "{\"papers\":[";
    bool first = true;
    for (const PaperPreset& p : PaperPresets()) {
        // The same PaperSideText gives the sides when ParsePaperArgument resolves a preset, so the
        // list shows the sizes such a name stands for.
        const std::string widthCm = PaperSideText(p.widthCm);
        const std::string heightCm = PaperSideText(p.heightCm);
        const std::string widthIn = FormatHundredths(p.widthCm / kCmPerInch);
        const std::string heightIn = FormatHundredths(p.heightCm / kCmPerInch);
        switch (format) {
        case OutputFormat::Rows: {
            char line[160];
            const std::string cm = widthCm + " x " + heightCm + " cm";
            const std::string in = widthIn + " x " + heightIn + " in";
            // The column widths are minimums, so a longer name shifts its line rather than being
            // cut. The title comes last and unpadded, so its length moves no column. The whole
            // line, newline included, must stay below 160 bytes or snprintf cuts it.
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
        first = false;
    }
    if (format == OutputFormat::Json)
        out += "]}\n";
    return out;
}

// With the subject "--dpi" the text starts "pixmetra-calc: --dpi: "; with an empty subject that
// part drops out. CSV gets the same plain text as rows. isFile matters only in JSON, where it
// chooses between the file member and "option".
std::string ErrorText(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format,
                      const std::string& hint)
{
    const std::string prefix = std::string(kProgram) + ": " + (subject.empty() ? "" : subject + ": ");
    const std::string message = prefix + reason;
    // The hint line repeats the prefix, so it still names its option when read alone.
    if (format != OutputFormat::Json)
        return message + "\n" + (hint.empty() ? "" : prefix + hint + "\n");
    // "error" holds the full message with its prefix and "reason" the bare cause, so a reader need
    // not take the message apart.
    std::string out = "{\"error\":" + JsonString(message) + ",\"program\":" + JsonString(kProgram);
    if (!subject.empty())
        out += isFile ? "," + JsonFile(subject) : ",\"option\":" + JsonString(subject);
    out += ",\"reason\":" + JsonString(reason);
    if (!hint.empty())
        out += ",\"hint\":" + JsonString(hint);
    return out + "}\n";
}

}  // namespace pixmetra::cli
