// The builder on small templates of our own, for what the program's
// templates do not show.
#include "app/toolkit/DialogBuilder.h"
#include "app/toolkit/FrameShape.h"
#include "app/toolkit/RadioButtons.h"
#include "app/toolkit/TextFitting.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace pixmetra::test {
namespace {

using K = res::ControlKind;

// Wraps the controls in a fixed 200 by 100 dialog, so a test states only what it probes. Each
// control lists id, kind, text, x, y, width, height and style, with the four measures in dialog
// units. Combo entries are matched to their control by id and may be left out.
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

// A label with an ampersand mnemonic gets as buddy the next control that is a tab stop, not simply
// the next control. Labels without a mnemonic, or with the no-prefix style, get none.
TEST(CustomTemplate, StaticMnemonicFocusesTheNextTabStop)
{
    QDialog dialog;
    const BuiltDialog built =
        DialogBuilder().Build(dialog, MakeTemplate({{1, K::StaticLeft, "&Breite", 4, 4, 40, 8, 0},
                                                    {2, K::StaticLeft, "cm", 50, 4, 20, 8, 0},
                                                    {3, K::Edit, "", 4, 14, 40, 14, res::kBorder | res::kTabStop},
                                                    {4, K::StaticLeft, "A&B", 4, 30, 40, 8, res::kNoPrefix},
                                                    {5, K::Edit, "", 4, 40, 40, 14, res::kBorder | res::kTabStop}}));
    // Control 2 stands in between but has no tab stop, so the buddy is the edit with id 3.
    EXPECT_EQ(qobject_cast<QLabel*>(built.Control(1))->buddy(), built.Control(3));
    EXPECT_EQ(qobject_cast<QLabel*>(built.Control(2))->buddy(), nullptr);
    auto* literal = qobject_cast<QLabel*>(built.Control(4));
    // Edit 5 follows as a tab stop and would qualify, so only the no-prefix style can keep the
    // buddy away here; the ampersand then stays a literal character.
    EXPECT_EQ(literal->buddy(), nullptr);
    EXPECT_EQ(literal->text(), QStringLiteral("A&B"));
}

// Gives two boxes nearly the same entries, one of them with the sort style, so the order can
// differ only through that style.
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
    // "am" was added second and "AM" last; ignoring case they are equal, so a stable sort keeps
    // "am" first. A sort that respects case would put "AM" at the top.
    EXPECT_EQ(sorted->itemText(0), QStringLiteral("am"));
    EXPECT_EQ(sorted->itemText(1), QStringLiteral("AM"));
    EXPECT_EQ(sorted->itemText(2), QStringLiteral("Bm"));
    EXPECT_EQ(sorted->itemText(3), QStringLiteral("Cm"));
    // Qt selects the first entry added to an empty box that is not editable, so filling alone
    // would leave 0 here; the built box has to show no selection.
    EXPECT_EQ(sorted->currentIndex(), -1);
}

// Buttons 1 and 2 form one group, button 3 opens the next by its group style, and button 5 stands
// apart behind a static. The clicks then prove that ticking is exclusive within a group only.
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
    // Button 5 has no group style; the static between it and button 3 is what parts them.
    EXPECT_NE(radio(3)->group(), radio(5)->group());
    radio(1)->click();
    radio(3)->click();
    radio(5)->click();
    // Still ticked after the clicks on 3 and 5, which would have cleared it had they shared a
    // group.
    EXPECT_TRUE(radio(1)->isChecked());
    EXPECT_TRUE(radio(3)->isChecked());
    radio(2)->click();
    EXPECT_FALSE(radio(1)->isChecked());
}

// A width of -20 units counts as 0 while position and height convert as usual: x 10 * 6 / 4 = 15,
// y 10 * 13 / 8 = 16.25, so 16, and height 8 gives 13.
TEST(CustomTemplate, NegativeExtentInATemplateShowsNothing)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(
        dialog, MakeTemplate({{1, K::WhiteRect, "", 10, 10, -20, 8, 0}, {2, K::StaticLeft, "x", 10, 20, 0, 8, 0}}));
    EXPECT_EQ(built.Control(1)->geometry(), QRect(15, 16, 0, 13));
    EXPECT_EQ(built.Control(2)->width(), 0);
    const QImage image = built.client->grab().toImage();
    // This pixel is at the control's left edge and within its height of 16 to 28, so a rectangle
    // forced to at least one pixel of width would show up here.
    EXPECT_NE(image.pixel(15, 18), FrameColoursOf(built.Control(1)->palette()).whiteRect.rgb());
}

// A row as the result rows have it: label, value (right), "x", value (left),
// unit; each value has 24 units of room, its neighbours are 2 to 4 away.
res::DialogTemplate ResultRow()
{
    // In pixels the label ends at 45, value 2 spans 54 to 90, value 4 spans 105 to 141 and the
    // unit starts at 150. Control 6 sits at y 20, below the row, with no neighbour to stop it.
    return MakeTemplate({{1, K::StaticLeft, "Breite:", 4, 4, 26, 8, 0},
                         {2, K::StaticRight, "", 36, 4, 24, 8, 0},
                         {3, K::StaticCentre, "x", 61, 4, 8, 8, 0},
                         {4, K::StaticLeft, "", 70, 4, 24, 8, 0},
                         {5, K::StaticLeft, "cm", 100, 4, 10, 8, 0},
                         {6, K::StaticLeft, "", 70, 20, 24, 8, 0}});
}

// One text put into one value label of ResultRow, with the place and font width it must end up
// with.
struct FitCase {
    const char* name;
    int id;
    QString text;
    QRect expected;  // in pixels; a width of 0: as wide as the text, from the anchor at x
    // True when the text needs more than the free room, so that the font has to be narrowed as
    // well.
    bool condensed;
};

// A value keeps its anchored edge and widens on the other side until 3 pixels remain before the
// neighbour; only then is its font condensed. Value 2 may reach from 90 back to 48, as the label
// ends at 45, and value 4 from 105 to 147, as the unit starts at 150: 42 pixels each.
TEST(TextFitting, ValuesGrowFromTheirAnchorUpToTheirNeighbourThenCondense)
{
    const std::vector<FitCase> cases = {
        {"short text keeps the template place", 2, QStringLiteral("1.00"), QRect(54, 7, 36, 13), false},
        {"right-aligned grows left", 2, QStringLiteral("5080.00"), QRect(90, 7, 0, 13), false},
        {"right-aligned grows left up to a gap before the label, then condenses", 2, QStringLiteral("50800.00"),
         QRect(48, 7, 42, 13), true},
        {"left-aligned grows right up to a gap before the unit, then condenses", 4, QStringLiteral("200000000.00"),
         QRect(105, 7, 42, 13), true},
        {"alone in its row, grows freely", 6, QStringLiteral("200000000.00"), QRect(105, 33, 0, 13), false},
    };
    // Fitting changes the label's geometry and font, so each case builds a dialog of its own.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        const BuiltDialog built = DialogBuilder().Build(dialog, ResultRow());
        auto* label = qobject_cast<QLabel*>(built.Control(c.id));
        // Kept from before the fitting, because the freely grown width is measured against the
        // uncondensed font.
        const QFont before = label->font();
        // The room is settled first, from the widest text and the neighbouring controls; the text
        // is set afterwards.
        FitWidestText(*label, {c.text}, built.controls);
        SetFittedText(*label, c.text);
        const QRect now = label->geometry();
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(c.text), now.width());
        // Exact rectangles are given where the template or a neighbour sets the limit; the other
        // widths depend on the installed font and are worked out from its metrics.
        if (c.expected.width() > 0) {
            EXPECT_EQ(now, c.expected);
        } else {
            // For a right-aligned label the anchor is the edge just past its last pixel, x +
            // width, as in 54 + 36 = 90. QRect::right() would give 89.
            const bool right = (label->alignment() & Qt::AlignRight) != 0;
            EXPECT_EQ(right ? now.left() + now.width() : now.left(), c.expected.left());
            EXPECT_EQ(now.width(), int(std::ceil(QFontMetricsF(before).horizontalAdvance(c.text))));
            // 36 pixels is the template width of a value, so this makes sure the text really had
            // to grow.
            EXPECT_GT(now.width(), 36);
        }
        // A stretch of 0 is Qt's "any stretch" and means unset, so it must not count as condensed.
        EXPECT_EQ(label->font().stretch() < 100 && label->font().stretch() != 0, c.condensed)
            << label->font().stretch();
        for (QWidget* other : built.controls) {
            if (other != label) {
                EXPECT_FALSE(other->geometry().intersects(now)) << other->objectName().toStdString();
            }
        }
    }
}

// Three radio buttons without tab stops between two edits.
res::DialogTemplate RadioRow()
{
    // Only button 2 has the group style, so 3 and 4 join its group, and the edit behind them ends
    // it.
    return MakeTemplate({{1, K::Edit, "", 4, 4, 40, 14, res::kBorder | res::kTabStop},
                         {2, K::AutoRadioButton, "a", 4, 20, 40, 10, res::kGroup},
                         {3, K::AutoRadioButton, "b", 4, 30, 40, 10, 0},
                         {4, K::AutoRadioButton, "c", 4, 40, 40, 10, 0},
                         {5, K::Edit, "", 4, 54, 40, 14, res::kBorder | res::kTabStop}});
}

// The group acts as a single tab stop: the ticked button if it is enabled, otherwise the first
// enabled one. Leaving it skips the remaining buttons, and the order wraps at the end of the
// dialog.
TEST(RadioGroupKeys, TabStopsAtTheCheckedButtonOrTheFirstEnabledOne)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(dialog, RadioRow());
    dialog.show();
    const auto next = [&](int from, bool forward) { return NextTabStop(built.controls, built.Control(from), forward); };
    EXPECT_EQ(next(1, true), built.Control(2));  // none checked: the first
    qobject_cast<QAbstractButton*>(built.Control(3))->setChecked(true);
    EXPECT_EQ(next(1, true), built.Control(3));
    EXPECT_EQ(next(5, false), built.Control(3));
    EXPECT_EQ(next(4, true), built.Control(5));  // any button of the group leaves it
    EXPECT_EQ(next(2, false), built.Control(1));
    EXPECT_EQ(next(5, true), built.Control(1));  // wraps
    // Button 3 stays ticked but cannot take the focus, so the choice falls back to button 2.
    built.Control(3)->setEnabled(false);
    EXPECT_EQ(next(1, true), built.Control(2));
    for (int id : {2, 3, 4})
        built.Control(id)->setEnabled(false);
    // With no enabled button left the whole group is passed over.
    EXPECT_EQ(next(1, true), built.Control(5));
}

// Down and Right go forward, Up and Left go back. Focus and tick move together, and the step wraps
// at both ends of the group without reaching the edits.
TEST(RadioGroupKeys, ArrowsMoveAndTickWithinTheGroupSkippingDisabledButtons)
{
    QDialog dialog;
    const BuiltDialog built = DialogBuilder().Build(dialog, RadioRow());
    dialog.show();
    const auto radio = [&](int id) { return qobject_cast<QAbstractButton*>(built.Control(id)); };
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        // The target is looked up again for each press, so a press starts from where the last one
        // left the focus. The focus must be set before the first press, or there is no widget to
        // send to.
        QApplication::sendEvent(dialog.focusWidget(), &event);
    };
    radio(2)->setChecked(true);
    radio(2)->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(dialog.focusWidget(), radio(3));
    EXPECT_TRUE(radio(3)->isChecked());
    EXPECT_FALSE(radio(2)->isChecked());
    press(Qt::Key_Right);
    EXPECT_TRUE(radio(4)->isChecked());
    press(Qt::Key_Down);  // wraps to the first
    EXPECT_TRUE(radio(2)->isChecked());
    radio(4)->setEnabled(false);
    press(Qt::Key_Up);  // skips the disabled one
    // Going back from the first button wraps to the last, 4, which is disabled, so the step
    // carries on to 3.
    EXPECT_EQ(dialog.focusWidget(), radio(3));
    press(Qt::Key_Left);
    EXPECT_TRUE(radio(2)->isChecked());
}

}  // namespace
}  // namespace pixmetra::test
