// Every text of our dialogs fits its control in the font we draw with.
#include "app/toolkit/DialogBuilder.h"
#include "app/toolkit/InfoDlg.h"
#include "res/Templates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace pixmetra::test {
namespace {

// Room a push button's frame and a group box's title ends need.
constexpr int kButtonPadding = 8;
// The padding values are totals for both sides together, as each is added once to the text's
// width.
constexpr int kGroupTitlePadding = 16;
constexpr int kEditPadding = 4;

// The parameter is a dialog id, from which each run builds its own dialog.
class TextFit : public ::testing::TestWithParam<int> {};

// The Info box lets a line run on beyond its template place; the main
// window's value texts hold only their placeholders here.
BuiltDialog BuildDialog(int id, std::unique_ptr<QDialog>& dialog)
{
    if (id == res::IDD_INFO) {
        auto info = std::make_unique<CInfoDlg>();
        // Taken before the move, since info is empty afterwards. Moving the unique_ptr leaves the
        // dialog at its address, so the widget pointers stay valid.
        BuiltDialog built = info->Controls();
        dialog = std::move(info);
        return built;
    }
    dialog = std::make_unique<QDialog>();
    // The id must belong to a known template, because FindDialog returns null for others and its
    // result is dereferenced here.
    return DialogBuilder().Build(*dialog, *res::FindDialog(id));
}

TEST_P(TextFit, EveryTextFitsItsControl)
{
    // The widgets belong to the dialog, so this pointer must live as long as the pointers in built
    // are used.
    std::unique_ptr<QDialog> dialog;
    const BuiltDialog built = BuildDialog(GetParam(), dialog);
    for (QWidget* widget : built.controls) {
        const QFontMetrics metrics(widget->font());
        SCOPED_TRACE(widget->objectName().toStdString());
        // Labels with a picture are icons and have no text to measure. Line edits and frame shapes
        // match no branch and are skipped too.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->pixmap().isNull()) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
            EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
        } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(push->text()) + kButtonPadding, push->width());
            EXPECT_LE(metrics.height() + kButtonPadding, push->height());
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            // The size hint includes the indicator and the gap beside it, which the text width
            // alone would leave out.
            EXPECT_LE(widget->sizeHint().width(), widget->width())
                << static_cast<QAbstractButton*>(widget)->text().toStdString();
            EXPECT_LE(metrics.height(), widget->height());
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(box->title()) + kGroupTitlePadding, box->width());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The arrow button and frame take part of the combo box, so the style is asked for the
            // rectangle of the edit field. initFrom() fills only the general widget state, hence
            // editable is set by hand.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = true;
            option.rect = combo->rect();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // The field starts blank, so the entries are measured instead of the current text.
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_LE(metrics.horizontalAdvance(combo->itemText(i)) + kEditPadding, field.width())
                    << combo->itemText(i).toStdString();
            }
            EXPECT_LE(metrics.height(), field.height());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TextFit, ::testing::Values(res::IDD_INFO, res::IDD_MAIN));

// QFontInfo reports the font actually in use, while QFont::family() would only repeat the request.
// The template names MS Sans Serif, so this shows which face really draws the texts, and the text
// widths measured above depend on it.
TEST(DialogFont, IsTheStockDejaVuSans)
{
    QDialog dialog;
    DialogBuilder().Build(dialog, res::MainDialogTemplate());
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
}  // namespace pixmetra::test
