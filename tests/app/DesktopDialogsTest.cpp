// The real file dialog and message box, inspected while they are open and
// then answered.
#include "app/UserDialogs.h"
#include "calculator/form/PixmetraDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// Runs check on the modal widget once it is open; the check closes it.
template <typename Widget, typename Check>
void WhenOpen(Check check)
{
    QTimer::singleShot(0, [check] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        ASSERT_NE(widget, nullptr);
        check(*widget);
    });
}

TEST(DesktopDialogs, FileDialogShowsFilterNamesAndFiltersByTheirPatterns)
{
    QStringList filters;
    QStringList patterns;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        patterns = dialog.findChild<QFileSystemModel*>()->nameFilters();
        dialog.reject();
    });
    DesktopDialogs dialogs;
    const auto chosen = dialogs.OpenFile(nullptr, ParseFileFilter(kImageFilter));
    EXPECT_FALSE(chosen.has_value());
    EXPECT_EQ(filters, (QStringList{"Bildformate (*.jpg; *.bmp; *.gif)", "Alle Dateien (*.*)"}));
    EXPECT_EQ(patterns, (QStringList{"*.jpg", "*.bmp", "*.gif"}));
}

TEST(DesktopDialogs, FileDialogAcceptsNameOfMissingFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("fehlt.jpg");
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(missing);
        static_cast<QDialog&>(dialog).accept();
    });
    DesktopDialogs dialogs;
    const auto chosen = dialogs.OpenFile(nullptr, ParseFileFilter(kImageFilter));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, missing);
}

TEST(DesktopDialogs, WarningHasIconCaptionTextAndOneButton)
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = int(box.buttons().size());
        box.accept();
    });
    DesktopDialogs dialogs;
    dialogs.Warning(nullptr, "Fehler", QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(caption, "Fehler");
    EXPECT_EQ(text, QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace pixmetra::test
