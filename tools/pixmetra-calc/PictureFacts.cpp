/*
 * Describes a picture without a calculation: its format, pixels, orientation and stated
 * resolution, and its print size at each rating resolution. The text, CSV and JSON writers loop
 * over the same resolutions and get their sizes from one helper, so the formats agree on the
 * numbers. The pixels passed in are separate from the stored width and height kept in the file
 * record, and the sizes are calculated from the former.
 */
#include "tools/pixmetra-calc/PictureFacts.h"

#include "calculator/Conversions.h"
#include "calculator/NumberText.h"
#include "calculator/QualityRating.h"
#include "tools/pixmetra-calc/Json.h"

#include <cstdio>

namespace pixmetra::cli {

namespace {

// The resolutions of the ratings, best first.
constexpr int kFactDpis[] = {kDpiVeryGood, kDpiGood, kDpiSufficient};

// The sizes are kept as formatted text, so the writers insert them without rounding again.
struct PrintSize {
    std::string cmH, cmV, inH, inV;
};

// The printed size at dpi, taken down to the hundredth like every printed length.
PrintSize SizeAt(const PicturePixels& pixels, int dpi)
{
    // As a double it makes the inch division below a floating-point one: 1000 pixels at 300 dpi
    // are 3.333 inches, taken down to 3.33. Rounding down keeps the stated size within what the
    // pixels cover at that resolution.
    const double d = dpi;
    return {FormatHundredths(PrintLengthCm(pixels.width, d)), FormatHundredths(PrintLengthCm(pixels.height, d)),
            FormatHundredths(FloorToHundredths(pixels.width / d)),
            FormatHundredths(FloorToHundredths(pixels.height / d))};
}

// "300 x 300 dpi", or "keine" when the file states none.
std::string StoredDpiText(const PictureFile& file)
{
    if (!file.storedDpi)
        return "keine";
    return FormatUpToHundredths(file.storedDpi->h) + " x " + FormatUpToHundredths(file.storedDpi->v) + " dpi";
}

// Judged by the pixels passed in, not by the stored width and height, which may be swapped for a
// turned picture.
const char* Shape(const PicturePixels& pixels)
{
    return pixels.width > pixels.height ? "quer" : pixels.width < pixels.height ? "hoch" : "quadratisch";
}

}  // namespace

// Gives two lines about the file and then one for each entry of kFactDpis, each ended by a
// newline.
std::string FactsRows(const PictureFile& file, const PicturePixels& pixels)
{
    std::string out = file.path + ": " + file.format + ", " + FormatInteger(pixels.width) + " x " +
                      FormatInteger(pixels.height) + " px (" + Shape(pixels) + "), EXIF-Ausrichtung " +
                      FormatInteger(file.orientation) + "\n" + "  gespeicherte Auflösung: " + StoredDpiText(file) +
                      "\n";
    for (const int dpi : kFactDpis) {
        const PrintSize size = SizeAt(pixels, dpi);
        // The buffer takes only the numbers and the rating text. The path, which can be of any
        // length, is added to the string above and never passes through it.
        char line[160];
        std::snprintf(line, sizeof line, "  bis %s x %s cm (%s x %s in) bei %d dpi (%s)\n", size.cmH.c_str(),
                      size.cmV.c_str(), size.inH.c_str(), size.inV.c_str(), dpi, PrintQualityText(RateResolution(dpi)));
        out += line;
    }
    return out;
}

// Nine fixed columns, then four for each resolution, 21 with the three in kFactDpis. The
// resolution becomes part of the column name, so a change to that list also renames or adds
// columns.
std::string FactsCsvHeader()
{
    std::string out =
        "file,format,width_px,height_px,stored_width_px,stored_height_px,orientation,stored_dpi_h,stored_dpi_v";
    for (const int dpi : kFactDpis) {
        const std::string d = FormatInteger(dpi);
        out += ",cm_h_" + d + ",cm_v_" + d + ",in_h_" + d + ",in_v_" + d;
    }
    return out + "\n";
}

// The fields must keep the order of FactsCsvHeader, down to cm before inches within each
// resolution. The format goes in without CsvField, so it must hold no comma.
std::string FactsCsvRow(const PictureFile& file, const PicturePixels& pixels)
{
    std::string out = CsvField(file.path) + "," + file.format + "," + FormatInteger(pixels.width) + "," +
                      FormatInteger(pixels.height) + "," + FormatInteger(file.storedWidth) + "," +
                      FormatInteger(file.storedHeight) + "," + FormatInteger(file.orientation) + ",";
    // Empty fields when the file states no resolution.
    if (file.storedDpi)
        out += FormatUpToHundredths(file.storedDpi->h) + "," + FormatUpToHundredths(file.storedDpi->v);
    else
        out += ",";
    for (const int dpi : kFactDpis) {
        const PrintSize size = SizeAt(pixels, dpi);
        out += "," + size.cmH + "," + size.cmV + "," + size.inH + "," + size.inV;
    }
    return out + "\n";
}

// "facts" stands in both mode and mode_code, so a reader can tell this object from a calculation's
// by the same members. A missing resolution is written as null rather than left out, so stored_dpi
// is present in each object.
std::string FactsJson(const PictureFile& file, const PicturePixels& pixels)
{
    std::string out =
        "{" + JsonFile(file.path) +
        ",\"mode\":\"facts\",\"mode_code\":\"facts\",\"format\":" + JsonString(file.format) +
        ",\"pixels\":" + JsonPair(FormatInteger(pixels.width), FormatInteger(pixels.height)) +
        ",\"stored_pixels\":" + JsonPair(FormatInteger(file.storedWidth), FormatInteger(file.storedHeight)) +
        ",\"orientation\":" + FormatInteger(file.orientation) + ",\"stored_dpi\":" +
        (file.storedDpi ? JsonPair(FormatUpToHundredths(file.storedDpi->h), FormatUpToHundredths(file.storedDpi->v))
                        : std::string("null")) +
        ",\"prints\":[";
    bool first = true;
    for (const int dpi : kFactDpis) {
        const PrintSize size = SizeAt(pixels, dpi);
        // The sizes are inserted without JsonString, so they appear as JSON numbers, while the
        // rating texts are quoted.
        out += std::string(first ? "" : ",") + "{\"dpi\":" + FormatInteger(dpi) +
               ",\"rating\":" + JsonString(PrintQualityText(RateResolution(dpi))) +
               ",\"rating_code\":" + JsonString(PrintQualityCode(RateResolution(dpi))) +
               ",\"cm\":" + JsonPair(size.cmH, size.cmV) + ",\"in\":" + JsonPair(size.inH, size.inV) + "}";
        first = false;
    }
    return out + "]}\n";
}

}  // namespace pixmetra::cli
