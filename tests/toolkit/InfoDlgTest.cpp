/*
 * Opens the info box and checks its texts, icon, layout and the ways to close it. The lines are
 * reached by their position in the list of built controls, the OK button by its control id. The
 * geometry is given in pixels, and a further test measures the texts with the font in use, so a
 * changed text or font can fail there.
 */
#include "app/toolkit/InfoDlg.h"

#include "app/toolkit/ResourceIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// Returns a marker text when the control is not a label, so a wrong index shows up as a failed
// comparison instead of a null pointer.
QString LabelText(const CInfoDlg& dialog, std::size_t index)
{
    auto* label = qobject_cast<QLabel*>(dialog.Controls().controls.at(index));
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

TEST(InfoDlg, ShowsNameVersionMakerAndAddressBesideTheIcon)
{
    CInfoDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Info über Pixmetra"));
    ASSERT_EQ(dialog.Controls().controls.size(), 5u);
    EXPECT_EQ(LabelText(dialog, 1), QStringLiteral("Pixmetra Version 1.1"));
    EXPECT_EQ(LabelText(dialog, 2), QStringLiteral("© Pixmetra-Entwickler"));
    EXPECT_EQ(LabelText(dialog, 4), QStringLiteral("Fotodruck-Planer · proprietär · Quelltext im Git-Repository"));

    auto* icon = qobject_cast<QLabel*>(dialog.Controls().controls[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(icon->geometry(), QRect(17, 28, 32, 32));
    EXPECT_EQ(icon->pixmap().toImage(), IconPixmap(128).toImage());

    // Equal minimum and maximum sizes mean that the box cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), QSize(353, 89));
    EXPECT_EQ(dialog.maximumSize(), QSize(353, 89));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

// A text must fit in width and height without a condensed font or a second line, stay inside the
// client area and touch no other control.
TEST(InfoDlg, EveryLineIsReadableWholeInsideTheBox)
{
    CInfoDlg dialog;
    const QRect client = dialog.Controls().client->rect();
    for (std::size_t index : {1u, 2u, 4u}) {
        auto* label = qobject_cast<QLabel*>(dialog.Controls().controls.at(index));
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetricsF metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
        EXPECT_LE(metrics.height(), label->height());
        EXPECT_TRUE(client.contains(label->geometry()));
        EXPECT_EQ(label->font(), dialog.font());                            // no condensed text in the box
        EXPECT_LE(label->heightForWidth(label->width()), label->height());  // one line, not wrapped
        for (QWidget* other : dialog.Controls().controls) {
            if (other != label) {
                EXPECT_FALSE(other->geometry().intersects(label->geometry())) << other->objectName().toStdString();
            }
        }
    }
    // The long line keeps its place and runs on to the right.
    EXPECT_EQ(dialog.Controls().controls[4]->geometry().topLeft(), QPoint(60, 65));
}

// Asks the window icon for its sizes, which is separate from the picture shown inside the box.
TEST(InfoDlg, CarriesTheApplicationIconInBothSizes)
{
    CInfoDlg dialog;
    const QList<QSize> sizes = dialog.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

// Closing is checked through the dialog's result as well as its visibility, since hiding alone
// would not tell accepted from rejected.
TEST(InfoDlg, OkIsTheDefaultButtonAndEndsTheBoxAsAccepted)
{
    CInfoDlg dialog;
    auto* ok = qobject_cast<QPushButton*>(dialog.Controls().Control(1));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(267, 11, 75, 23));
    dialog.show();
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// A key and the result it must leave behind.
struct KeyCase {
    Qt::Key key;
    QDialog::DialogCode result;
};

class InfoDlgKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InfoDlgKeys, EndTheBox)
{
    CInfoDlg dialog;
    dialog.show();
    // A new dialog's result is 0, the same as Rejected, so without this value Escape would seem to
    // work even if the key were ignored.
    dialog.setResult(-1);
    QKeyEvent press(QEvent::KeyPress, GetParam().key, Qt::NoModifier);
    // The key goes to the dialog itself, not to the button, so Return has to work by way of the
    // dialog's own key handling.
    QApplication::sendEvent(&dialog, &press);
    EXPECT_EQ(dialog.result(), GetParam().result);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, InfoDlgKeys,
                         ::testing::Values(KeyCase{Qt::Key_Escape, QDialog::Rejected},
                                           KeyCase{Qt::Key_Return, QDialog::Accepted}));

}  // namespace
}  // namespace pixmetra::test
