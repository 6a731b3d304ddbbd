// Pages bounded before the text engine sees them: size, nesting and table
// cost, pictures named inside the book, nothing that fetches from elsewhere.
#include "app/help/PageBounds.h"

#include "app/help/HelpLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace pixmetra::test {
namespace {

using help::BoundPage;

std::string Repeat(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// The single "tief" at the innermost point lets a test count it afterwards: exactly one means that
// flattening neither lost nor doubled the text.
std::string Nested(const std::string& open, const std::string& close, std::size_t depth)
{
    return Repeat(open, depth) + "tief" + Repeat(close, depth);
}

// The deepest nesting of all elements and of tables alone in well-formed
// output, and whether every element is closed again.
struct Depths {
    std::size_t elements = 0;
    std::size_t tables = 0;
    bool balanced = true;
};

// Keeps a stack of open element names: a start tag pushes, an end tag pops only if it matches the
// top. For "<b><i></b>" the end tag meets "i", so balanced turns false and both names stay on the
// stack. Names are compared as written, so this suits the lower-case tags that BoundPage writes,
// not raw input.
Depths Measure(const std::string& html)
{
    static const char* const kVoid[] = {"br", "img", "hr", "meta", "link", "col", "input", "area", "param", "wbr"};
    Depths depths;
    std::vector<std::string> open;
    std::size_t tables = 0;
    for (std::size_t pos = html.find('<'); pos != std::string::npos; pos = html.find('<', pos + 1)) {
        const bool closing = pos + 1 < html.size() && html[pos + 1] == '/';
        std::size_t end = pos + (closing ? 2 : 1);
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end])))
            ++end;
        const std::string name = html.substr(pos + (closing ? 2 : 1), end - pos - (closing ? 2 : 1));
        // Void elements have no end tag and would stay on the stack for good, making every page
        // with a "<br />" look unbalanced. An empty name is a "<" that starts no element, such as
        // a comment.
        if (name.empty() || std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid))
            continue;
        if (!closing) {
            open.push_back(name);
            tables += name == "table";
        } else if (!open.empty() && open.back() == name) {
            // Taken off only together with a matching pop, so the unsigned count can't fall below
            // zero.
            tables -= name == "table";
            open.pop_back();
        } else {
            depths.balanced = false;
        }
        depths.elements = std::max(depths.elements, open.size());
        depths.tables = std::max(depths.tables, tables);
    }
    // Elements still open at the end of the page also count against it, not just mismatched end
    // tags.
    depths.balanced = depths.balanced && open.empty();
    return depths;
}

// Counts matches that don't overlap. The text searched for must not be empty, since the search
// would then never move forward.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

TEST(PageBounds, DeepMarkupIsFlattenedKeepingItsText)
{
    // The flattened flag is expected both ways, so limits that are too strict fail as well as
    // limits that are too loose. Missing end tags alone must not count as depth: 5000 "<li>" in
    // one list are siblings, because each closes the one before. 5000 tables side by side are
    // flat, yet together they cost more than the table budget allows.
    const struct {
        const char* what;
        std::string html;
        bool flattened;
    } cases[] = {
        {"20 nested tables", Nested("<table><tr><td>", "</td></tr></table>", 20), true},
        {"25 nested tables", Nested("<table><tr><td>", "</td></tr></table>", 25), true},
        {"30 000 nested tables", Nested("<table><tr><td>", "</td></tr></table>", 30000), true},
        {"50 000 nested tables, no end tags", Repeat("<table><tr><td>", 50000) + "tief", true},
        {"50 000 nested div", Nested("<div>", "</div>", 50000), true},
        {"50 000 nested lists", Nested("<ul><li>", "</li></ul>", 50000), true},
        {"50 000 nested lists, no end tags", Repeat("<ul><li>", 50000) + "tief", true},
        {"50 000 nested b", Nested("<b>", "</b>", 50000), true},
        {"8 nested tables", Nested("<table><tr><td>", "</td></tr></table>", 8), false},
        {"30 nested div", Nested("<div>", "</div>", 30), false},
        {"items without end tags", "<ul>" + Repeat("<li>Punkt", 5000) + "</ul>tief", false},
        {"cells and rows without end tags", "<table>" + Repeat("<tr><td>a<td>b", 2000) + "</table>tief", false},
        {"paragraphs without end tags", Repeat("<p>Absatz", 5000) + "tief", false},
        {"5000 tables side by side", Repeat("<table><tr><td>z</td></tr></table>", 5000) + "tief", true},
        {"100 000 small elements", Repeat("<b>x</b>", 100000) + "tief", true},
        {"9000 small elements", Repeat("<b>x</b>", 9000) + "tief", false},
    };
    for (const auto& c : cases) {
        const auto page = BoundPage(c.html, "/seite.html");
        ASSERT_TRUE(page.has_value()) << c.what;
        // Measured on the output, so the limits must hold for what the text engine is given,
        // whatever the input looked like.
        const Depths depths = Measure(page->html);
        EXPECT_EQ(page->flattened, c.flattened) << c.what;
        EXPECT_LE(depths.elements, help::kMaxNestingDepth) << c.what;
        EXPECT_LE(depths.tables, help::kMaxTableDepth) << c.what;
        EXPECT_TRUE(depths.balanced) << c.what;
        EXPECT_EQ(Count(page->html, "tief"), 1u) << c.what;
        // Each kept element gains at most its end tag.
        EXPECT_LE(page->html.size(), 3 * c.html.size() + 64 * help::kMaxNestingDepth) << c.what;
    }
}

TEST(PageBounds, TablesTogetherStayWithinTheirCost)
{
    // Each table at depth d costs 2^(d-1): 1024 flat ones fit, no more.
    const auto flat = BoundPage(Repeat("<table><tr><td>z</td></tr></table>", 1500), "/s.html");
    ASSERT_TRUE(flat.has_value());
    EXPECT_EQ(Count(flat->html, "<table>"), help::kMaxTableWork);
    // A table that is dropped has to take its cells along, or stray "<td>" tags would be left; the
    // 1500 texts still all remain.
    EXPECT_EQ(Count(flat->html, "<td>"), help::kMaxTableWork);
    EXPECT_EQ(Count(flat->html, "z"), 1500u);
    // Nested to the deepest level a chain costs 1 + 2 + ... + 128 = 255: four fit.
    const std::string chain = Nested("<table><tr><td>", "</td></tr></table>", help::kMaxTableDepth);
    const auto deep = BoundPage(Repeat(chain, 5), "/s.html");
    ASSERT_TRUE(deep.has_value());
    // Four chains use 4 * 255 = 1020 of 1024. In the fifth the outer two tables cost 1 + 2 and
    // bring the sum to 1023; the third would cost 4 and is dropped. The tables inside it then
    // stand at the same depth at the same price, so none of them fits either.
    EXPECT_EQ(Count(deep->html, "<table>"), 4 * help::kMaxTableDepth + 2);
}

TEST(PageBounds, ElementsPastTheCapLeaveTheirTextOnly)
{
    // The input offers 16000 elements, half of them void, so the sum below holds only if "<br>"
    // counts towards the cap just as "<p>" does.
    const auto page = BoundPage(Repeat("<p>x<br>", 8000), "/s.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->flattened);
    EXPECT_EQ(Count(page->html, "<p>") + Count(page->html, "<br />"), help::kMaxElements);
    EXPECT_EQ(Count(page->html, "x"), 8000u);
    EXPECT_TRUE(Measure(page->html).balanced);
}

TEST(PageBounds, PagesOverTheCapAreRefused)
{
    // Plain text without any markup, so only the byte count decides; a page of exactly the cap
    // still passes, one byte more doesn't.
    const std::string fits(help::kMaxPageBytes, 'a');
    EXPECT_TRUE(BoundPage(fits, "/s.html").has_value());
    EXPECT_FALSE(BoundPage(fits + "a", "/s.html").has_value());
}

TEST(PageBounds, PicturesAreNamedInsideTheBookOrLeftOut)
{
    // The letters a to g stand around the pictures, so a picture that is left out must leave its
    // neighbouring text whole. The sources come in double quotes, single quotes and none, since
    // each form needs its own parsing.
    const std::string html = "<p>a<img src=\"file:///dev/zero\">b<img src='/tmp/draussen/fifo.png' width=20>"
                             "c<IMG SRC=../../../../tmp/draussen/fifo.png>d<img src=\"http://x/y.png\">"
                             "e<img src=\"bild&amp;1.png\" height=\"99999\" alt=\"A &quot;B&quot;\">f<img>"
                             "g<img src=\"C:\\x.png\"></p>";
    const auto page = BoundPage(html, "/kapitel/seite.html");
    ASSERT_TRUE(page.has_value());
    // Three pictures are kept but only two names listed: the climbing path stops at the root of
    // the book and so equals the absolute one. A relative name is taken from the folder of the
    // page, and its "&amp;" is decoded for the lookup, then written as %26 in the address.
    EXPECT_EQ(page->images, (std::set<std::string>{"/tmp/draussen/fifo.png", "/kapitel/bild&1.png"}));
    EXPECT_EQ(page->html, "<p>a"
                          "b<img src=\"chm:/tmp/draussen/fifo.png\" width=\"20\" />"
                          "c<img src=\"chm:/tmp/draussen/fifo.png\" />"
                          "d"
                          "e<img src=\"chm:/kapitel/bild%261.png\" alt=\"A &quot;B&quot;\" />f"
                          "g</p>");
}

TEST(PageBounds, NothingElseAsksForResources)
{
    // The upper-case URL( checks that style text is matched without regard to case. The picture
    // inside the comment must not reach the list of images, and the "<b>" inside the script must
    // not become an element.
    const auto page = BoundPage("<base href=\"file:///\"><script>alert('<b>')</script>"
                                "<style>td { background-image: URL(file:///dev/zero) }</style>"
                                "<table background=\"/etc/x.png\" style=\"background: url('x.png')\"><tr><td>"
                                "<!-- <img src=\"x.png\"> -->z</td></tr></table>",
                                "/s.html");
    ASSERT_TRUE(page.has_value());
    // Turning url( into no-url( keeps the rest of the rule in place while the text engine no
    // longer finds an address in it. The background attribute, holding nothing but an address,
    // goes entirely.
    EXPECT_EQ(page->html, "<style>td { background-image: no-url(file:///dev/zero) }</style>"
                          "<table style=\"background: no-url('x.png')\"><tr><td>z</td></tr></table>");
    EXPECT_TRUE(page->images.empty());

    const std::string rules = "<style>" + Repeat("* { color: red }\n", 2000) + "</style>";
    // The 2000 rules make 34 000 bytes of style text. Such a sheet is dropped as a whole, not cut
    // short, and the page itself is still shown.
    const auto heavy = BoundPage(rules + "<p>z</p>", "/s.html");
    ASSERT_TRUE(heavy.has_value());
    EXPECT_EQ(heavy->html, "<p>z</p>");
}

TEST(PageBounds, BrokenMarkupEndsSafely)
{
    // Each expected text is the exact output. A "<" that begins no tag becomes text, a tag cut off
    // by the end of the page is dropped, stray end tags vanish, and whatever is still open gets
    // closed. "<div/>" is opened and closed at once, so the x lands behind it, not inside. Markup
    // within a title is only text.
    const struct {
        const char* html;
        const char* expected;
    } cases[] = {
        {"a < b <> c", "a &lt; b &lt;> c"},
        {"<p>offen <b title=\"nie zu", "<p>offen </p>"},
        {"</div></p>text<p>", "text<p></p>"},
        {"<div/>x", "<div></div>x"},
        {"<p>a<link rel=stylesheet href=s.css>b<br>c", "<p>a<link rel=\"stylesheet\" href=\"s.css\" />b<br />c</p>"},
        {"<!-- nie zu", ""},
        {"<title>A <b> B</title><p>x", "<title>A &lt;b> B</title><p>x</p>"},
        {"<p onclick=\"x\" 1=a =b>x", "<p onclick=\"x\" 1=\"a\">x</p>"},
    };
    for (const auto& c : cases) {
        const auto page = BoundPage(c.html, "/s.html");
        ASSERT_TRUE(page.has_value()) << c.html;
        EXPECT_EQ(page->html, c.expected) << c.html;
    }
}

TEST(PageBounds, TheBuiltBooksPagesPassUnflattened)
{
    // A page added to the book has to be added here too, otherwise its limits go unchecked.
    for (const char* name :
         {"index.html", "arten.html", "ccd.html", "optionen.html", "vorschau.html", "eingaben.html"}) {
        std::ifstream file(std::string(PIXMETRA_HELP_PAGES) + "/" + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const auto page = BoundPage(bytes.str(), std::string("/") + name);
        ASSERT_TRUE(page.has_value()) << name;
        EXPECT_FALSE(page->flattened) << name;
        // Equal counts mean that no link or picture of the program's own pages is lost. The search
        // is for lower-case tags followed by a space, so the pages have to be written that way for
        // the comparison to hold.
        EXPECT_EQ(Count(page->html, "<a "), Count(bytes.str(), "<a ")) << name;
        EXPECT_EQ(Count(page->html, "<img "), Count(bytes.str(), "<img ")) << name;
    }
}

}  // namespace
}  // namespace pixmetra::test
