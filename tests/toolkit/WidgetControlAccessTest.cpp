#include "app/toolkit/WidgetControlAccess.h"

#include "app/toolkit/RadioButtons.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

class WidgetControlAccessTest : public ::testing::Test {
protected:
    test::BuiltMainDialog main;
    WidgetControlAccess access{main.built};
};

struct TextCase {
    int id;
    const char* initial;
    const char* written;
};

class TextRoundTrip : public WidgetControlAccessTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, ReadsAndWritesTheShownText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(access.GetText(c.id), c.initial);
    access.SetText(c.id, c.written);
    EXPECT_EQ(access.GetText(c.id), c.written);
}

INSTANTIATE_TEST_SUITE_P(Controls, TextRoundTrip,
                         ::testing::Values(TextCase{1005, "", "1200"}, TextCase{1003, "", "/tmp/Bilder/Größe 2.jpg"},
                                           TextCase{1045, "PaH", "29.70"}, TextCase{1046, "PaV", ""},
                                           TextCase{1001, "", "Pixel und DPI"}, TextCase{1001, "", "frei getippt"},
                                           TextCase{1004, "Bild wählen", "Bild wählen"}));

TEST_F(WidgetControlAccessTest, ComboTextGoesIntoTheEditFieldOnly)
{
    access.SetText(1001, "Papiergrösse und Pixel");
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(1001));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(WidgetControlAccessTest, ChecksAndUnchecksCheckBoxes)
{
    EXPECT_FALSE(access.IsChecked(1014));
    access.SetChecked(1014, true);
    EXPECT_TRUE(access.IsChecked(1014));
    EXPECT_FALSE(access.IsChecked(1015));
    access.SetChecked(1014, false);
    EXPECT_FALSE(access.IsChecked(1014));
}

TEST_F(WidgetControlAccessTest, RadioGroupCanBeLeftWithNoneChecked)
{
    const std::vector<int> radios = {1011, 1012, 1013};
    access.SetChecked(1012, true);
    EXPECT_TRUE(access.IsChecked(1012));
    access.SetChecked(1013, true);
    EXPECT_FALSE(access.IsChecked(1012));
    EXPECT_TRUE(access.IsChecked(1013));

    access.SetChecked(1013, false);
    for (int id : radios) {
        EXPECT_FALSE(access.IsChecked(id)) << id;
    }
    // The group stays exclusive afterwards.
    access.SetChecked(1011, true);
    access.SetChecked(1012, true);
    EXPECT_FALSE(access.IsChecked(1011));
    EXPECT_TRUE(access.IsChecked(1012));
    auto* bayer = qobject_cast<QRadioButton*>(main.built.Control(1012));
    bayer->click();
    EXPECT_TRUE(bayer->isChecked());
}

TEST_F(WidgetControlAccessTest, ClearRadioGroupUnticksEveryButton)
{
    auto* foveon = qobject_cast<QRadioButton*>(main.built.Control(1013));
    access.SetChecked(1013, true);
    ClearRadioGroup(*foveon);
    for (int id : {1011, 1012, 1013}) {
        EXPECT_FALSE(access.IsChecked(id)) << id;
    }
}

TEST_F(WidgetControlAccessTest, ComboEntriesInShownOrder)
{
    const std::vector<std::string> expected = {"DPI und Papiergrösse", "Papiergrösse und Pixel", "Pixel und DPI"};
    EXPECT_EQ(access.ComboEntries(1001), expected);
}

TEST_F(WidgetControlAccessTest, SelectingAnEntryShowsItsText)
{
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(1001));
    access.SelectComboEntry(1001, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(access.GetText(1001), "Papiergrösse und Pixel");
    access.SelectComboEntry(1001, 0);
    EXPECT_EQ(access.GetText(1001), "DPI und Papiergrösse");
}

class ComboNoSelection : public WidgetControlAccessTest, public ::testing::WithParamInterface<int> {};

TEST_P(ComboNoSelection, EmptiesTheEditField)
{
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(1001));
    access.SelectComboEntry(1001, 2);
    access.SelectComboEntry(1001, GetParam());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(access.GetText(1001), "");
    access.SetText(1001, "getippt");
    access.SelectComboEntry(1001, GetParam());
    EXPECT_EQ(access.GetText(1001), "");
    EXPECT_EQ(combo->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Indices, ComboNoSelection, ::testing::Values(-1, 3));

TEST_F(WidgetControlAccessTest, UnknownIdReadsEmptyAndIgnoresWrites)
{
    access.SetText(4711, "x");
    access.SetChecked(4711, true);
    access.SelectComboEntry(4711, 0);
    EXPECT_EQ(access.GetText(4711), "");
    EXPECT_FALSE(access.IsChecked(4711));
    EXPECT_TRUE(access.ComboEntries(4711).empty());
    EXPECT_TRUE(access.ComboEntries(1005).empty());
    EXPECT_FALSE(access.IsChecked(1005));
}

}  // namespace
}  // namespace pixmetra::test
