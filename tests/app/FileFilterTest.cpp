/*
 * Checks how the form's filter string is split into named entries and how their patterns are
 * prepared for the dialog. ParseFileFilter yields the entries, and DialogPatterns then takes one
 * of them. The entries are compared with literal texts and with the format table, so a change to
 * either shows up here.
 */
#include "app/FileFilter.h"

#include "form/PixmetraDlg.h"
#include "picture/formats/FormatLists.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

TEST(FileFilter, ImageFilterGivesThreeEntriesWithExactNames)
{
    const std::vector<FilterEntry> entries = ParseFileFilter(ImageFilter());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Bildformate (*.jpg; *.bmp; *.gif)");
    // The label shows three endings, but the entry carries the other JPEG endings as well.
    EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.bmp", "*.gif"}));
    const std::vector<std::string> all{"*.jpg",  "*.jpeg", "*.jpe",  "*.jfif", "*.png",  "*.gif", "*.bmp", "*.tif",
                                       "*.tiff", "*.webp", "*.heic", "*.heif", "*.avif", "*.dng", "*.nef", "*.cr2",
                                       "*.cr3",  "*.arw",  "*.raf",  "*.orf",  "*.rw2",  "*.pef"};
    EXPECT_EQ(entries[1].name,
              "Alle Bilder (*.jpg; *.jpeg; *.jpe; *.jfif; *.png; *.gif; *.bmp; *.tif; *.tiff; *.webp; "
              "*.heic; *.heif; *.avif; *.dng; *.nef; *.cr2; *.cr3; *.arw; *.raf; *.orf; *.rw2; *.pef)");
    EXPECT_EQ(entries[1].patterns, all);
    EXPECT_EQ(entries[2].name, "Alle Dateien (*.*)");
    EXPECT_EQ(entries[2].patterns, (std::vector<std::string>{"*.*"}));
}

TEST(FileFilter, AllPicturesTakesEveryEndingOfTheFormatTable)
{
    const std::vector<FilterEntry> entries = ParseFileFilter(ImageFilter());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].patterns, PicturePatterns());
    std::string shown;
    // The separator goes in front of every pattern but the first: "*.jpg; *.jpeg".
    for (const std::string& pattern : PicturePatterns())
        shown += (shown.empty() ? "" : "; ") + pattern;
    EXPECT_EQ(entries[1].name, "Alle Bilder (" + shown + ")");
}

TEST(FileFilter, AllFilesMatchesNamesWithoutADot)
{
    const std::vector<FilterEntry> entries = ParseFileFilter(ImageFilter());
    // Taken literally, "*.*" demands a dot, so it is widened to "*". Other patterns pass
    // unchanged.
    EXPECT_EQ(DialogPatterns(entries[2]), (std::vector<std::string>{"*"}));
    EXPECT_EQ(DialogPatterns(entries[0]), entries[0].patterns);
}

TEST(FileFilter, StopsAtEmptyName)
{
    // "||" begins with an empty name and gives nothing. In the second string A is read, then the
    // empty name ends the parsing before B, which leaves one entry.
    EXPECT_TRUE(ParseFileFilter("||").empty());
    EXPECT_EQ(ParseFileFilter("A|*.a||B|*.b").size(), 1u);
}

}  // namespace
}  // namespace pixmetra::test
