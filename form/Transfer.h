// The transfer table between the calculator record and the form's controls,
// and the two walks over it: reading (parse, range check, stop at the first
// failing field) and writing.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/InputRules.h"
#include "form/ControlAccess.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

enum class TransferKind {
    ControlBinding,  // the picture control's step; moves no value
    CheckBox,
    RadioGroup,
    Text,
    ComboText,
    Real,
    Integer,
};

struct TransferEntry {
    int controlId;
    TransferKind kind;
    int CalculatorRecord::*intField;
    double CalculatorRecord::*realField;
    std::string CalculatorRecord::*textField;
    double minValue;
    double maxValue;
    std::array<int, 3> radioIds;
};

inline constexpr std::size_t kTransferSteps = 25;
const std::array<TransferEntry, kTransferSteps>& TransferTable();

struct TransferFailure {
    int controlId = 0;
    std::string prompt;  // the text the user is shown
};

// Reads the controls into the record along the table. At the first field
// that fails it stops: a text that does not parse leaves its field as it
// was, a value outside its range is stored before the failure is reported.
std::optional<TransferFailure> ReadRecord(CalculatorRecord& record, ControlAccess& controls);

// Writes the record into the controls along the table.
void WriteRecord(const CalculatorRecord& record, ControlAccess& controls);

// The combo box write: first entry beginning with the text, ignoring case.
int FindComboEntry(const std::vector<std::string>& entries, const std::string& text);

// "%1"/"%2" filled with the range of an entry.
std::string RangePrompt(const TransferEntry& entry);

}  // namespace pixmetra
