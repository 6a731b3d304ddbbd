// The form's controls kept in maps: for the command-line calculator and the
// tests, which run the transfer rules without a window.
#pragma once

#include "form/ControlAccess.h"

#include <map>
#include <string>
#include <vector>

namespace pixmetra {

class MapControlAccess : public ControlAccess {
public:
    // A control never set reads as the empty text and unticked.
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    // The mode box's list, sorted as the window shows it.
    std::vector<std::string> comboEntries;
    // The selected entry of the mode box; -1 when none, also after its text
    // was set directly.
    int comboSelection = -1;

    // What the transfer walks did, in order, so that a test can check the
    // table's order: every write and binding, every read and binding, and
    // the bindings alone.
    std::vector<int> touched;
    mutable std::vector<int> queried;
    std::vector<int> bound;

    MapControlAccess();

    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    std::vector<std::string> ComboEntries(int id) const override;
    void SelectComboEntry(int id, int index) override;
    void BindControl(int id) override;
};

}  // namespace pixmetra
