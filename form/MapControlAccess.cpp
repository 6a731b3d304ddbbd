/*
 * Stands in for a window by keeping texts, ticks and the mode box's selection in memory. Reads and
 * writes also append the control id to logs, which keep repeated ids and grow until the caller
 * clears them.
 */
#include "form/MapControlAccess.h"

#include "res/ControlIds.h"
#include "res/ModeTexts.h"

#include <algorithm>

namespace pixmetra {

MapControlAccess::MapControlAccess() : comboEntries(res::kModeTexts.begin(), res::kModeTexts.end())
{
    std::sort(comboEntries.begin(), comboEntries.end());
}

std::string MapControlAccess::GetText(int id) const
{
    queried.push_back(id);
    const auto it = texts.find(id);
    // Looks up with find, so reading an unknown control adds no entry to the map.
    return it == texts.end() ? std::string() : it->second;
}

void MapControlAccess::SetText(int id, const std::string& text)
{
    touched.push_back(id);
    texts[id] = text;
    if (id == res::IDC_MODE)
        comboSelection = -1;
}

bool MapControlAccess::IsChecked(int id) const
{
    queried.push_back(id);
    const auto it = checks.find(id);
    return it != checks.end() && it->second;
}

void MapControlAccess::SetChecked(int id, bool checked)
{
    touched.push_back(id);
    checks[id] = checked;
}

std::vector<std::string> MapControlAccess::ComboEntries(int /*id*/) const
{
    return comboEntries;
}

void MapControlAccess::SelectComboEntry(int id, int index)
{
    touched.push_back(id);
    comboSelection = index;
    // Written straight into the map, because SetText would reset the selection of the mode box to
    // -1.
    texts[id] = index >= 0 ? comboEntries[static_cast<std::size_t>(index)] : std::string();
}

void MapControlAccess::BindControl(int id)
{
    touched.push_back(id);
    queried.push_back(id);
    bound.push_back(id);
}

}  // namespace pixmetra
