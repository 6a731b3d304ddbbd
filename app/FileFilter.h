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

}  // namespace pixmetra
