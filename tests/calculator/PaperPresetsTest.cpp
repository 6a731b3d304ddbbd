/*
 * Checks the table of paper presets against rules that its entries must keep and against fixed
 * sizes. Loops over PaperPresets() test sides, names, roll widths and the order of the groups,
 * while FindPaperPreset is tested by looking names up. The table holds centimetres, so the tests
 * multiply by ten to compare in millimetres. Counters beside the filtered loops make a test fail
 * when no entry matched the filter.
 */
#include "calculator/PaperPresets.h"

#include "calculator/NumberText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace pixmetra::test {
namespace {

constexpr double kMmPerInch = 25.4;

// "8x10in" gives 8 and 10, "foto-10x15" gives 10 and 15.
bool SidesInName(const std::string& name, double& width, double& height)
{
    // Skips a prefix such as "foto-". A name without a digit gives npos, and the next line then
    // returns false without scanning.
    const std::size_t start = name.find_first_of("0123456789");
    // Both numbers and the x between them must be found. "A4" converts only the 4 and returns
    // false, yet width has been overwritten by then, so callers must not use the sides after a
    // failure.
    return start != std::string::npos && std::sscanf(name.c_str() + start, "%lfx%lf", &width, &height) == 2;
}

double RoundedToMm(double cm)
{
    return std::round(cm * 10.0);
}

TEST(PaperPresetsTest, EveryLabPrintHasOneSideAsWideAsItsRoll)
{
    int labPrints = 0;
    for (const PaperPreset& preset : PaperPresets()) {
        // A roll width of zero marks a preset that is no lab print.
        if (preset.rollInches == 0.0)
            continue;
        ++labPrints;
        // The lab states its sizes to the millimetre.
        const double rollMm = std::round(preset.rollInches * kMmPerInch);
        // A roll of 4 in is 101.6 mm, rounded to 102, and so matches a side of 10.2 cm. Either
        // side may be the one that lies across the roll.
        EXPECT_TRUE(RoundedToMm(preset.widthCm) == rollMm || RoundedToMm(preset.heightCm) == rollMm)
            << preset.name << ": " << preset.widthCm << " x " << preset.heightCm << " cm, roll " << preset.rollInches
            << " in";
        // Demands whole millimetres: a side of 10.25 cm would give 103 against 102.5 and fail.
        EXPECT_EQ(RoundedToMm(preset.widthCm), preset.widthCm * 10.0) << preset.name;
        EXPECT_EQ(RoundedToMm(preset.heightCm), preset.heightCm * 10.0) << preset.name;
        // The nominal name stays within one and a half centimetres of the real size.
        double nominalWidth = 0.0;
        double nominalHeight = 0.0;
        // Stops the test here if the name has no sides, as the distances below would otherwise be
        // measured from zero.
        ASSERT_TRUE(SidesInName(preset.name, nominalWidth, nominalHeight)) << preset.name;
        EXPECT_LE(std::fabs(preset.widthCm - nominalWidth), 1.5) << preset.name;
        EXPECT_LE(std::fabs(preset.heightCm - nominalHeight), 1.5) << preset.name;
        EXPECT_EQ(std::string(preset.name).rfind("foto-", 0), 0u) << preset.name;
    }
    EXPECT_GT(labPrints, 0);
}

TEST(PaperPresetsTest, LabPrintsAreTheSizesTheLabPublishes)
{
    struct Published {
        const char* name;
        double widthCm;
        double heightCm;
    };
    const Published table[] = {
        {"foto-9x13", 8.9, 12.7},   {"foto-10x15", 10.2, 15.2}, {"foto-13x18", 12.7, 17.8}, {"foto-15x20", 15.0, 20.3},
        {"foto-20x30", 20.3, 30.5}, {"foto-30x45", 30.5, 45.8}, {"foto-40x60", 40.6, 60.9}, {"foto-50x75", 50.8, 76.2},
    };
    for (const Published& row : table) {
        const PaperPreset* preset = FindPaperPreset(row.name);
        // Must be an ASSERT, because the next lines dereference the pointer.
        ASSERT_NE(preset, nullptr) << row.name;
        EXPECT_EQ(preset->widthCm, row.widthCm) << row.name;
        EXPECT_EQ(preset->heightCm, row.heightCm) << row.name;
        EXPECT_EQ(preset->group, PaperGroup::Photo) << row.name;
    }
}

TEST(PaperPresetsTest, InchFormatsAreTheirInchesExactly)
{
    int inchFormats = 0;
    for (const PaperPreset& preset : PaperPresets()) {
        if (preset.group != PaperGroup::Inch)
            continue;
        ++inchFormats;
        double widthIn = 8.5;  // US Letter is 8.5 x 11 in
        double heightIn = 11.0;
        // "Letter" carries no sides in its name, so it keeps the defaults above; the other inch
        // names must state theirs and end in "in".
        if (std::string(preset.name) != "Letter") {
            ASSERT_TRUE(SidesInName(preset.name, widthIn, heightIn)) << preset.name;
            EXPECT_EQ(std::string(preset.name).substr(std::string(preset.name).size() - 2), "in") << preset.name;
        }
        // 8.5 in is 215.9 mm, so the table needs 21.59 cm. The comparison allows only the tiny
        // error of the multiplication.
        EXPECT_DOUBLE_EQ(preset.widthCm * 10.0, widthIn * kMmPerInch) << preset.name;
        EXPECT_DOUBLE_EQ(preset.heightCm * 10.0, heightIn * kMmPerInch) << preset.name;
        EXPECT_EQ(preset.rollInches, 0.0) << preset.name;
    }
    EXPECT_GE(inchFormats, 5);
}

// Walks the table once and carries the previous group and area along. The group number may not
// fall, and within a group the area may stay equal or grow. Starting at -1 makes the first entry
// open a new group.
TEST(PaperPresetsTest, GroupsInOrderEachUprightAndGrowing)
{
    std::set<std::string> names;
    int group = -1;
    double area = 0.0;
    std::set<int> groupsSeen;
    for (const PaperPreset& preset : PaperPresets()) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        EXPECT_GT(preset.widthCm, 0.0) << preset.name;
        EXPECT_LE(preset.widthCm, preset.heightCm) << preset.name;
        const int g = static_cast<int>(preset.group);
        EXPECT_GE(g, group) << preset.name;
        // A new group may begin with a smaller paper than the last one ended with.
        if (g != group)
            area = 0.0;
        EXPECT_GE(PaperArea(preset), area) << preset.name;
        area = PaperArea(preset);
        group = g;
        groupsSeen.insert(g);
        EXPECT_STRNE(PaperGroupTitle(preset.group), "") << preset.name;
        if (preset.group == PaperGroup::Square) {
            EXPECT_EQ(preset.widthCm, preset.heightCm) << preset.name;
        }
        if (preset.group == PaperGroup::Panorama) {
            // A panorama 10 cm wide must be at least 25 cm high.
            EXPECT_GE(preset.heightCm, 2.5 * preset.widthCm) << preset.name;
        }
    }
    EXPECT_EQ(groupsSeen.size(), 5u);
}

TEST(PaperPresetsTest, SideTextsReadBackAsTheSides)
{
    for (const PaperPreset& preset : PaperPresets()) {
        for (const double side : {preset.widthCm, preset.heightCm}) {
            const ParsedReal parsed = ParseRealField(PaperSideText(side));
            ASSERT_TRUE(parsed.ok) << preset.name << " " << PaperSideText(side);
            // Compared exactly: the text must carry enough digits to give back the same double.
            EXPECT_EQ(parsed.value, side) << preset.name;
        }
    }
    EXPECT_EQ(PaperSideText(10.2), "10.2");
    EXPECT_EQ(PaperSideText(21.0), "21");
}

TEST(PaperPresetsTest, NamesIgnoreCase)
{
    for (const PaperPreset& preset : PaperPresets()) {
        std::string upper = preset.name;
        std::string lower = preset.name;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Compares addresses, so the loop has to bind by reference; a copied preset would never
        // match.
        EXPECT_EQ(FindPaperPreset(upper), &preset) << upper;
        EXPECT_EQ(FindPaperPreset(lower), &preset) << lower;
    }
    EXPECT_EQ(FindPaperPreset("US-Letter"), FindPaperPreset("Letter"));
    EXPECT_EQ(FindPaperPreset("us letter"), FindPaperPreset("Letter"));
    // A plain size is a size in centimetres, never a lab print's real size.
    for (const char* unknown : {"", "10x15", "9x13", "A7", "foto-10x16", "Legal", " A4", "A4 ", "4x6"})
        EXPECT_EQ(FindPaperPreset(unknown), nullptr) << unknown;
}

}  // namespace
}  // namespace pixmetra::test
