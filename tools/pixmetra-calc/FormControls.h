// The form as the command line stands it in: the transfer rules read and
// write a map of texts and ticks (MapControlAccess) in place of the controls.
#pragma once

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/ControlAccess.h"
#include "calculator/Transfer.h"

#include <optional>
#include <string>
#include <utility>

namespace pixmetra::cli {

class CommandLineForm : public CalculatorForm {
public:
    CommandLineForm(CalculatorRecord& record, ControlAccess& controls) : m_record(record), m_controls(controls) {}

    std::optional<std::string> message;
    // The first read of the controls that failed; the calculation carries on
    // as the window's does, and its caller reports this instead.
    std::optional<TransferFailure> readFailure;
    // A picture's own pixels: they count as they are. The form's range is
    // for typed values; a stitched panorama has more than 20000 on a side.
    std::optional<std::pair<int, int>> picturePixels;

    void UpdateData(bool save) override;
    void EnableControl(int /*id*/, bool /*enable*/) override {}
    void ShowMessage(const std::string& text, const std::string& /*caption*/) override { message = text; }
    void LayoutPreview() override {}

private:
    CalculatorRecord& m_record;
    ControlAccess& m_controls;
};

}  // namespace pixmetra::cli
