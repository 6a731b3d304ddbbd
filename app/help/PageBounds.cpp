/*
 * Rewrites a help page's HTML in one pass into a bounded copy. BoundPage refuses an oversized
 * page, then a Bounder copies the text between tags and hands each '<' to Markup, which skips
 * comments and declarations, gives raw-text elements to RawText and other tags to Open or Close.
 * m_open mirrors the elements written and not yet closed, and m_dropped counts start tags left out
 * whose end tags must vanish too. Both have to change in step with the output, or end tags would
 * close the wrong element.
 */
#include "app/help/PageBounds.h"

#include "app/help/BookPath.h"
#include "app/help/HelpLimits.h"
#include "app/help/HhcContents.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace pixmetra::help {
namespace {

// Beyond this a picture's width or height attribute only makes the page huge.
constexpr long kMaxImageSide = 8192;

struct Attribute {
    std::string name;
    std::string value;
};

// ParseTag only ever turns closing on and appends to the attributes, so it needs a fresh Tag for
// each call.
struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
    std::vector<Attribute> attributes;
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Works byte by byte and so keeps the length, which WithoutUrls relies on to use offsets from the
// lowered copy in the original. The unsigned char parameter matters: std::tolower is undefined for
// the negative values that bytes above 127 have where char is signed.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* n) { return name == n; });
}

bool IsVoid(const std::string& name)
{
    return OneOf(name, {"area", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param", "source",
                        "track", "wbr"});
}

bool IsTablePart(const std::string& name)
{
    return OneOf(name, {"tr", "td", "th", "tbody", "thead", "tfoot", "caption", "colgroup", "col"});
}

// Parses the tag starting at html[pos] == '<'; returns the index after its
// '>', or npos when it is no tag (a lone '<') or never ends.
std::size_t ParseTag(const std::string& html, std::size_t pos, Tag& tag)
{
    std::size_t i = pos + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    if (i >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i])))
        return std::string::npos;
    const std::size_t nameBegin = i;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>')
        ++i;
    tag.name = Lower(html.substr(nameBegin, i - nameBegin));
    while (i < html.size()) {
        while (i < html.size() && (IsSpace(html[i]) || html[i] == '/')) {
            tag.selfClosing = html[i] == '/';
            ++i;
        }
        if (i >= html.size())
            return std::string::npos;
        if (html[i] == '>')
            return i + 1;
        tag.selfClosing = false;
        // The character at i is no space, slash or '>', so each round consumes at least one: a
        // name, or a bare '=' with its value, which is then discarded for having no name.
        const std::size_t attrBegin = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
            ++i;
        Attribute attribute{Lower(html.substr(attrBegin, i - attrBegin)), {}};
        while (i < html.size() && IsSpace(html[i]))
            ++i;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i]))
                ++i;
            // Inside quotes a '>' or a space belongs to the value. Without the closing quote the
            // tag never ends, and Markup drops the rest of the page.
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const std::size_t end = html.find(html[i], i + 1);
                if (end == std::string::npos)
                    return std::string::npos;
                attribute.value = html.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const std::size_t valueBegin = i;
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>')
                    ++i;
                attribute.value = html.substr(valueBegin, i - valueBegin);
            }
        }
        if (!attribute.name.empty())
            tag.attributes.push_back(std::move(attribute));
    }
    return std::string::npos;
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == ':';
    });
}

// Gives a value double quotes whatever the page used, so 'a"b' becomes "a&quot;b". An '&' passes
// unchanged, which keeps entities already in the value from being encoded twice.
std::string Quoted(const std::string& value)
{
    std::string out = "\"";
    for (const char c : value) {
        // A '<' in a value would read as a tag to a careless scanner.
        if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out + "\"";
}

// Jumps from one '<' to the next, so the needle must begin with '<' and be in lower case.
std::size_t FindCaseless(const std::string& text, const std::string& lowerNeedle, std::size_t from)
{
    for (std::size_t at = text.find('<', from); at != std::string::npos; at = text.find('<', at + 1)) {
        if (at + lowerNeedle.size() > text.size())
            return std::string::npos;
        bool same = true;
        for (std::size_t k = 0; k < lowerNeedle.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(text[at + k])) == lowerNeedle[k];
        if (same)
            return at;
    }
    return std::string::npos;
}

// Holds the state of one rewrite. Run moves the result out, so a Bounder serves for a single call;
// it keeps references to the page and its path, and both must outlive it.
class Bounder {
public:
    Bounder(const std::string& html, const std::string& pagePath) : m_in(html), m_pagePath(pagePath)
    {
        m_out.html.reserve(html.size() + html.size() / 8);
    }

    BoundedPage Run()
    {
        std::size_t pos = 0;
        while (pos < m_in.size()) {
            const std::size_t lt = m_in.find('<', pos);
            if (lt == std::string::npos) {
                m_out.html.append(m_in, pos, std::string::npos);
                break;
            }
            m_out.html.append(m_in, pos, lt - pos);
            pos = Markup(lt);
        }
        CloseFrom(0);
        return std::move(m_out);
    }

private:
    // Handles the markup at m_in[lt] == '<'; returns where the text goes on.
    std::size_t Markup(std::size_t lt)
    {
        if (m_in.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = m_in.find("-->", lt + 4);
            return end == std::string::npos ? m_in.size() : end + 3;
        }
        if (m_in.compare(lt, 2, "<!") == 0 || m_in.compare(lt, 2, "<?") == 0) {
            const std::size_t end = m_in.find('>', lt);
            return end == std::string::npos ? m_in.size() : end + 1;
        }
        Tag tag;
        const std::size_t after = ParseTag(m_in, lt, tag);
        if (after == std::string::npos) {
            // A '<' that starts no tag is text; an unended tag is dropped.
            const bool lone = lt + 1 >= m_in.size() ||
                              (!std::isalpha(static_cast<unsigned char>(m_in[lt + 1])) && m_in[lt + 1] != '/');
            if (lone) {
                m_out.html += "&lt;";
                return lt + 1;
            }
            return m_in.size();
        }
        if (tag.closing)
            Close(tag.name);
        else if (OneOf(tag.name, {"script", "style", "title", "textarea", "xmp"}))
            return RawText(tag, after);
        else
            Open(tag);
        return after;
    }

    // Takes the content up to the end tag as plain text, so a '<' inside starts no tag. The
    // element is written complete with its end tag and without attributes, so it never enters
    // m_open or counts towards kMaxElements. Script content is passed over.
    std::size_t RawText(const Tag& tag, std::size_t after)
    {
        const std::size_t close = FindCaseless(m_in, "</" + tag.name, after);
        const std::size_t end = close == std::string::npos ? m_in.size() : close;
        std::string text = m_in.substr(after, end - after);
        std::size_t next = m_in.size();
        if (close != std::string::npos) {
            const std::size_t gt = m_in.find('>', close);
            next = gt == std::string::npos ? m_in.size() : gt + 1;
        }
        if (tag.name == "style") {
            // The budget covers all style elements of the page together. One that would exceed it
            // is left out whole and uses up nothing, so a smaller one later may still fit.
            if (m_styleBytes + text.size() <= kMaxStyleBytes) {
                m_styleBytes += text.size();
                m_out.html += "<style>" + WithoutUrls(text) + "</style>";
            }
        } else if (tag.name != "script") {
            std::string escaped;
            for (const char c : text)
                escaped += c == '<' ? std::string("&lt;") : std::string(1, c);
            m_out.html += "<" + tag.name + ">" + escaped + "</" + tag.name + ">";
        }
        return next;
    }

    // A non-void start tag refused for a limit or a flattened table is counted in m_dropped, so
    // that Close swallows its end tag instead of ending an outer element of the same name. Its
    // text still reaches the page.
    void Open(Tag& tag)
    {
        const std::string& name = tag.name;
        if (name == "base")
            return;
        if (m_elements >= kMaxElements) {
            if (!IsVoid(name))
                ++m_dropped[name];
            m_out.flattened = true;
            return;
        }
        if (name == "img") {
            Picture(tag);
            return;
        }
        // Rows and cells of a flattened table go with it.
        if (IsTablePart(name) && (m_tables == 0 || m_dropped["table"] > 0)) {
            ++m_dropped[name];
            m_out.flattened = true;
            return;
        }
        // Must come before Admit: an element that ends here gives back its level, so at full depth
        // a new "li" can still take the place of the last one.
        CloseImplied(name);
        if (!IsVoid(name) && !Admit(name)) {
            ++m_dropped[name];
            m_out.flattened = true;
            return;
        }
        Emit(tag);
        ++m_elements;
        if (IsVoid(name))
            return;
        if (tag.selfClosing) {
            m_out.html += "</" + name + ">";
            return;
        }
        m_open.push_back(name);
        if (name == "table")
            ++m_tables;
    }

    // Whether an opening element may enter the page.
    bool Admit(const std::string& name)
    {
        if (m_open.size() >= kMaxNestingDepth)
            return false;
        if (name == "table") {
            const std::size_t depth = m_tables + 1;
            if (depth > kMaxTableDepth || m_dropped["table"] > 0)
                return false;
            // Each level doubles the cost: depths 1, 2 and 3 cost 1, 2 and 4, so a table holding
            // two tables that hold one each costs 1 + 2 * 2 + 2 * 4 = 13. The depth test above
            // bounds the shift. Closing a table gives nothing back, as m_tableWork is a total for
            // the page.
            const std::uint64_t cost = std::uint64_t{1} << (depth - 1);
            if (m_tableWork + cost > kMaxTableWork)
                return false;
            m_tableWork += cost;
        }
        return true;
    }

    // Notes the archive path of a source inside the book and rewrites the source to the book's
    // address. A picture without a source is left out. Pictures are void, so neither CloseImplied
    // nor Admit is asked.
    void Picture(Tag& tag)
    {
        std::vector<Attribute> kept;
        bool hasSource = false;
        for (Attribute& attribute : tag.attributes) {
            if (attribute.name == "src") {
                const auto path = ResolveInBook(m_pagePath, DecodeEntities(attribute.value));
                if (!path)
                    return;
                m_out.images.insert(*path);
                attribute.value = BookAddress(*path);
                hasSource = true;
            } else if (attribute.name == "width" || attribute.name == "height") {
                // strtol reads the leading digits: "9000px" exceeds the limit and loses the
                // attribute, while "100%" gives 100 and "auto" gives 0, and both stay. The picture
                // itself is kept either way.
                if (std::strtol(attribute.value.c_str(), nullptr, 10) > kMaxImageSide)
                    continue;
            }
            kept.push_back(std::move(attribute));
        }
        if (!hasSource)
            return;
        tag.attributes = std::move(kept);
        Emit(tag);
        ++m_elements;
    }

    void Emit(const Tag& tag)
    {
        m_out.html += "<" + tag.name;
        for (const Attribute& attribute : tag.attributes) {
            if (!IsPlainName(attribute.name) || attribute.name == "background")
                continue;
            const std::string value = attribute.name == "style" ? WithoutUrls(attribute.value) : attribute.value;
            m_out.html += " " + attribute.name + "=" + Quoted(value);
        }
        // The text engine reads an element without end tag as holding all
        // that follows: a "link" in the body would hide the rest of the page.
        m_out.html += IsVoid(tag.name) ? " />" : ">";
    }

    // The end tags HTML lets a page leave out: a new item ends the last one
    // of its list, a new cell or row the last one of its table, a block the
    // paragraph it stands in.
    void CloseImplied(const std::string& name)
    {
        if (name == "li")
            CloseNearest({"li"}, {"ul", "ol", "menu", "dir"});
        else if (name == "dt" || name == "dd")
            CloseNearest({"dt", "dd"}, {"dl"});
        else if (name == "td" || name == "th")
            CloseNearest({"td", "th"}, {"tr", "table"});
        else if (name == "tr")
            CloseNearest({"tr"}, {"table", "tbody", "thead", "tfoot"});
        else if (OneOf(name, {"tbody", "thead", "tfoot"}))
            CloseNearest({"tbody", "thead", "tfoot"}, {"table"});
        // Looks at the innermost element only, after the closings above: a "div" ends an open "p",
        // but not one with a "b" still open inside it.
        if (!m_open.empty() && m_open.back() == "p" &&
            OneOf(name, {"p", "div", "ul", "ol", "dl", "table", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote",
                         "hr", "address", "center"}))
            CloseFrom(m_open.size() - 1);
    }

    // Looks outward from the innermost open element and closes the first match with everything
    // inside it, unless a stop comes first. With ul, li, b open, a new "li" ends b and li; with
    // ul, li, ul open, the inner ul stops the search and the outer item stays open.
    void CloseNearest(std::initializer_list<const char*> names, std::initializer_list<const char*> stops)
    {
        for (std::size_t i = m_open.size(); i-- > 0;) {
            if (OneOf(m_open[i], names)) {
                CloseFrom(i);
                return;
            }
            if (OneOf(m_open[i], stops))
                return;
        }
    }

    void Close(const std::string& name)
    {
        // A dropped start tag takes the end tag before any open element does. An end tag that
        // matches neither is left out: after "<b><i></b>" has closed i and b, a late "</i>" finds
        // nothing.
        auto dropped = m_dropped.find(name);
        if (dropped != m_dropped.end() && dropped->second > 0) {
            --dropped->second;
            return;
        }
        for (std::size_t i = m_open.size(); i-- > 0;) {
            if (m_open[i] == name) {
                CloseFrom(i);
                return;
            }
        }
    }

    // Closes the open elements from index on, innermost first.
    void CloseFrom(std::size_t index)
    {
        while (m_open.size() > index) {
            // m_tables must match the number of tables in m_open; Open raises it, and this is the
            // only place that lowers it.
            if (m_open.back() == "table")
                --m_tables;
            m_out.html += "</" + m_open.back() + ">";
            m_open.pop_back();
        }
    }

    const std::string& m_in;
    const std::string& m_pagePath;
    BoundedPage m_out;
    std::vector<std::string> m_open;
    std::map<std::string, std::size_t> m_dropped;
    std::size_t m_tables = 0;
    std::size_t m_elements = 0;
    std::uint64_t m_tableWork = 0;
    std::size_t m_styleBytes = 0;
};

}  // namespace

// Searches the lowered copy but cuts the original, so case survives elsewhere: in "a:URL(x)" the
// match is at 2, "a:" and "no-url(" are written, and copying goes on at 6 with "x)".
std::string WithoutUrls(std::string css)
{
    const std::string lower = Lower(css);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 4)) {
        out.append(css, pos, at - pos);
        out += "no-url(";
        pos = at + 4;
    }
    out.append(css, pos, std::string::npos);
    return out;
}

std::optional<BoundedPage> BoundPage(const std::string& html, const std::string& pagePath)
{
    if (html.size() > kMaxPageBytes)
        return std::nullopt;
    return Bounder(html, pagePath).Run();
}

}  // namespace pixmetra::help
