// Standard papers a photographer names instead of typing their sizes: ISO A6
// to A2, the usual photo sizes in cm and US Letter. Each is kept upright
// (width below height); the fit turns it to the picture when asked.
#pragma once

#include <string_view>
#include <vector>

namespace pixmetra {

struct PaperPreset {
    const char* name;         // what is typed or chosen: "A4", "10x15", "Letter"
    const char* description;  // "ISO A4", "Foto 10 x 15 cm", "US Letter"
    const char* widthText;    // the paper width as typed into a paper field
    const char* heightText;
    double widthCm;  // the same values as numbers
    double heightCm;
};

// Smallest paper first.
const std::vector<PaperPreset>& PaperPresets();

// By name, ignoring case; "US-Letter" and "US Letter" also name Letter. Null when unknown.
const PaperPreset* FindPaperPreset(std::string_view name);

}  // namespace pixmetra
