// The form's controls as the transfer rules see them: found by control id,
// read and written as texts and ticks. The Qt window implements it over its
// widgets, MapControlAccess over maps for the tests and the command-line
// calculator.
#pragma once

#include <string>
#include <vector>

namespace pixmetra {

class ControlAccess {
public:
    virtual ~ControlAccess() = default;

    // Text of an edit, a static, a button or the edit field of a combo box (UTF-8).
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, const std::string& text) = 0;

    // Check boxes and radio buttons. Clearing every button of a radio group
    // must be possible.
    virtual bool IsChecked(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // The list of a combo box in the order it shows, and selecting one entry
    // of it (which also puts the entry's text into the edit field).
    virtual std::vector<std::string> ComboEntries(int id) const = 0;
    virtual void SelectComboEntry(int id, int index) = 0;

    // The picture control's step of every transfer. The window creates the
    // picture control when it builds the dialog, so nothing is left to do.
    virtual void BindControl(int /*id*/) {}
};

}  // namespace pixmetra
