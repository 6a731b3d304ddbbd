// The texts of the three known-data modes, as the mode box of the main
// dialog lists them and as the form compares them (whole, case-sensitive).
// Resources, so that the dialog template can list them; form/Modes.h
// says what each mode is.
#pragma once

#include <array>

namespace pixmetra::res {

inline constexpr const char* kModePaperAndPixels = "Papiergrösse und Pixel";
inline constexpr const char* kModePixelsAndDpi = "Pixel und DPI";
inline constexpr const char* kModeDpiAndPaper = "DPI und Papiergrösse";

// In the order the mode box receives them.
inline constexpr std::array<const char*, 3> kModeTexts = {kModePaperAndPixels, kModePixelsAndDpi, kModeDpiAndPaper};

}  // namespace pixmetra::res
