#include "tools/pixmetra-calc/PrintCheck.h"

#include "calculator/Calculate.h"
#include "calculator/FitOntoPaper.h"
#include "calculator/NumberText.h"
#include "calculator/QualityRating.h"
#include "calculator/Transfer.h"
#include "res/ControlIds.h"
#include "tools/pixmetra-calc/Json.h"
#include "tools/pixmetra-calc/Options.h"

#include <cstdio>

namespace pixmetra::cli {

using namespace pixmetra::res;

namespace {

// One "Berechnen" of "Papiergrösse und Pixel" with the proportions kept and
// the paper turned, on the record as the form would fill it.
CalculatorRecord Fit(const PicturePixels& pixels, const PaperPreset& paper, int ccdType, bool acceptBorders)
{
    CalculatorRecord record;
    ApplyStartupDefaults(record);
    record.m_nCcdType = ccdType;
    record.m_bAcceptBorders = acceptBorders ? 1 : 0;
    record.m_nPixelsH = pixels.width;
    record.m_nPixelsV = pixels.height;
    record.m_dPaperH = paper.widthCm;
    record.m_dPaperV = paper.heightCm;
    CopyInputsToWorkingValues(record);
    FitOntoPaper(record);
    return record;
}

const char* Rating(const FitResolution& resolution)
{
    return PrintQualityText(RateResolution(resolution.Lowest()));
}

const char* NameOr(const PaperPreset* preset, const char* none)
{
    return preset != nullptr ? preset->name : none;
}

std::string JsonName(const PaperPreset* preset)
{
    return preset != nullptr ? JsonString(preset->name) : "null";
}

std::string JsonFit(const FitResolution& fit, int minDpi)
{
    return "{\"resolution\":" + JsonPair(FormatInteger(fit.dpiH), FormatInteger(fit.dpiV)) +
           ",\"rating\":" + JsonString(Rating(fit)) + ",\"reaches_min_dpi\":" + JsonBool(fit.Lowest() >= minDpi) + "}";
}

}  // namespace

std::optional<std::string> PixelRangeFailure(const PicturePixels& pixels)
{
    for (const TransferEntry& entry : TransferTable()) {
        if (entry.controlId != IDC_PIXELS_H)
            continue;
        for (const int value : {pixels.width, pixels.height}) {
            if (value < entry.minValue || value > entry.maxValue)
                return RangePrompt(entry);
        }
    }
    return std::nullopt;
}

PictureCheck CheckPicture(const PicturePixels& pixels, int ccdButton, int minDpi)
{
    PictureCheck check;
    const int ccdType = CcdType(ccdButton);
    for (const PaperPreset& preset : PaperPresets()) {
        PaperCheck paper;
        paper.preset = &preset;
        const CalculatorRecord borders = Fit(pixels, preset, ccdType, true);
        const CalculatorRecord cut = Fit(pixels, preset, ccdType, false);
        paper.paperH = borders.m_dCalcPaperH;
        paper.paperV = borders.m_dCalcPaperV;
        paper.borders = {borders.m_nCalcDpiH, borders.m_nCalcDpiV};
        paper.cut = {cut.m_nCalcDpiH, cut.m_nCalcDpiV};
        // The presets grow along the list: the last that reaches is the largest.
        if (paper.borders.Lowest() >= minDpi)
            check.largestWithBorders = &preset;
        if (paper.cut.Lowest() >= minDpi)
            check.largestCut = &preset;
        check.papers.push_back(paper);
    }
    return check;
}

std::string CheckRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi)
{
    std::string out = file.path + ": " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) + " px\n";
    for (const PaperCheck& p : check.papers) {
        const std::string size = FormatHundredths(p.paperH) + " x " + FormatHundredths(p.paperV) + " cm";
        char line[256];
        std::snprintf(line, sizeof line, "  %-7s %-17s mit Rand %4d x %4d dpi %-11s  beschnitten %4d x %4d dpi %s\n",
                      p.preset->name, size.c_str(), p.borders.dpiH, p.borders.dpiV, Rating(p.borders), p.cut.dpiH,
                      p.cut.dpiV, Rating(p.cut));
        out += line;
    }
    out += "  grösstes Papier ab " + FormatInteger(minDpi) + " dpi: mit Rand " +
           NameOr(check.largestWithBorders, "keines") + ", beschnitten " + NameOr(check.largestCut, "keines") + "\n";
    return out;
}

std::string CheckCsvHeader()
{
    return "file,width_px,height_px,paper,paper_h,paper_v,borders_dpi_h,borders_dpi_v,borders_rating,cut_dpi_h,"
           "cut_dpi_v,cut_rating,min_dpi,largest_with_borders,largest_cut\n";
}

std::string CheckCsvRows(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi)
{
    std::string out;
    for (const PaperCheck& p : check.papers) {
        out += CsvField(file.path) + "," + FormatInteger(pixels.width) + "," + FormatInteger(pixels.height) + "," +
               p.preset->name + "," + FormatHundredths(p.paperH) + "," + FormatHundredths(p.paperV) + "," +
               FormatInteger(p.borders.dpiH) + "," + FormatInteger(p.borders.dpiV) + "," + Rating(p.borders) + "," +
               FormatInteger(p.cut.dpiH) + "," + FormatInteger(p.cut.dpiV) + "," + Rating(p.cut) + "," +
               FormatInteger(minDpi) + "," + NameOr(check.largestWithBorders, "") + "," + NameOr(check.largestCut, "") +
               "\n";
    }
    return out;
}

std::string CheckJson(const PictureFile& file, const PicturePixels& pixels, const PictureCheck& check, int minDpi,
                      int ccdButton)
{
    std::string out = "{\"file\":" + JsonString(file.path) + ",\"mode\":\"check\",\"inputs\":{\"pixels\":" +
                      JsonPair(FormatInteger(pixels.width), FormatInteger(pixels.height)) + ",\"stored_pixels\":" +
                      JsonPair(FormatInteger(file.storedWidth), FormatInteger(file.storedHeight)) +
                      ",\"orientation\":" + FormatInteger(file.orientation) + ",\"min_dpi\":" + FormatInteger(minDpi) +
                      ",\"ccd\":" + JsonString(CcdName(ccdButton)) + "},\"papers\":[";
    bool first = true;
    for (const PaperCheck& p : check.papers) {
        const std::string h = FormatHundredths(p.paperH);
        const std::string v = FormatHundredths(p.paperV);
        out += std::string(first ? "" : ",") + "{\"name\":" + JsonString(p.preset->name) +
               ",\"paper\":" + JsonPair(JsonString(h), JsonString(v)) +
               ",\"paper_cm\":" + JsonPair(JsonNumber(h), JsonNumber(v)) +
               ",\"with_borders\":" + JsonFit(p.borders, minDpi) + ",\"cut\":" + JsonFit(p.cut, minDpi) + "}";
        first = false;
    }
    out += "],\"largest\":{\"with_borders\":" + JsonName(check.largestWithBorders) +
           ",\"cut\":" + JsonName(check.largestCut) + "}}\n";
    return out;
}

}  // namespace pixmetra::cli
