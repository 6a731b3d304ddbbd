// Standard papers a photographer names instead of typing their sizes. Each
// holds the paper as it is really printed: photo labs cut their prints from
// rolls an inch number wide, so "10 x 15" comes out 10.2 x 15.2 cm. Each is
// kept upright (width at most height); the fit turns it to the picture when
// asked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pixmetra {

enum class PaperGroup { Photo, Inch, Square, Panorama, Iso };

struct PaperPreset {
    const char* name;  // what is typed: "foto-10x15", "8x10in", "A4", "Letter"
    PaperGroup group;
    const char* title;  // what is shown: "Foto 10 x 15", "8 x 10 Zoll", "ISO A4"
    double widthCm;     // the paper as printed
    double heightCm;
    double rollInches;  // lab prints: the width of the roll one side is cut from; 0 for the others
};

// By group in the order of PaperGroup, smallest paper first within a group.
const std::vector<PaperPreset>& PaperPresets();

// By name, ignoring case; "US-Letter" and "US Letter" also name Letter. Null when unknown.
const PaperPreset* FindPaperPreset(std::string_view name);

// "Foto", "Zoll", "Quadrat", "Panorama", "ISO"
const char* PaperGroupTitle(PaperGroup group);

// A side as a paper field takes it: "10.2", "21".
std::string PaperSideText(double cm);

// The paper's area, by which presets of different groups compare.
inline double PaperArea(const PaperPreset& preset)
{
    return preset.widthCm * preset.heightCm;
}

}  // namespace pixmetra
