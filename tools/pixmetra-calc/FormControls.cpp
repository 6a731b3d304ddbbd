#include "tools/pixmetra-calc/FormControls.h"

#include "calculator/Texts.h"
#include "calculator/Transfer.h"

namespace pixmetra::cli {

std::string ArgumentControls::GetText(int id) const
{
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

bool ArgumentControls::IsChecked(int id) const
{
    const auto it = checks_.find(id);
    return it != checks_.end() && it->second;
}

std::vector<std::string> ArgumentControls::ComboEntries(int /*id*/) const
{
    // The window's list is sorted.
    return {kModeDpiAndPaper, kModePaperAndPixels, kModePixelsAndDpi};
}

void ArgumentControls::SelectComboEntry(int id, int index)
{
    const std::vector<std::string> entries = ComboEntries(id);
    texts_[id] = index >= 0 ? entries[static_cast<std::size_t>(index)] : std::string();
}

void CommandLineForm::UpdateData(bool save)
{
    if (save) {
        ReadRecord(record_, controls_);
    } else {
        WriteRecord(record_, controls_);
    }
}

}  // namespace pixmetra::cli
