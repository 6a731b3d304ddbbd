/*
 * Turns a filter string into named entries of patterns, and an entry's patterns into those the
 * file dialog matches. ParseFileFilter cuts at "|" into name and pattern pairs, then cuts each
 * pattern part at ";".
 */
#include "app/FileFilter.h"

namespace pixmetra {
namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece is added even when empty, so a text without separators gives one part.
    parts.push_back(current);
    return parts;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<FilterEntry> ParseFileFilter(const std::string& filter)
{
    std::vector<FilterEntry> entries;
    // "Bilder|*.jpg; *.png||" gives four parts, the last two empty: one entry with two patterns,
    // then the empty name stops the loop. A name with no part after it is dropped.
    const std::vector<std::string> parts = Split(filter, '|');
    // An empty name ends the list ("||").
    for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        FilterEntry entry{parts[i], {}};
        for (const std::string& pattern : Split(parts[i + 1], ';')) {
            if (const std::string p = Trim(pattern); !p.empty())
                entry.patterns.push_back(p);
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> DialogPatterns(const FilterEntry& entry)
{
    std::vector<std::string> patterns;
    for (const std::string& pattern : entry.patterns)
        patterns.push_back(pattern == "*.*" ? "*" : pattern);
    return patterns;
}

}  // namespace pixmetra
