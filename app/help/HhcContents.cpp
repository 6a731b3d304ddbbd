/*
 * Reads the contents of a help book, a loose HTML dialect, into a tree of entries. ParseContents
 * scans for tags and ignores the text between them: an object of type "text/sitemap" opens an
 * entry, its param tags fill it, and the closing tag stores it in the innermost open list.
 * Attribute and TagName take a single tag apart, and attribute values pass through DecodeEntities,
 * so entries hold decoded text. Damaged input ends the scan early and keeps what was found so far.
 */
#include "app/help/HhcContents.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace pixmetra::help {
namespace {

// Deeper nesting than this is no table of contents a person would read.
constexpr std::size_t kMaxDepth = 32;
// From '&' to ';' in the longest entity we decode, with room to spare.
constexpr std::size_t kMaxEntityLength = 10;

// Works byte by byte and keeps the length, so a position found in the result also fits the
// original. The unsigned char matters: std::tolower is undefined for negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Zero, surrogates and anything past the last code point are no characters to write; U+FFFD,
    // the replacement character, stands in for them.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // The first byte carries the top bits and the length mark, each later one six bits. 0xE4
        // becomes C3 A4, and 0x2013 in the branch below becomes E2 80 93.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Names stand without '&' and ';' and are compared with their case, since "auml" and "Auml" are
// different letters.
struct NamedEntity {
    const char* name;
    std::uint32_t code;
};
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},    {"lt", '<'},     {"gt", '>'},      {"quot", '"'},     {"apos", '\''}, {"nbsp", 0xA0},
    {"auml", 0xE4},  {"ouml", 0xF6},  {"uuml", 0xFC},   {"Auml", 0xC4},    {"Ouml", 0xD6}, {"Uuml", 0xDC},
    {"szlig", 0xDF}, {"times", 0xD7}, {"eacute", 0xE9}, {"ndash", 0x2013},
};

// The value of attribute name inside one tag's text, or nothing.
bool Attribute(const std::string& tag, const std::string& name, std::string& value)
{
    // Names are searched in the lower-case copy, but the value is cut from tag, so its case
    // survives.
    const std::string lower = Lower(tag);
    std::size_t at = 0;
    while ((at = lower.find(name, at)) != std::string::npos) {
        // Without the space in front, a search for "name" would also hit the end of "filename". A
        // match at the very start is the tag's own name.
        const bool wordStart = at > 0 && std::isspace(static_cast<unsigned char>(lower[at - 1]));
        std::size_t pos = at + name.size();
        while (pos < lower.size() && std::isspace(static_cast<unsigned char>(lower[pos])))
            ++pos;
        if (!wordStart || pos >= lower.size() || lower[pos] != '=') {
            at += name.size();
            continue;
        }
        ++pos;
        while (pos < lower.size() && std::isspace(static_cast<unsigned char>(lower[pos])))
            ++pos;
        if (pos >= tag.size())
            return false;
        const char quote = tag[pos];
        std::size_t end;
        if (quote == '"' || quote == '\'') {
            ++pos;
            end = tag.find(quote, pos);
        } else {
            end = tag.find_first_of(" \t\r\n/>", pos);
        }
        // A missing closing quote, or a value that runs to the end, takes the rest of the tag.
        if (end == std::string::npos)
            end = tag.size();
        // Decoded only after cutting, so a quote written as &quot; cannot end the value.
        value = DecodeEntities(tag.substr(pos, end - pos));
        return true;
    }
    return false;
}

std::string TagName(const std::string& tag)
{
    // "param name=..." gives "param" and "br/" gives "br". For "/ul" this loop stops at once, and
    // the branch below takes the slash together with the letters after it.
    std::size_t end = 0;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '/')
        ++end;
    if (end == 0 && !tag.empty() && tag[0] == '/') {
        end = 1;
        while (end < tag.size() && std::isalpha(static_cast<unsigned char>(tag[end])))
            ++end;
    }
    return Lower(tag.substr(0, end));
}

}  // namespace

// One pass from left to right; what has been decoded is not looked at again, so "&amp;lt;" becomes
// "&lt;" and not "<".
std::string DecodeEntities(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        // An entity is short; a lone '&' stays as it is and the text after
        // it is still decoded.
        const std::size_t offset = text.substr(amp, kMaxEntityLength + 1).find(';');
        if (offset == std::string::npos) {
            out += text.substr(pos, amp + 1 - pos);
            pos = amp + 1;
            continue;
        }
        const std::size_t semi = amp + offset;
        out += text.substr(pos, amp - pos);
        const std::string name = text.substr(amp + 1, semi - amp - 1);
        bool known = false;
        // "&#228;" and "&#xE4;" both give 0xE4. The length check comes first because name[1] is
        // read next.
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // strtoul stops at the first character that is no digit, so only a number that fills
            // the whole name counts.
            if (!digits.empty() && end != nullptr && *end == '\0') {
                // The range is checked before the cast, which could otherwise cut a large number
                // down to a valid code.
                AppendUtf8(out, code > 0x10FFFF ? 0xFFFD : static_cast<std::uint32_t>(code));
                known = true;
            }
        } else {
            for (const NamedEntity& entity : kEntities) {
                if (name == entity.name) {
                    AppendUtf8(out, entity.code);
                    known = true;
                    break;
                }
            }
        }
        // An unknown entity is copied as written, with its '&' and ';'.
        if (!known)
            out += text.substr(amp, semi - amp + 1);
        pos = semi + 1;
    }
    return out;
}

std::vector<ContentsEntry> ParseContents(const std::string& sitemap)
{
    std::vector<ContentsEntry> top;
    // The lists being filled, outermost first; the top level before any <ul>
    // takes entries too.
    std::vector<std::vector<ContentsEntry>*> lists{&top};
    bool inEntry = false;
    ContentsEntry entry;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (count < kMaxContentsEntries && (pos = sitemap.find('<', pos)) != std::string::npos) {
        if (sitemap.compare(pos, 4, "<!--") == 0) {
            const std::size_t end = sitemap.find("-->", pos + 4);
            // A comment or tag that never closes ends the scan; the entries read until then are
            // returned.
            if (end == std::string::npos)
                break;
            pos = end + 3;
            continue;
        }
        const std::size_t end = sitemap.find('>', pos);
        if (end == std::string::npos)
            break;
        const std::string tag = sitemap.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        const std::string name = TagName(tag);
        if (name == "ul") {
            // A <ul> after an entry holds that entry's children. In a list still empty, the same
            // list is pushed again, so that its </ul> has something to pop. For <ul> A <ul> B
            // </ul> C </ul>, A and C land in top and B under A. The pointers stay valid because
            // only the innermost list grows, and none of them points into its elements.
            std::vector<ContentsEntry>& current = *lists.back();
            if (lists.size() < kMaxDepth && !current.empty())
                lists.push_back(&current.back().children);
            else if (lists.size() < kMaxDepth)
                lists.push_back(&current);
        } else if (name == "/ul") {
            // The top list always stays, so a surplus </ul> does no harm and lists.back() exists.
            if (lists.size() > 1)
                lists.pop_back();
        } else if (name == "object") {
            std::string type;
            // An object of another type switches entries off, and its param tags are passed over.
            inEntry = Attribute(tag, "type", type) && Lower(type) == "text/sitemap";
            entry = ContentsEntry{};
        } else if (name == "param" && inEntry) {
            std::string param;
            std::string value;
            if (Attribute(tag, "name", param) && Attribute(tag, "value", value)) {
                // Parameter names are compared without case, others are ignored, and a repeated
                // one overwrites the earlier value.
                if (Lower(param) == "name")
                    entry.name = value;
                else if (Lower(param) == "local")
                    entry.local = value;
            }
        } else if (name == "/object" && inEntry) {
            inEntry = false;
            // An entry without a name is dropped and does not count toward the limit; one without
            // a page is kept, as a heading.
            if (!entry.name.empty()) {
                lists.back()->push_back(std::move(entry));
                ++count;
            }
        }
    }
    return top;
}

}  // namespace pixmetra::help
