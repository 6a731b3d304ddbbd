// References of a help page resolve to objects of the book or to nothing.
#include "app/help/BookPath.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using help::ResolveInBook;

// Maps references to paths in the book with ResolveInBook, and paths back to chm: addresses with
// BookAddress. The first test feeds each table row through the resolver as a base page plus a
// reference and expects an absolute path without query or fragment, or an empty result. The second
// covers the escaping that lets such a path survive being read as a URL.
TEST(BookPath, ReferencesResolveInsideTheBookOrNowhere)
{
    const struct {
        const char* base;
        const char* reference;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"/index.html", "arten.html", "/arten.html"},
        {"/index.html", "bilder/rand.png", "/bilder/rand.png"},
        {"/kapitel/seite.html", "bild.png", "/kapitel/bild.png"},
        {"/kapitel/seite.html", "../index.html#oben", "/index.html"},
        {"/kapitel/seite.html", "./a/./b/../c.html?x=1", "/kapitel/a/c.html"},
        {"/kapitel/seite.html", "/abs/path.png", "/abs/path.png"},
        {"/kapitel/seite.html", "../../../../../etc/passwd", "/etc/passwd"},
        {"/kapitel/seite.html", "..\\..\\..\\etc\\passwd", "/etc/passwd"},
        {"/kapitel/seite.html", "%2e%2e/%2e%2e/geheim.png", "/geheim.png"},
        {"/index.html", "chm:/bilder/rand.png", "/bilder/rand.png"},
        {"/kapitel/seite.html", "CHM:index.html", "/index.html"},
        {"/index.html", "mit%20leer.png", "/mit leer.png"},
        {"/index.html", "file:///dev/zero", nullptr},
        {"/index.html", "FILE:/etc/passwd", nullptr},
        {"/index.html", "http://example.org/x.png", nullptr},
        {"/index.html", "C:\\Windows\\x.png", nullptr},
        {"/index.html", "//server/share/x.png", nullptr},
        {"/index.html", "\\\\server\\share\\x.png", nullptr},
        {"/index.html", "data:image/png;base64,AAAA", nullptr},
        {"/index.html", "", nullptr},
        {"/kapitel/seite.html", "#anker", "/kapitel/seite.html"},
        {"/index.html", "chm:#anker", nullptr},
        {"/index.html", "..", nullptr},
        {"/index.html", "a%00b.png", nullptr},
    };
    for (const auto& c : cases) {
        const auto resolved = ResolveInBook(c.base, c.reference);
        // A null expectation needs its own branch because it cannot be compared as a string.
        if (c.expected == nullptr)
            EXPECT_FALSE(resolved.has_value()) << c.reference << " -> " << resolved.value_or("");
        else
            EXPECT_EQ(resolved.value_or("(refused)"), c.expected) << c.reference;
    }
}

TEST(BookPath, AddressesEscapeWhatAUrlWouldReadOtherwise)
{
    EXPECT_EQ(help::BookAddress("/bilder/rand.png"), "chm:/bilder/rand.png");
    // The percent sign is escaped too, as %25, or the result would decode to a different name.
    EXPECT_EQ(help::BookAddress("/mit leer#?%\"<.png"), "chm:/mit%20leer%23%3F%25%22%3C.png");
    // Escaping works on UTF-8 bytes, so one letter of two bytes becomes two escapes.
    EXPECT_EQ(help::BookAddress("/\xC3\xA4.png"), "chm:/%C3%A4.png");
}

}  // namespace
}  // namespace pixmetra::test
