// The known-data modes: per mode its text on the form (from res/) and its
// names on the command line. Every list of modes is read from this table;
// what a mode computes and needs is calculator/Plan.h, which controls "OK"
// enables follows from that (form/ModeControls.h).
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/Plan.h"
#include "res/ModeTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

using res::kModeDpiAndPaper;
using res::kModePaperAndPixels;
using res::kModePixelsAndDpi;

struct ModeEntry {
    CalcMode mode;
    const char* text;         // the mode box's text
    const char* commandName;  // pixmetra-calc --mode paper-pixels
    const char* sharpSText;   // the text with "ß", taken on the command line; nullptr when none
};

// In the order the mode box receives them (res::kModeTexts).
const std::vector<ModeEntry>& ModeTable();

// The entry whose text is exactly this one, or nullptr.
const ModeEntry* FindMode(const std::string& text);
// Whole-text, case-sensitive match against the texts of the table.
CalcMode ModeFromText(const std::string& text);
// One of the three modes, never CalcMode::None.
const ModeEntry& ModeOf(CalcMode mode);

// The first input the mode needs with a side of 0 in the working values
// (paper as m_dCalcImage..., pixels and dpi as m_nCalc...), or nothing.
std::optional<ModeInput> FirstMissingInput(const CalculatorRecord& record, CalcMode mode);

}  // namespace pixmetra
