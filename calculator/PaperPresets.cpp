#include "calculator/PaperPresets.h"

#include <cctype>
#include <string>

namespace pixmetra {

const std::vector<PaperPreset>& PaperPresets()
{
    static const std::vector<PaperPreset> presets = {
        {"9x13", "Foto 9 x 13 cm", "9", "13", 9.0, 13.0},     {"10x15", "Foto 10 x 15 cm", "10", "15", 10.0, 15.0},
        {"A6", "ISO A6", "10.5", "14.8", 10.5, 14.8},         {"13x18", "Foto 13 x 18 cm", "13", "18", 13.0, 18.0},
        {"15x20", "Foto 15 x 20 cm", "15", "20", 15.0, 20.0}, {"A5", "ISO A5", "14.8", "21", 14.8, 21.0},
        {"20x30", "Foto 20 x 30 cm", "20", "30", 20.0, 30.0}, {"Letter", "US Letter", "21.59", "27.94", 21.59, 27.94},
        {"A4", "ISO A4", "21", "29.7", 21.0, 29.7},           {"30x40", "Foto 30 x 40 cm", "30", "40", 30.0, 40.0},
        {"A3", "ISO A3", "29.7", "42", 29.7, 42.0},           {"30x45", "Foto 30 x 45 cm", "30", "45", 30.0, 45.0},
        {"40x60", "Foto 40 x 60 cm", "40", "60", 40.0, 60.0}, {"A2", "ISO A2", "42", "59.4", 42.0, 59.4},
    };
    return presets;
}

namespace {

std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

const PaperPreset* FindPaperPreset(std::string_view name)
{
    std::string wanted = Folded(name);
    if (wanted == "us-letter" || wanted == "us letter")
        wanted = "letter";
    for (const PaperPreset& preset : PaperPresets()) {
        if (Folded(preset.name) == wanted)
            return &preset;
    }
    return nullptr;
}

}  // namespace pixmetra
