/*
 * Keeps the list of standard papers and finds one by its typed name. The list is built on the
 * first call and never changes afterwards, so pointers handed out by the lookup stay valid. Names
 * are compared in lower case on both sides, while titles play no part in the search.
 */
#include "calculator/PaperPresets.h"

#include "calculator/NumberText.h"

#include <cctype>

namespace pixmetra {

// The roll width accounts for one printed side, not always the first: foto-10x15 comes from a 4
// inch roll, 10.16 cm, listed as 10.2 wide, while foto-15x20 comes from an 8 inch roll, 20.32 cm,
// listed as 20.3 high.
const std::vector<PaperPreset>& PaperPresets()
{
    using G = PaperGroup;
    // Lab sizes as one large lab publishes them; where it publishes none, the
    // roll width with the nominal length, as its 15 x 20 is cut.
    static const std::vector<PaperPreset> presets = {
        // Passport photos are cut from a lab print, so they keep their nominal size.
        {"pass-35x45", G::Photo, "Passbild 35 x 45 mm", 3.5, 4.5, 0},
        {"foto-9x13", G::Photo, "Foto 9 x 13", 8.9, 12.7, 3.5},
        {"foto-10x15", G::Photo, "Foto 10 x 15", 10.2, 15.2, 4},
        {"foto-13x18", G::Photo, "Foto 13 x 18", 12.7, 17.8, 5},
        {"foto-15x20", G::Photo, "Foto 15 x 20", 15.0, 20.3, 8},
        {"foto-20x30", G::Photo, "Foto 20 x 30", 20.3, 30.5, 8},
        {"foto-30x40", G::Photo, "Foto 30 x 40", 30.5, 40.6, 12},
        {"foto-30x45", G::Photo, "Foto 30 x 45", 30.5, 45.8, 12},
        {"foto-40x60", G::Photo, "Foto 40 x 60", 40.6, 60.9, 16},
        {"foto-50x70", G::Photo, "Foto 50 x 70", 50.8, 70.0, 20},
        {"foto-50x75", G::Photo, "Foto 50 x 75", 50.8, 76.2, 20},
        {"foto-60x90", G::Photo, "Foto 60 x 90", 61.0, 90.0, 24},
        {"2x2in", G::Inch, "Passbild 2 x 2 Zoll", 5.08, 5.08, 0},
        {"4x6in", G::Inch, "4 x 6 Zoll", 10.16, 15.24, 0},
        {"5x7in", G::Inch, "5 x 7 Zoll", 12.7, 17.78, 0},
        {"8x10in", G::Inch, "8 x 10 Zoll", 20.32, 25.4, 0},
        {"Letter", G::Inch, "US Letter", 21.59, 27.94, 0},
        {"8x12in", G::Inch, "8 x 12 Zoll", 20.32, 30.48, 0},
        {"11x14in", G::Inch, "11 x 14 Zoll", 27.94, 35.56, 0},
        {"foto-10x10", G::Square, "Quadrat 10 x 10", 10.2, 10.2, 4},
        {"foto-20x20", G::Square, "Quadrat 20 x 20", 20.3, 20.3, 8},
        {"foto-30x30", G::Square, "Quadrat 30 x 30", 30.5, 30.5, 12},
        {"foto-10x30", G::Panorama, "Panorama 10 x 30", 10.2, 30.5, 4},
        {"foto-20x60", G::Panorama, "Panorama 20 x 60", 20.3, 60.9, 8},
        {"A6", G::Iso, "ISO A6", 10.5, 14.8, 0},
        {"A5", G::Iso, "ISO A5", 14.8, 21.0, 0},
        {"A4", G::Iso, "ISO A4", 21.0, 29.7, 0},
        {"A3", G::Iso, "ISO A3", 29.7, 42.0, 0},
        {"A2", G::Iso, "ISO A2", 42.0, 59.4, 0},
        {"A1", G::Iso, "ISO A1", 59.4, 84.1, 0},
    };
    return presets;
}

namespace {

std::string Folded(std::string_view text)
{
    std::string folded;
    // tolower is undefined for negative values other than EOF, so each char passes through
    // unsigned char first.
    for (const char c : text)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

const PaperPreset* FindPaperPreset(std::string_view name)
{
    std::string wanted = Folded(name);
    // Tested after folding, so US-LETTER arrives as us-letter; the replacement is lower case
    // because the preset's name is folded before the comparison.
    if (wanted == "us-letter" || wanted == "us letter")
        wanted = "letter";
    for (const PaperPreset& preset : PaperPresets()) {
        if (Folded(preset.name) == wanted)
            return &preset;
    }
    return nullptr;
}

const char* PaperGroupTitle(PaperGroup group)
{
    switch (group) {
    case PaperGroup::Photo: return "Foto";
    case PaperGroup::Inch: return "Zoll";
    case PaperGroup::Square: return "Quadrat";
    case PaperGroup::Panorama: return "Panorama";
    case PaperGroup::Iso: return "ISO";
    }
    // Reached only by a value outside the enumerators; with no default label above, a compiler can
    // warn about a group left out.
    return "";
}

std::string PaperSideText(double cm)
{
    // Fifteen significant digits hide the binary remainder: 10.2 stays 10.2, where seventeen would
    // show 10.199999999999999.
    return FormatGeneral15(cm);
}

}  // namespace pixmetra
