/*
 * Turns references into normalised archive paths and archive paths into addresses, by string work
 * alone; whether the object exists is left to the caller. ResolveInBook settles the scheme, cuts
 * fragment and query, unifies slashes, decodes escapes and only then folds the segments. A path it
 * returns comes back unchanged when sent through BookAddress and resolved again.
 */
#include "app/help/BookPath.h"

#include <cctype>
#include <vector>

namespace pixmetra::help {
namespace {

constexpr const char* kScheme = "chm";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it
// stays as it is.
std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The scheme of an address ("file" of "file:///x"), or empty.
std::string SchemeOf(const std::string& reference)
{
    if (reference.empty() || !std::isalpha(static_cast<unsigned char>(reference[0])))
        return {};
    for (std::size_t i = 1; i < reference.size(); ++i) {
        const auto c = static_cast<unsigned char>(reference[i]);
        if (c == ':')
            return reference.substr(0, i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Adds to what segments already holds, so a ".." in a reference can remove folders of the base
// path. At the root there is nothing left to remove and it is ignored; empty segments from doubled
// or trailing slashes vanish.
void AppendSegments(std::vector<std::string>& segments, const std::string& path)
{
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(begin, end - begin);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        begin = end + 1;
    }
}

}  // namespace

std::optional<std::string> ResolveInBook(const std::string& basePath, const std::string& reference)
{
    std::string rest = reference;
    const std::string scheme = SchemeOf(rest);
    bool fromRoot = false;
    if (!scheme.empty()) {
        // A drive letter ends here too: "C:\x" has the scheme "C".
        if (Lower(scheme) != kScheme)
            return std::nullopt;
        rest = rest.substr(scheme.size() + 1);
        fromRoot = true;
    }
    const std::size_t tail = rest.find_first_of("#?");
    // "#anchor" alone is a place in the object itself.
    if (tail == 0 && !fromRoot && !basePath.empty())
        return basePath;
    rest = rest.substr(0, tail);
    for (char& c : rest) {
        if (c == '\\')
            c = '/';
    }
    // "//host/share" names another machine, not the book.
    if (rest.compare(0, 2, "//") == 0)
        return std::nullopt;
    // Decoded after the cut at '#' and '?', so an escaped "%23" remains part of a name, but before
    // the split, so "%2e%2e" acts as a parent folder.
    rest = PercentDecoded(rest);
    if (rest.empty() || rest.find('\0') != std::string::npos)
        return std::nullopt;

    // From "/a/b.html", "../c.png" starts with the segment "a", drops it and gives "/c.png".
    std::vector<std::string> segments;
    if (!fromRoot && rest.front() != '/') {
        const std::size_t slash = basePath.rfind('/');
        if (slash != std::string::npos)
            AppendSegments(segments, basePath.substr(0, slash));
    }
    AppendSegments(segments, rest);
    if (segments.empty())
        return std::nullopt;
    std::string path;
    for (const std::string& segment : segments)
        path += "/" + segment;
    return path;
}

std::string BookAddress(const std::string& archivePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : archivePath) {
        // Unsigned, since a negative char would be invalid for isalnum and as an index into kHex;
        // byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return std::string(kScheme) + ":" + out;
}

}  // namespace pixmetra::help
