// The table of contents as the help compiler's sitemap writes it.
#include "app/help/HhcContents.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using help::ContentsEntry;
using help::DecodeEntities;
using help::ParseContents;

// Parses sitemap text into a tree of ContentsEntry values with ParseContents, and character
// references with DecodeEntities. The tests cover nesting, broken input, the limit on entries and
// single entities. Results are compared as UTF-8 bytes.
TEST(HhcContents, NestsEntriesAsTheListsDo)
{
    // A list that follows an entry holds that entry's children. The sample mixes letter case and
    // double, single and absent quotes, and has an entry inside a comment, which must not appear.
    const std::string sitemap = R"(<HTML><BODY>
<OBJECT type="text/site properties"><param name="ImageType" value="Folder"></OBJECT>
<UL>
  <LI> <OBJECT type="text/sitemap"><param name="Name" value="&Uuml;bersicht"><param name="Local" value="index.html"></OBJECT>
  <UL>
    <LI><object TYPE='text/sitemap'><PARAM NAME=Name VALUE="Arten &amp; Beispiele"><param name="Local" value="arten.html#a"></object>
    <!-- <LI><OBJECT type="text/sitemap"><param name="Name" value="auskommentiert"></OBJECT> -->
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Eingaben"><param name="Local" value="eingaben.html"></OBJECT>
</UL></BODY></HTML>)";
    const std::vector<ContentsEntry> top = ParseContents(sitemap);
    ASSERT_EQ(top.size(), 2u);
    // The literal is split because b and e are hex digits and would otherwise be read as part of
    // the \x9C escape.
    EXPECT_EQ(top[0].name, "\xC3\x9C"
                           "bersicht");
    EXPECT_EQ(top[0].local, "index.html");
    ASSERT_EQ(top[0].children.size(), 1u);
    EXPECT_EQ(top[0].children[0].name, "Arten & Beispiele");
    EXPECT_EQ(top[0].children[0].local, "arten.html#a");
    EXPECT_EQ(top[1].name, "Eingaben");
    EXPECT_TRUE(top[1].children.empty());
}

// An entry whose object is never closed is dropped, so all four texts give an empty result.
TEST(HhcContents, BrokenSitemapsEndWithoutHarm)
{
    const char* cases[] = {
        "",
        "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"offen",
        "</ul></ul></ul><object>",
        "<!-- never closed <ul>",
    };
    for (const char* text : cases)
        EXPECT_TRUE(ParseContents(text).empty()) << text;
    // Deep nesting stops growing but keeps the entries.
    std::string deep;
    // Each round opens a list inside the previous entry and closes none, so only the first entry
    // is at the top level.
    for (int i = 0; i < 1000; ++i)
        deep += "<ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>";
    EXPECT_EQ(ParseContents(deep).size(), 1u);
}

// Counts the entries at all levels by recursion, since size() covers only one.
std::size_t CountEntries(const std::vector<ContentsEntry>& entries)
{
    std::size_t count = entries.size();
    for (const ContentsEntry& entry : entries)
        count += CountEntries(entry.children);
    return count;
}

TEST(HhcContents, HugeSitemapKeepsOnlyTheFirstEntries)
{
    const std::string one = "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>";
    std::string sitemap = "<ul>";
    // Each round adds an entry with one child, so the text holds twice the permitted number.
    for (std::size_t i = 0; i < help::kMaxContentsEntries; ++i)
        sitemap += one + "<ul>" + one + "</ul>";
    sitemap += "</ul>";
    const std::vector<ContentsEntry> top = ParseContents(sitemap);
    EXPECT_EQ(CountEntries(top), help::kMaxContentsEntries);
    // Entries count in document order, parent before child. The limit is therefore used up by half
    // as many parents, and the last one kept still has its child.
    EXPECT_EQ(top.size(), help::kMaxContentsEntries / 2);
    EXPECT_EQ(top.back().children.size(), 1u);
}

TEST(HhcContents, DecodesEntities)
{
    // Unknown names, a bare ampersand and a number without digits stay as written. 99999999 lies
    // beyond the last Unicode code point, 10FFFF, and becomes the replacement character EF BF BD.
    // In the last row the lone ampersand must not swallow the text up to the later semicolon.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Gr&ouml;sse", "Gr\xC3\xB6sse"},
        {"&#252;", "\xC3\xBC"},
        {"&#x20AC;", "\xE2\x82\xAC"},
        {"a &unbekannt; b", "a &unbekannt; b"},
        {"AT&T", "AT&T"},
        {"&#;", "&#;"},
        {"&#99999999;", "\xEF\xBF\xBD"},
        {"Fotos & Drucke nach Ma&szlig;", "Fotos & Drucke nach Ma\xC3\x9F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEntities(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pixmetra::test
