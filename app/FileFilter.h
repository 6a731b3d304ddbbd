// The open-file dialog's filter, written as "name|patterns|name|patterns||".
#pragma once

#include <string>
#include <vector>

namespace pixmetra {

struct FilterEntry {
    std::string name;                   // shown as it stands
    std::vector<std::string> patterns;  // "*.jpg", ...
};

std::vector<FilterEntry> ParseFileFilter(const std::string& filter);

// The entry's patterns as this platform's file dialog matches them. "*.*"
// means every file, as on Windows, where here it would need a dot in the name.
std::vector<std::string> DialogPatterns(const FilterEntry& entry);

}  // namespace pixmetra
