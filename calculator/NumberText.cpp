/*
 * Turns form text into numbers and back without asking the process locale. Both parsers cut the
 * text to its leading characters, skip blanks, scan sign and digits by hand and refuse the field
 * when anything but blanks remains. The real parser hands a cleaned copy to strtod_l, while the
 * formatters use to_chars or to_string.
 */
#include "calculator/NumberText.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace pixmetra {
namespace {

// The first kParsedFieldChars characters (not bytes) of a UTF-8 text.
std::string_view Leading(std::string_view text)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others count. The cut
        // falls where character 32 starts and thus splits none.
        if ((byte & 0xC0) != 0x80) {
            if (chars == kParsedFieldChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipBlanks(std::string_view s, std::size_t i)
{
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return i;
}

std::size_t SkipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

locale_t CLocale()
{
    // Created once on first use and kept for the whole run, so parsing a field does not allocate a
    // locale each time.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

ParsedInteger ParseIntegerField(std::string_view text)
{
    const std::string_view s = Leading(text);
    std::size_t i = SkipBlanks(s, 0);
    const std::size_t first = i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t digitsBegin = i;
    const std::size_t digitsEnd = SkipDigits(s, i);
    if (digitsEnd == digitsBegin || SkipBlanks(s, digitsEnd) != s.size())
        return {};

    // Beyond 32 bits the value sticks at the limit and fails the range test.
    constexpr std::int64_t kCeiling = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t magnitude = 0;
    // Stopping once the ceiling is passed keeps the magnitude below about 2.2e10, so a long row of
    // digits cannot overflow 64 bits. The ceiling itself is 2147483648, which lets "-2147483648"
    // through exactly.
    for (std::size_t k = digitsBegin; k < digitsEnd && magnitude <= kCeiling; ++k) {
        magnitude = magnitude * 10 + (s[k] - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // A zero counts only when the text starts with the digit 0 after its blanks: "0" and "00"
    // pass, "+0" and "-0" are refused.
    if (value == 0 && s[first] != '0')
        return {};
    if (value > INT_MAX)
        return {true, INT_MAX};
    if (value < INT_MIN)
        return {true, INT_MIN};
    return {true, static_cast<int>(value)};
}

ParsedReal ParseRealField(std::string_view text)
{
    const std::string_view s = Leading(text);
    std::size_t i = SkipBlanks(s, 0);
    const std::size_t first = i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    const std::size_t intEnd = SkipDigits(s, i);
    number.append(s.substr(i, intEnd - i));
    bool anyDigit = intEnd > i;
    i = intEnd;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracEnd = SkipDigits(s, i + 1);
        anyDigit = anyDigit || fracEnd > i + 1;
        number.append(s.substr(i, fracEnd - i));
        i = fracEnd;
    }
    if (!anyDigit)
        return {};
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
            ++k;
        const std::size_t expEnd = SkipDigits(s, k);
        if (expEnd > k) {  // a letter without digits is not an exponent
            // strtod knows no 'd' exponent, so "1d3" is passed on as "1e3" and gives 1000. For
            // "1e" the index stays on the letter and the test for trailing text refuses the field.
            number += 'e';
            number.append(s.substr(i + 1, expEnd - i - 1));
            i = expEnd;
        }
    }
    if (SkipBlanks(s, i) != s.size())
        return {};

    // strtod_l in the C locale rounds correctly; an overflow gives infinity,
    // which the range check then refuses.
    const double value = strtod_l(number.c_str(), nullptr, CLocale());
    // Refuses ".0" and "-0.0" while "0.0" passes. A value too small for a double, such as
    // "1e-400", also becomes 0 and is refused.
    if (value == 0.0 && s[first] != '0')
        return {};
    return {true, value};
}

std::string FormatInteger(int value)
{
    return std::to_string(value);
}

std::string FormatGeneral15(double value)
{
    char buffer[64];
    // Fifteen significant digits hide the binary rounding error: 10.2 prints as "10.2" and 21.0 as
    // "21".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string FormatHundredths(double value)
{
    // Room for the largest double written out in full.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string FormatUpToHundredths(double value)
{
    std::string text = FormatHundredths(value);
    // The point stops the loop, so zeros before it survive: "300.00" becomes "300." and then
    // "300".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // A small negative such as -0.001 rounds to "-0.00" and is stripped to "-0", which would show
    // a sign on nothing.
    return text == "-0" ? "0" : text;
}

}  // namespace pixmetra
