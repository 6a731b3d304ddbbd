/*
 * Turns texts into pieces of JSON and CSV. Utf8Sequence is the base of the JSON strings: IsUtf8
 * and JsonString walk a text with it, and JsonFile uses both to decide if a path also needs its
 * exact bytes. JsonNumber lets a text through only if it fits JSON's grammar. The functions add no
 * enclosing braces, so the caller builds the object around what they return.
 */
#include "tools/pixmetra-calc/Json.h"

#include <cctype>
#include <cstdio>

namespace pixmetra::cli {

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// bytes there are none (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t Utf8Sequence(std::string_view text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, and F5 upwards only values past U+10FFFF, so they
    // fall to the 0 below, as does a lone continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The lead alone does not rule out every bad value, so the second byte gets tighter
        // bounds. ED A0 80 would be the surrogate U+D800: after ED high is 9F, A0 lies above it,
        // and the result is 0.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test has to come first; it keeps at(i + 1) inside the text.
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    }
    return length;
}

const char* const kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Sequence(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = Utf8Sequence(text, i);
        if (length == 0) {
            // JSON is UTF-8: a byte that is none stands as U+FFFD.
            out += kReplacementCharacter;
            // One byte is skipped, not a whole sequence: E2 82 at the end of a text gives two
            // replacement characters.
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out + "\"";
}

std::string PercentEncoded(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign itself is encoded, as %25, so that decoding gives the exact bytes back.
        // With quote and backslash encoded too, JsonString has nothing left to escape in the
        // result.
        if (byte > 0x20 && byte < 0x7F && c != '%' && c != '"' && c != '\\') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

std::string JsonFile(std::string_view path)
{
    std::string out = "\"file\":" + JsonString(path);
    if (!IsUtf8(path))
        out += ",\"file_bytes\":" + JsonString(PercentEncoded(path));
    return out;
}

namespace {

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(const std::string& text)
{
    std::size_t i = 0;
    const auto digits = [&]() {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    // A leading 0 ends the integer part: in "007" i stops at 1, and the final comparison with the
    // size fails.
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

}  // namespace

std::string JsonNumber(const std::string& text)
{
    return IsJsonNumber(text) ? text : "null";
}

std::string JsonBool(bool value)
{
    return value ? "true" : "false";
}

std::string JsonPair(const std::string& first, const std::string& second)
{
    return "[" + first + "," + second + "]";
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace pixmetra::cli
