/*
 * Drives the main dialog's widgets through WidgetControlAccess, which addresses them by control
 * id, and checks the result through the same interface or on the Qt widget itself. The tests cover
 * text, check boxes, the radio group and the mode combo box, including states the user's clicks
 * can't reach, such as a radio group with nothing ticked. Ids that are unknown or of the wrong
 * kind must be harmless.
 */
#include "app/toolkit/WidgetControlAccess.h"

#include "app/toolkit/RadioButtons.h"
#include "res/ControlIds.h"
#include "res/ModeTexts.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

// Each test gets its own dialog, so changes do not carry over. Members are constructed in the
// order declared, and access is built from main.built, so main must come first.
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

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextRoundTrip : public WidgetControlAccessTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextRoundTrip, ReadsAndWritesTheShownText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(access.GetText(c.id), c.initial);
    access.SetText(c.id, c.written);
    EXPECT_EQ(access.GetText(c.id), c.written);
}

// The cases include a path with umlauts for the UTF-8 conversion both ways, an empty text
// replacing a placeholder, and combo box texts with and without a matching entry.
INSTANTIATE_TEST_SUITE_P(
    Controls, TextRoundTrip,
    ::testing::Values(TextCase{IDC_PIXELS_H, "", "1200"}, TextCase{IDC_IMAGE_PATH, "", "/tmp/Bilder/Größe 2.jpg"},
                      TextCase{IDC_PAPER_H_TEXT, "PaH", "29.70"}, TextCase{IDC_PAPER_V_TEXT, "PaV", ""},
                      TextCase{IDC_MODE, "", kModePixelsAndDpi}, TextCase{IDC_MODE, "", "frei getippt"},
                      TextCase{IDC_CHOOSE_IMAGE, "Bild wählen", "Bild wählen"}));

// Writing a text that equals an entry must not select that entry or add another one; the text and
// the selection are separate.
TEST_F(WidgetControlAccessTest, ComboTextGoesIntoTheEditFieldOnly)
{
    access.SetText(IDC_MODE, kModePaperAndPixels);
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(IDC_MODE));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(WidgetControlAccessTest, ChecksAndUnchecksCheckBoxes)
{
    EXPECT_FALSE(access.IsChecked(IDC_KEEP_ASPECT));
    access.SetChecked(IDC_KEEP_ASPECT, true);
    EXPECT_TRUE(access.IsChecked(IDC_KEEP_ASPECT));
    EXPECT_FALSE(access.IsChecked(IDC_ACCEPT_BORDERS));
    access.SetChecked(IDC_KEEP_ASPECT, false);
    EXPECT_FALSE(access.IsChecked(IDC_KEEP_ASPECT));
}

TEST_F(WidgetControlAccessTest, RadioGroupCanBeLeftWithNoneChecked)
{
    const std::vector<int> radios = {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON};
    access.SetChecked(IDC_CCD_BAYER, true);
    EXPECT_TRUE(access.IsChecked(IDC_CCD_BAYER));
    access.SetChecked(IDC_CCD_FOVEON, true);
    EXPECT_FALSE(access.IsChecked(IDC_CCD_BAYER));
    EXPECT_TRUE(access.IsChecked(IDC_CCD_FOVEON));

    // An exclusive QButtonGroup ignores setChecked(false) on its ticked button, so SetChecked
    // needs more than that one call. The loop checks all three buttons, as no other may become
    // ticked instead.
    access.SetChecked(IDC_CCD_FOVEON, false);
    for (int id : radios) {
        EXPECT_FALSE(access.IsChecked(id)) << id;
    }
    // The group stays exclusive afterwards.
    access.SetChecked(IDC_CCD_NONE, true);
    // Ticking a second button must untick the first, which happens only if the group is exclusive
    // again.
    access.SetChecked(IDC_CCD_BAYER, true);
    EXPECT_FALSE(access.IsChecked(IDC_CCD_NONE));
    EXPECT_TRUE(access.IsChecked(IDC_CCD_BAYER));
    auto* bayer = qobject_cast<QRadioButton*>(main.built.Control(IDC_CCD_BAYER));
    // Without exclusivity a click on the ticked button would untick it.
    bayer->click();
    EXPECT_TRUE(bayer->isChecked());
}

TEST_F(WidgetControlAccessTest, ClearRadioGroupUnticksEveryButton)
{
    auto* foveon = qobject_cast<QRadioButton*>(main.built.Control(IDC_CCD_FOVEON));
    access.SetChecked(IDC_CCD_FOVEON, true);
    // The group is reached through one of its buttons, here the ticked one.
    ClearRadioGroup(*foveon);
    for (int id : {IDC_CCD_NONE, IDC_CCD_BAYER, IDC_CCD_FOVEON}) {
        EXPECT_FALSE(access.IsChecked(id)) << id;
    }
}

// The entries come back in sorted order, not in the template's, and SelectComboEntry counts in
// this same order: index 1 is kModePaperAndPixels, which the template lists first.
TEST_F(WidgetControlAccessTest, ComboEntriesInShownOrder)
{
    const std::vector<std::string> expected = {kModeDpiAndPaper, kModePaperAndPixels, kModePixelsAndDpi};
    EXPECT_EQ(access.ComboEntries(IDC_MODE), expected);
}

TEST_F(WidgetControlAccessTest, SelectingAnEntryShowsItsText)
{
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(IDC_MODE));
    access.SelectComboEntry(IDC_MODE, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(access.GetText(IDC_MODE), kModePaperAndPixels);
    access.SelectComboEntry(IDC_MODE, 0);
    EXPECT_EQ(access.GetText(IDC_MODE), kModeDpiAndPaper);
}

// Runs with -1 and with 3, the first index past the entries 0 to 2. Both mean no selection.
class ComboNoSelection : public WidgetControlAccessTest, public ::testing::WithParamInterface<int> {};

TEST_P(ComboNoSelection, EmptiesTheEditField)
{
    auto* combo = qobject_cast<QComboBox*>(main.built.Control(IDC_MODE));
    // Selecting an entry first gives the next call something to clear.
    access.SelectComboEntry(IDC_MODE, 2);
    access.SelectComboEntry(IDC_MODE, GetParam());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(access.GetText(IDC_MODE), "");
    // After typing, the index is still -1, so clearing the field must not depend on the index
    // changing.
    access.SetText(IDC_MODE, "getippt");
    access.SelectComboEntry(IDC_MODE, GetParam());
    EXPECT_EQ(access.GetText(IDC_MODE), "");
    EXPECT_EQ(combo->count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Indices, ComboNoSelection, ::testing::Values(-1, 3));

// Writes to an unknown id are ignored and reads give the empty value of their type. The same holds
// for reads on the wrong kind of control: a line edit has no entries and is never checked.
TEST_F(WidgetControlAccessTest, UnknownIdReadsEmptyAndIgnoresWrites)
{
    access.SetText(4711, "x");
    access.SetChecked(4711, true);
    access.SelectComboEntry(4711, 0);
    EXPECT_EQ(access.GetText(4711), "");
    EXPECT_FALSE(access.IsChecked(4711));
    EXPECT_TRUE(access.ComboEntries(4711).empty());
    EXPECT_TRUE(access.ComboEntries(IDC_PIXELS_H).empty());
    EXPECT_FALSE(access.IsChecked(IDC_PIXELS_H));
}

}  // namespace
}  // namespace pixmetra::test
