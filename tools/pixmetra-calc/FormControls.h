// The form as the command line stands it in: the transfer rules read and
// write a map of texts and ticks (MapControlAccess) in place of the controls.
#pragma once

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/ControlAccess.h"

#include <optional>
#include <string>

namespace pixmetra::cli {

class CommandLineForm : public CalculatorForm {
public:
    CommandLineForm(CalculatorRecord& record, ControlAccess& controls) : record_(record), controls_(controls) {}

    std::optional<std::string> message;

    void UpdateData(bool save) override;
    void EnableControl(int /*id*/, bool /*enable*/) override {}
    void ShowMessage(const std::string& text, const std::string& /*caption*/) override { message = text; }
    void LayoutPreview() override {}

private:
    CalculatorRecord& record_;
    ControlAccess& controls_;
};

}  // namespace pixmetra::cli
