// Qt's print, page set-up and preview dialogs as the window opens them:
// German, and left behind as screenshots for a look
// (build/.../tests/printing/print-*.png).
#include "app/print/PrintDialogs.h"

#include "app/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// What the timer's callback notes while a dialog is open; the tests read it once the dialog is
// closed and its widgets can no longer be asked.
struct Seen {
    QString title;
    QStringList buttons;
};

class PrintDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        translator = new QTranslator;
        ASSERT_TRUE(InstallGermanQtTranslations(*translator));
    }
    static void TearDownTestSuite()
    {
        // Taken out of the application before the delete, so no later lookup goes to a dead
        // translator.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    // Looks at the modal dialog once it is up, saves its picture, closes it.
    void WatchNextDialog(const char* screenshot)
    {
        // Armed before the dialog opens: the modal call blocks its caller, and the dialog's own
        // event loop runs this callback. The screenshot name is kept as a bare pointer, so it must
        // live until then; the tests pass literals.
        QTimer::singleShot(300, [this, screenshot] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            seen.title = dialog->windowTitle();
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                // Hidden buttons are left out, and the shortcut mark is dropped: "&Abbrechen" is
                // noted as "Abbrechen", which the tests look up as a whole entry.
                if (button->isVisible())
                    seen.buttons << button->text().remove('&');
            }
            dialog->grab().save(QStringLiteral(PIXMETRA_SCREENSHOT_DIR "/") + screenshot);
            // Comes last, after title, buttons and picture are taken; it also lets the blocked
            // test go on.
            dialog->close();
        });
    }

    static inline QTranslator* translator = nullptr;
    DesktopPrintDialogs dialogs;
    QPrinter printer{QPrinter::HighResolution};
    Seen seen;
};

TEST_F(PrintDialogsTest, PrintDialogIsGerman)
{
    WatchNextDialog("print-dialog.png");
    // Closed without a choice, the dialog counts as cancelled, hence false.
    EXPECT_FALSE(dialogs.ChoosePrinter(nullptr, printer));
    EXPECT_EQ(seen.title, "Drucken");
    EXPECT_TRUE(seen.buttons.contains("Abbrechen")) << seen.buttons.join(", ").toStdString();
    EXPECT_FALSE(seen.buttons.contains("Cancel"));
}

TEST_F(PrintDialogsTest, PageSetUpIsGerman)
{
    WatchNextDialog("page-setup-dialog.png");
    EXPECT_FALSE(dialogs.SetUpPage(nullptr, printer));
    EXPECT_EQ(seen.title, "Seite einrichten");
    EXPECT_TRUE(seen.buttons.contains("Abbrechen")) << seen.buttons.join(", ").toStdString();
}

TEST_F(PrintDialogsTest, PreviewIsGermanAndPaintsThePage)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    int painted = 0;
    WatchNextDialog("print-preview-dialog.png");
    dialogs.ShowPreview(nullptr, printer, [&](QPrinter& target) {
        ++painted;
        QPainter painter(&target);
        painter.fillRect(QRect(0, 0, target.width() / 2, target.height() / 2), Qt::darkBlue);
    });
    // At least once, not exactly once: a preview may ask for its pages again, for instance when
    // its view changes.
    EXPECT_GE(painted, 1);
    EXPECT_EQ(seen.title, "Druckvorschau");
}

}  // namespace
}  // namespace pixmetra::test
