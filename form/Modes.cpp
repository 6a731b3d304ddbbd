/*
 * Looks modes up in one fixed table and checks whether a mode's inputs are present. Text from the
 * form becomes a mode through FindMode, and ModeFromText turns a failed search into
 * CalcMode::None. FirstMissingInput does not use the table and judges the record's working values.
 */
#include "form/Modes.h"

namespace pixmetra {

const std::vector<ModeEntry>& ModeTable()
{
    static const std::vector<ModeEntry> table = {
        {CalcMode::PaperAndPixels, res::kModePaperAndPixels, "paper-pixels", "Papiergröße und Pixel"},
        {CalcMode::PixelsAndDpi, res::kModePixelsAndDpi, "pixels-dpi", nullptr},
        {CalcMode::DpiAndPaper, res::kModeDpiAndPaper, "dpi-paper", "DPI und Papiergröße"},
    };
    return table;
}

const ModeEntry* FindMode(const std::string& text)
{
    for (const ModeEntry& entry : ModeTable()) {
        if (text == entry.text)
            return &entry;
    }
    return nullptr;
}

std::optional<ModeInput> FirstMissingInput(const CalculatorRecord& r, CalcMode mode)
{
    // The order of ModeNeeds decides which gap is reported when there are several. One zero side
    // is enough: 4000 x 0 pixels count as missing.
    for (const ModeInput input : ModeNeeds(mode)) {
        bool missing = false;
        switch (input) {
        case ModeInput::Paper: missing = r.m_dCalcImageH == 0.0 || r.m_dCalcImageV == 0.0; break;
        case ModeInput::Pixels: missing = r.m_nCalcPixelsH == 0 || r.m_nCalcPixelsV == 0; break;
        case ModeInput::Dpi: missing = r.m_nCalcDpiH == 0 || r.m_nCalcDpiV == 0; break;
        }
        if (missing)
            return input;
    }
    return std::nullopt;
}

CalcMode ModeFromText(const std::string& text)
{
    const ModeEntry* entry = FindMode(text);
    return entry != nullptr ? entry->mode : CalcMode::None;
}

const ModeEntry& ModeOf(CalcMode mode)
{
    for (const ModeEntry& entry : ModeTable()) {
        if (entry.mode == mode)
            return entry;
    }
    // CalcMode::None has no row and would get the first one, PaperAndPixels.
    return ModeTable()[0];
}

}  // namespace pixmetra
