// The little JSON the command line writes: strings, numbers, one object per line.
#pragma once

#include <string>
#include <string_view>

namespace pixmetra::cli {

std::string JsonString(std::string_view text);
// A result text such as "13.33", "-0.01" or "2000" as a JSON number; null
// when the text is none.
std::string JsonNumber(const std::string& text);
std::string JsonBool(bool value);
// Two JSON values as an array.
std::string JsonPair(const std::string& first, const std::string& second);

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace pixmetra::cli
