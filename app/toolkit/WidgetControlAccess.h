// The form's controls, found by id in a built dialog, read and written as
// the transfer rules need them. An unknown id reads as empty and unticked,
// and writing to it does nothing.
#pragma once

#include "app/toolkit/DialogBuilder.h"
#include "form/ControlAccess.h"

#include <map>
#include <string>

namespace pixmetra {

class WidgetControlAccess : public ControlAccess {
public:
    explicit WidgetControlAccess(BuiltDialog dialog);

    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;

    bool IsChecked(int id) const override;
    // Unticking the checked radio button of a group leaves none checked.
    void SetChecked(int id, bool checked) override;

    std::vector<std::string> ComboEntries(int id) const override;
    // index -1 selects nothing and empties the edit field.
    void SelectComboEntry(int id, int index) override;

private:
    BuiltDialog m_dialog;
    // What each control was last given: a file name that is not valid UTF-8
    // shows with replacement characters, and reads back as its own bytes
    // while the control's text is unchanged.
    std::map<int, std::string> m_written;
};

}  // namespace pixmetra
