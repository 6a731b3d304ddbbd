/*
 * Flattens the format table into the lists shown to users, keeping the table's row order and,
 * within a row, the order of its entries.
 */
#include "picture/formats/FormatLists.h"

#include "picture/formats/FormatTable.h"

namespace pixmetra {

std::string FormatNamesText()
{
    const std::vector<PictureFormat>& table = FormatTable();
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The last name is joined by " oder ", earlier ones by commas: three rows read "A, B oder
        // C", a single row just "A".
        if (i > 0)
            text += i + 1 == table.size() ? " oder " : ", ";
        text += table[i].listedAs;
    }
    return text;
}

std::vector<std::string> PicturePatterns()
{
    std::vector<std::string> patterns;
    for (const PictureFormat& row : FormatTable()) {
        for (const std::string& ending : row.endings)
            patterns.push_back("*." + ending);
    }
    return patterns;
}

std::vector<std::string> PictureMimeTypes()
{
    std::vector<std::string> types;
    for (const PictureFormat& row : FormatTable())
        types.insert(types.end(), row.mimeTypes.begin(), row.mimeTypes.end());
    return types;
}

}  // namespace pixmetra
