// The form's controls and the form itself as the command line stands them
// in: a map of texts and ticks that the transfer rules read and write.
#pragma once

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/ControlAccess.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixmetra::cli {

class ArgumentControls : public ControlAccess {
public:
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override { texts_[id] = text; }
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override { checks_[id] = checked; }
    std::vector<std::string> ComboEntries(int id) const override;
    void SelectComboEntry(int id, int index) override;

private:
    std::map<int, std::string> texts_;
    std::map<int, bool> checks_;
};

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
