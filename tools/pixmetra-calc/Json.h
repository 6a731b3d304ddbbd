// The little JSON the command line writes: strings, numbers, one object per line.
#pragma once

#include <string>
#include <string_view>

namespace pixmetra::cli {

// A JSON string; bytes that are not UTF-8 become U+FFFD each.
std::string JsonString(std::string_view text);
bool IsUtf8(std::string_view text);
// Every byte outside printable ASCII, and % " \\, as %XX: the exact bytes in ASCII.
std::string PercentEncoded(std::string_view bytes);
// The pair "file":..., followed by "file_bytes":... when the path is not
// UTF-8, so that a script gets the exact name back.
std::string JsonFile(std::string_view path);
// A result text such as "13.33", "-0.01" or "2000" as a JSON number; null
// when the text is none.
std::string JsonNumber(const std::string& text);
std::string JsonBool(bool value);
// Two JSON values as an array.
std::string JsonPair(const std::string& first, const std::string& second);

// A CSV field, quoted when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace pixmetra::cli
