// The names of a lab export's files and the order list written beside
// them, so the order can be checked before it is uploaded.
#pragma once

#include "calculator/QualityRating.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pixmetra {

inline constexpr const char* kLabOrderListName = "auftrag.csv";
inline constexpr const char* kLabFileSuffix = ".jpg";

// What the file name says of the paper: the preset's name, or a typed size
// in centimetres as "12.5x17.5cm".
std::string LabPaperLabel(std::string_view presetName, double widthCm, double heightCm);

// The picture's file name without folder and without its last ending.
std::string PictureStem(std::string_view path);

// NAME_PAPIER.jpg, then NAME_PAPIER_2.jpg, _3 ... for further copies and for
// pictures of one name from different folders. Names differing only in case
// clash too: many upload folders and memory cards do not tell them apart.
class LabFileNames {
public:
    std::string Next(std::string_view stem, std::string_view paperLabel);

private:
    std::set<std::string> m_taken;  // case folded
};

struct LabOrderRow {
    std::string file;   // the name in the folder
    std::string paper;  // the paper label
    int copies = 1;     // prints the lab makes of this file
    int width = 0;      // pixels
    int height = 0;
    int dpi = 0;  // the resolution the file is made for and stores
    PrintQuality rating = PrintQuality::Weak;
};

// auftrag.csv: a header and one line per file, fields quoted where needed.
std::string LabOrderList(const std::vector<LabOrderRow>& rows);

}  // namespace pixmetra
