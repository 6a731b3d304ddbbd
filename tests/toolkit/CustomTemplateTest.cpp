// The builder on small templates of our own, for what the program's
// templates do not show.
#include "app/toolkit/DialogBuilder.h"
#include "app/toolkit/FrameShape.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

using K = res::ControlKind;

res::DialogTemplate MakeTemplate(std::vector<res::ControlTemplate> controls, std::vector<res::ComboInit> combos = {})
{
    return res::DialogTemplate{900,
                               "Probe",
                               200,
                               100,
                               "MS Sans Serif",
                               8,
                               res::kPopup | res::kCaption,
                               0,
                               std::move(controls),
                               std::move(combos)};
}

TEST(CustomTemplate, StaticMnemonicFocusesTheNextTabStop)
{
    QDialog dialog;
    const BuiltDialog built =
        DialogBuilder().Build(dialog, MakeTemplate({{1, K::StaticLeft, "&Breite", 4, 4, 40, 8, 0},
                                                    {2, K::StaticLeft, "cm", 50, 4, 20, 8, 0},
                                                    {3, K::Edit, "", 4, 14, 40, 14, res::kBorder | res::kTabStop},
                                                    {4, K::StaticLeft, "A&B", 4, 30, 40, 8, res::kNoPrefix},
                                                    {5, K::Edit, "", 4, 40, 40, 14, res::kBorder | res::kTabStop}}));
    EXPECT_EQ(qobject_cast<QLabel*>(built.Control(1))->buddy(), built.Control(3));
    EXPECT_EQ(qobject_cast<QLabel*>(built.Control(2))->buddy(), nullptr);
    auto* literal = qobject_cast<QLabel*>(built.Control(4));
    EXPECT_EQ(literal->buddy(), nullptr);
    EXPECT_EQ(literal->text(), QStringLiteral("A&B"));
}

TEST(CustomTemplate, UnsortedComboKeepsTheAddingOrder)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(
        dialog, MakeTemplate({{1, K::DropDownCombo, "", 4, 4, 80, 50, res::kTabStop},
                              {2, K::DropDownCombo, "", 4, 24, 80, 50, res::kSort | res::kTabStop}},
                             {{1, {"Cm", "am", "Bm"}}, {2, {"Cm", "am", "Bm", "AM"}}}));
    auto* unsorted = qobject_cast<QComboBox*>(built.Control(1));
    auto* sorted = qobject_cast<QComboBox*>(built.Control(2));
    ASSERT_EQ(unsorted->count(), 3);
    EXPECT_EQ(unsorted->itemText(0), QStringLiteral("Cm"));
    EXPECT_EQ(unsorted->itemText(2), QStringLiteral("Bm"));
    // Case is ignored; equal entries stay in adding order.
    ASSERT_EQ(sorted->count(), 4);
    EXPECT_EQ(sorted->itemText(0), QStringLiteral("am"));
    EXPECT_EQ(sorted->itemText(1), QStringLiteral("AM"));
    EXPECT_EQ(sorted->itemText(2), QStringLiteral("Bm"));
    EXPECT_EQ(sorted->itemText(3), QStringLiteral("Cm"));
    EXPECT_EQ(sorted->currentIndex(), -1);
}

TEST(CustomTemplate, GroupStyleStartsANewRadioGroup)
{
    QDialog dialog;
    const BuiltDialog built =
        DialogBuilder().Build(dialog, MakeTemplate({{1, K::AutoRadioButton, "a", 4, 4, 40, 10, res::kGroup},
                                                    {2, K::AutoRadioButton, "b", 4, 14, 40, 10, 0},
                                                    {3, K::AutoRadioButton, "c", 4, 24, 40, 10, res::kGroup},
                                                    {4, K::StaticLeft, "-", 4, 34, 40, 8, 0},
                                                    {5, K::AutoRadioButton, "d", 4, 44, 40, 10, 0}}));
    const auto radio = [&](int id) { return qobject_cast<QRadioButton*>(built.Control(id)); };
    EXPECT_EQ(radio(1)->group(), radio(2)->group());
    EXPECT_NE(radio(2)->group(), radio(3)->group());
    EXPECT_NE(radio(3)->group(), radio(5)->group());
    radio(1)->click();
    radio(3)->click();
    radio(5)->click();
    EXPECT_TRUE(radio(1)->isChecked());
    EXPECT_TRUE(radio(3)->isChecked());
    radio(2)->click();
    EXPECT_FALSE(radio(1)->isChecked());
}

TEST(CustomTemplate, NegativeExtentInATemplateShowsNothing)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(
        dialog, MakeTemplate({{1, K::WhiteRect, "", 10, 10, -20, 8, 0}, {2, K::StaticLeft, "x", 10, 20, 0, 8, 0}}));
    EXPECT_EQ(built.Control(1)->geometry(), QRect(15, 16, 0, 13));
    EXPECT_EQ(built.Control(2)->width(), 0);
    const QImage image = built.client->grab().toImage();
    EXPECT_NE(image.pixel(15, 18), FrameColoursOf(built.Control(1)->palette()).whiteRect.rgb());
}

}  // namespace
}  // namespace pixmetra::test
