/*
 * Checks the resource tables as plain data, without building a widget. It covers string lookup,
 * finding dialogs and menus by id, and the captions, sizes, styles and control ids of the two
 * dialog templates. The widget tests rely on these tables, so a failure here can explain failures
 * there.
 */
#include "res/ControlIds.h"
#include "res/ModeTexts.h"
#include "res/Templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pixmetra::test {
namespace {

using namespace pixmetra::res;

TEST(StringTable, HoldsTheInfoEntry)
{
    EXPECT_EQ(LoadResourceString(IDS_INFO_ENTRY), "Inf&o über Pixmetra...");
    // An unknown string id gives an empty text and not an error.
    EXPECT_EQ(LoadResourceString(999), "");
    std::set<int> ids;
    for (const StringEntry& entry : StringTable()) {
        // insert() reports false in second when the id is already in the set, so a duplicate is
        // named by its id.
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
    }
}

TEST(Templates, FoundByTheirIds)
{
    // Addresses are compared, so the finder must hand out the same object as the accessor, not an
    // equal copy.
    EXPECT_EQ(FindDialog(IDD_MAIN), &MainDialogTemplate());
    EXPECT_EQ(FindDialog(IDD_INFO), &InfoDialogTemplate());
    EXPECT_EQ(FindDialog(IDS_INFO_ENTRY), nullptr);
    EXPECT_EQ(FindMenu(IDR_MAIN_MENU), &MainMenuTemplate());
    // Zero finds no menu, which fits the Info dialog's menuId of 0 for a dialog without one.
    EXPECT_EQ(FindMenu(0), nullptr);
}

TEST(MainDialogTemplate, WindowAndModeList)
{
    const DialogTemplate& main = MainDialogTemplate();
    EXPECT_STREQ(main.caption, "Pixmetra");
    EXPECT_EQ(main.cx, 422);
    EXPECT_EQ(main.cy, 268);
    EXPECT_STREQ(main.fontFace, "MS Sans Serif");
    EXPECT_EQ(main.fontPoints, 8);
    EXPECT_EQ(main.menuId, IDR_MAIN_MENU);
    EXPECT_NE(main.style & kMinimizeBox, 0u);
    EXPECT_NE(main.style & kAppWindow, 0u);
    ASSERT_EQ(main.comboItems.size(), 1u);
    EXPECT_EQ(main.comboItems[0].controlId, IDC_MODE);
    ASSERT_EQ(main.comboItems[0].items.size(), 3u);
    // This is the template's own order. The built combo box sorts its entries, so the widget tests
    // expect a different sequence.
    EXPECT_STREQ(main.comboItems[0].items[0], kModePaperAndPixels);
    EXPECT_STREQ(main.comboItems[0].items[1], kModePixelsAndDpi);
    EXPECT_STREQ(main.comboItems[0].items[2], kModeDpiAndPaper);
}

TEST(MainDialogTemplate, IdsAreUniqueAndCoverTheForm)
{
    std::set<int> ids;
    int withoutId = 0;
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        if (control.id == kNoId) {
            ++withoutId;
            // Rows with kNoId share one value and would be reported as duplicates. The 8 of them
            // and the 60 distinct ids make up the 68 rows.
            continue;
        }
        EXPECT_TRUE(ids.insert(control.id).second) << control.id;
    }
    EXPECT_EQ(withoutId, 8);
    // 1000 to 1060 less 1017, which the form does not have.
    EXPECT_EQ(ids.size(), 60u);
    // A std::set is ordered, so its first and last elements are the smallest and largest id.
    EXPECT_EQ(*ids.begin(), 1000);
    EXPECT_EQ(*ids.rbegin(), 1060);
    EXPECT_EQ(ids.count(1017), 0u);
}

TEST(MainDialogTemplate, TabStopsAndGroups)
{
    for (const ControlTemplate& control : MainDialogTemplate().controls) {
        const bool input = control.kind == ControlKind::Edit || control.kind == ControlKind::PushButton ||
                           control.kind == ControlKind::AutoCheckBox || control.kind == ControlKind::DropDownCombo;
        // Compared for equality, so a tab stop on a label, frame or radio button fails just as a
        // missing one on an input does.
        EXPECT_EQ((control.style & kTabStop) != 0, input) << control.id;
        EXPECT_EQ((control.style & kDefault), 0u) << control.id;
    }
}

TEST(InfoDialogTemplate, OkIsTheDefaultButton)
{
    const DialogTemplate& info = InfoDialogTemplate();
    EXPECT_STREQ(info.caption, "Info über Pixmetra");
    EXPECT_EQ(info.cx, 235);
    EXPECT_EQ(info.cy, 55);
    EXPECT_EQ(info.menuId, 0);
    ASSERT_EQ(info.controls.size(), 5u);
    EXPECT_EQ(info.controls[3].id, ID_INFO_OK);
    // Masking with all three flags and comparing with the same value requires each of them to be
    // set; a plain non-zero test would accept any one.
    EXPECT_EQ(info.controls[3].style & (kDefault | kGroup | kTabStop), kDefault | kGroup | kTabStop);
    EXPECT_EQ(info.controls[1].style & kNoPrefix, kNoPrefix);
}

}  // namespace
}  // namespace pixmetra::test
