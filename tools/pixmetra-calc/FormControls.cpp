/*
 * Stands in for the window's data exchange: saving reads the controls into the record, not saving
 * writes the record back to them. The first failed read is kept and later ones do not replace it.
 */
#include "tools/pixmetra-calc/FormControls.h"

#include "res/ControlIds.h"

#include <utility>

namespace pixmetra::cli {

void CommandLineForm::UpdateData(bool save)
{
    if (!save) {
        WriteRecord(m_record, m_controls);
        return;
    }
    if (!picturePixels) {
        std::optional<TransferFailure> failure = ReadRecord(m_record, m_controls);
        if (failure && !readFailure)
            readFailure = std::move(failure);
        return;
    }
    // The pixel fields read as nothing the range refuses, then hold the picture's pixels.
    const std::string h = m_controls.GetText(res::IDC_PIXELS_H);
    const std::string v = m_controls.GetText(res::IDC_PIXELS_V);
    m_controls.SetText(res::IDC_PIXELS_H, "0");
    m_controls.SetText(res::IDC_PIXELS_V, "0");
    std::optional<TransferFailure> failure = ReadRecord(m_record, m_controls);
    // The picture's texts return to the controls, and its size goes straight into the record, over
    // the zeros just read.
    m_controls.SetText(res::IDC_PIXELS_H, h);
    m_controls.SetText(res::IDC_PIXELS_V, v);
    m_record.m_nPixelsH = picturePixels->first;
    m_record.m_nPixelsV = picturePixels->second;
    if (failure && !readFailure)
        readFailure = std::move(failure);
}

}  // namespace pixmetra::cli
