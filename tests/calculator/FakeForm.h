// Stand-ins for the window: controls kept in maps, and a form that logs what
// the calculation asks of it.
#pragma once

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/ControlAccess.h"
#include "calculator/ControlIds.h"
#include "calculator/Transfer.h"

#include <map>
#include <string>
#include <vector>

namespace pixmetra::test {

// Keeps the state by control id and logs the accesses, so a test can check the order of a walk as
// well as its values. An id that was not set reads as empty text or unchecked.
class FakeControls : public ControlAccess {
public:
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    // The order matters: SelectComboEntry takes an index into this list and copies the text from
    // it.
    std::vector<std::string> comboEntries{"DPI und Papiergrösse", "Papiergrösse und Pixel", "Pixel und DPI"};
    int comboSelection = -1;
    // Every control the write walk and the binding step touch, in order.
    std::vector<int> touched;
    std::vector<int> bound;
    // Every control the read walk asks about, in order.
    mutable std::vector<int> queried;

    std::string GetText(int id) const override
    {
        queried.push_back(id);
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(int id, const std::string& text) override
    {
        // Setting the mode text drops the selection, so a selection that should last has to be
        // made after the text.
        touched.push_back(id);
        texts[id] = text;
        if (id == IDC_MODE)
            comboSelection = -1;
    }
    bool IsChecked(int id) const override
    {
        queried.push_back(id);
        const auto it = checks.find(id);
        return it != checks.end() && it->second;
    }
    void SetChecked(int id, bool checked) override
    {
        touched.push_back(id);
        checks[id] = checked;
    }
    // The same list for each id, and the call is not logged.
    std::vector<std::string> ComboEntries(int /*id*/) const override { return comboEntries; }
    void SelectComboEntry(int id, int index) override
    {
        touched.push_back(id);
        comboSelection = index;
        // A negative index empties the text; any other must be below the number of entries.
        texts[id] = index >= 0 ? comboEntries[static_cast<std::size_t>(index)] : std::string();
    }
    void BindControl(int id) override
    {
        // Logged in both lists, so the place of the binding shows in a read walk and in a write
        // walk.
        touched.push_back(id);
        queried.push_back(id);
        bound.push_back(id);
    }
};

// A form over FakeControls that logs every call as a short line.
class RecordingForm : public CalculatorForm {
public:
    // The form keeps a reference, so the record must outlive it. Without transfer UpdateData
    // leaves the record as the test filled it.
    explicit RecordingForm(CalculatorRecord& record, bool transfer = false) : record_(record), transfer_(transfer) {}

    FakeControls controls;
    std::vector<std::string> log;
    std::vector<int> enabled;

    void UpdateData(bool save) override
    {
        // Logged before the transfer check, so the order of calls can be tested in either setting.
        log.push_back(save ? "read" : "write");
        if (!transfer_)
            return;
        if (save) {
            ReadRecord(record_, controls);
        } else {
            WriteRecord(record_, controls);
        }
    }
    void EnableControl(int id, bool enable) override
    {
        log.push_back(std::string(enable ? "enable " : "disable ") + std::to_string(id));
        // Gathers only the controls switched on; the log has both kinds.
        if (enable)
            enabled.push_back(id);
    }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        log.push_back("message " + caption + ": " + text);
    }
    void LayoutPreview() override { log.push_back("layout"); }

private:
    CalculatorRecord& record_;
    bool transfer_;
};

// Returned by value, so each test changes a record of its own.
inline CalculatorRecord StartedRecord()
{
    CalculatorRecord r;
    ApplyStartupDefaults(r);
    return r;
}

}  // namespace pixmetra::test
