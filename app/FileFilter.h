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

// The entry's patterns as the file dialog matches them: "*.*" becomes "*",
// so that it takes every file, also one without a dot in its name.
std::vector<std::string> DialogPatterns(const FilterEntry& entry);

}  // namespace pixmetra
