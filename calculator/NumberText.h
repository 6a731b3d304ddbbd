// Parsing and formatting of the form's numbers. Independent of the process
// locale: a German desktop still reads and shows a decimal point.
#pragma once

#include <string>
#include <string_view>

namespace pixmetra {

// Only this many characters of a field take part in parsing.
inline constexpr std::size_t kParsedFieldChars = 31;

struct ParsedInteger {
    bool ok = false;
    int value = 0;  // saturated to the 32-bit range
};

struct ParsedReal {
    bool ok = false;
    double value = 0.0;
};

ParsedInteger ParseIntegerField(std::string_view text);
ParsedReal ParseRealField(std::string_view text);

std::string FormatInteger(int value);        // "%d"
std::string FormatGeneral15(double value);   // "%.*g" with precision 15
std::string FormatHundredths(double value);  // "%.2lf"
// Rounded to the hundredth without trailing zeros: "300", "299.72", "72.5".
std::string FormatUpToHundredths(double value);

}  // namespace pixmetra
