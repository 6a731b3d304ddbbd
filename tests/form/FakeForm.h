// A stand-in for the window: a form that logs what the calculation asks of
// it, over controls kept in maps.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "form/MapControlAccess.h"
#include "form/OnCalculate.h"
#include "form/Transfer.h"

#include <string>
#include <vector>

namespace pixmetra::test {

// A form over map-backed controls that logs every call as a short line.
class RecordingForm : public CalculatorForm {
public:
    explicit RecordingForm(CalculatorRecord& record, bool transfer = false) : record_(record), transfer_(transfer) {}

    MapControlAccess controls;
    std::vector<std::string> log;
    std::vector<int> enabled;

    void UpdateData(bool save) override
    {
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

inline CalculatorRecord StartedRecord()
{
    CalculatorRecord r;
    ApplyStartupDefaults(r);
    return r;
}

}  // namespace pixmetra::test
