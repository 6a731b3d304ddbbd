/*
 * Holds the table of the three modes and finds the entry that a text or a CalcMode names. Beside
 * that it tests the record's working values for the first input pair that stops a mode. Both
 * lookups hand out entries of the one static table, which stay valid until the program ends.
 */
#include "calculator/Modes.h"

#include "res/ControlIds.h"

namespace pixmetra {

using namespace res;

const std::array<ModeEntry, 3>& ModeTable()
{
    // Each entry's two control lists share no id and together name the same 23 controls; to keep
    // that, a new control needs a place in one list of every entry.
    static const std::array<ModeEntry, 3> table = {{
        {CalcMode::PaperAndPixels,
         kModePaperAndPixels,
         "paper-pixels",
         "Papiergröße und Pixel",
         {IDC_IMAGE_PATH, IDC_CHOOSE_IMAGE, IDC_PIXELS_H, IDC_PIXELS_H_UNIT, IDC_PIXELS_V, IDC_PIXELS_V_UNIT,
          IDC_PAPER_H, IDC_PAPER_H_UNIT, IDC_PAPER_V, IDC_PAPER_V_UNIT, IDC_CCD_GROUP, IDC_CCD_NONE, IDC_CCD_BAYER,
          IDC_CCD_FOVEON, IDC_OPTIONS_GROUP, IDC_KEEP_ASPECT, IDC_ACCEPT_BORDERS, IDC_MAX_SIZE, IDC_CALCULATE},
         {IDC_DPI_H, IDC_DPI_H_UNIT, IDC_DPI_V, IDC_DPI_V_UNIT}},
        {CalcMode::PixelsAndDpi,
         kModePixelsAndDpi,
         "pixels-dpi",
         nullptr,
         {IDC_IMAGE_PATH, IDC_CHOOSE_IMAGE, IDC_PIXELS_H, IDC_PIXELS_H_UNIT, IDC_PIXELS_V, IDC_PIXELS_V_UNIT, IDC_DPI_H,
          IDC_DPI_H_UNIT, IDC_DPI_V, IDC_DPI_V_UNIT, IDC_CCD_GROUP, IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON,
          IDC_CALCULATE},
         {IDC_OPTIONS_GROUP, IDC_KEEP_ASPECT, IDC_ACCEPT_BORDERS, IDC_MAX_SIZE, IDC_PAPER_H, IDC_PAPER_H_UNIT,
          IDC_PAPER_V, IDC_PAPER_V_UNIT}},
        {CalcMode::DpiAndPaper,
         kModeDpiAndPaper,
         "dpi-paper",
         "DPI und Papiergröße",
         {IDC_PAPER_H, IDC_PAPER_H_UNIT, IDC_PAPER_V, IDC_PAPER_V_UNIT, IDC_DPI_H, IDC_DPI_H_UNIT, IDC_DPI_V,
          IDC_DPI_V_UNIT, IDC_CCD_GROUP, IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON, IDC_CALCULATE},
         {IDC_IMAGE_PATH, IDC_CHOOSE_IMAGE, IDC_PIXELS_H, IDC_PIXELS_H_UNIT, IDC_PIXELS_V, IDC_PIXELS_V_UNIT,
          IDC_OPTIONS_GROUP, IDC_KEEP_ASPECT, IDC_ACCEPT_BORDERS, IDC_MAX_SIZE}},
    }};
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
    // With both pairs at 0 the earlier need is reported: PixelsAndDpi with nothing filled in
    // returns Pixels.
    for (const ModeInput input : ModeNeeds(mode)) {
        bool missing = false;
        switch (input) {
        // The paper is judged by the image sides, which CopyInputsToWorkingValues fills from the
        // paper inputs; one side at 0 is enough.
        case ModeInput::Paper: missing = r.m_dCalcImageH == 0.0 || r.m_dCalcImageV == 0.0; break;
        case ModeInput::Pixels: missing = r.m_nCalcPixelsH == 0 || r.m_nCalcPixelsV == 0; break;
        case ModeInput::Dpi: missing = r.m_nCalcDpiH == 0 || r.m_nCalcDpiV == 0; break;
        }
        if (missing)
            return input;
    }
    return std::nullopt;
}

const ModeEntry& ModeOf(CalcMode mode)
{
    for (const ModeEntry& entry : ModeTable()) {
        if (entry.mode == mode)
            return entry;
    }
    // CalcMode::None has no entry and gets the first one, PaperAndPixels, so the table's order
    // matters here.
    return ModeTable()[0];
}

}  // namespace pixmetra
