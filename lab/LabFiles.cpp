/*
 * Makes the names of lab files and the CSV text that lists them. A name is a stem and a paper
 * label joined by an underscore, numbered until it differs from those the same LabFileNames object
 * gave out before. The disk is not looked at, so files already in a folder are not noticed.
 */
#include "lab/LabFiles.h"

#include "calculator/NumberText.h"

#include <cctype>

namespace pixmetra {
namespace {

constexpr const char* kLineEnd = "\r\n";  // as the print check's list, for spreadsheets

std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::string Field(std::string_view text)
{
    // Only a comma, a quote or a line break forces quotes; inner quotes are then doubled, so a"b
    // is written as "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string LabPaperLabel(std::string_view presetName, double widthCm, double heightCm)
{
    if (!presetName.empty())
        return std::string(presetName);
    return FormatGeneral15(widthCm) + "x" + FormatGeneral15(heightCm) + "cm";
}

std::string PictureStem(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last ending goes: scans/b.tar.gz gives b.tar.
    const std::size_t dot = name.find_last_of('.');
    // A name that is all ending (".jpg") keeps it.
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string LabFileNames::Next(std::string_view stem, std::string_view paperLabel)
{
    const std::string base = std::string(stem) + "_" + std::string(paperLabel);
    std::string name = base + kLabFileSuffix;
    // The plain name counts as the first, so numbering starts at 2: a third picture of one name
    // finds the plain name and _2 taken and gets _3.
    for (int n = 2; m_taken.count(Folded(name)) != 0; ++n)
        name = base + "_" + std::to_string(n) + kLabFileSuffix;
    m_taken.insert(Folded(name));
    return name;
}

std::string LabOrderList(const std::vector<LabOrderRow>& rows)
{
    std::string list = std::string("file,paper,copies,pixels,dpi,rating") + kLineEnd;
    for (const LabOrderRow& row : rows) {
        list += Field(row.file) + "," + Field(row.paper) + "," + std::to_string(row.copies) + "," +
                std::to_string(row.width) + "x" + std::to_string(row.height) + "," + std::to_string(row.dpi) + "," +
                PrintQualityText(row.rating) + kLineEnd;
    }
    return list;
}

}  // namespace pixmetra
