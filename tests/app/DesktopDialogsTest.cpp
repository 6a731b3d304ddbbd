// The real file dialog and message box, inspected while they are open and
// then answered.
#include "app/QtTranslations.h"
#include "app/UserDialogs.h"
#include "form/PixmetraDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <array>

namespace pixmetra::test {
namespace {

// Runs check on the modal widget once it is open; the check closes it.
template <typename Widget, typename Check>
void WhenOpen(Check check)
{
    // The zero timer is queued before the dialog exists and fires inside the dialog's own event
    // loop, the one place where test code can run while the modal call blocks. WhenOpen therefore
    // has to be called before the dialog is opened, and in the same scope, since most checks
    // capture locals by reference.
    QTimer::singleShot(0, [check] {
        auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget());
        // A fatal assertion in here leaves only the lambda. The test body goes on once the modal
        // call has returned.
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
        // The model holds the patterns that really decide which files are listed. The label names
        // three endings and the model gets six, so the patterns come from the parsed entry and not
        // from the text in brackets.
        patterns = dialog.findChild<QFileSystemModel*>()->nameFilters();
        dialog.reject();
    });
    DesktopDialogs dialogs;
    const auto chosen = dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
    // A rejected dialog is reported as no value, not as an empty path.
    EXPECT_FALSE(chosen.has_value());
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0], "Bildformate (*.jpg; *.bmp; *.gif)") << "the first entry is the one shown";
    EXPECT_TRUE(filters[1].startsWith("Alle Bilder ("));
    EXPECT_EQ(filters[2], "Alle Dateien (*.*)");
    EXPECT_EQ(patterns, (QStringList{"*.jpg", "*.jpeg", "*.jpe", "*.jfif", "*.bmp", "*.gif"}));
}

TEST(DesktopDialogs, FileDialogAcceptsNameOfMissingFile)
{
    QTemporaryDir dir;
    // Nothing creates this file, so the name has to pass accept without an existence check.
    const QString missing = dir.filePath("fehlt.jpg");
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(missing);
        // QFileDialog declares accept as protected, while QDialog has it public. The call is
        // virtual, so QFileDialog's own handling of the typed name still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    DesktopDialogs dialogs;
    const auto chosen = dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, missing);
}

TEST(DesktopDialogs, WarningHasIconCaptionTextAndOneButton)
{
    QString caption;
    QString text;
    // The start values differ from the expected ones, so a check that never ran cannot pass.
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
    // The blank at the end belongs to the message and is compared below, so the box must pass the
    // text on untrimmed.
    dialogs.Warning(nullptr, "Fehler", QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(caption, "Fehler");
    EXPECT_EQ(text, QString::fromUtf8("Bitte füllen Sie alle Felder aus. "));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, 1);
}

// Returns void because ASSERT_TRUE needs that. One byte is enough even for a ".jpg", as the dialog
// goes by names, and the file is closed when the function returns.
void WriteFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The names the dialog lists in its folder, once the model has read it.
QStringList ListedNames(QFileDialog& dialog, const QString& folder, int expected)
{
    // QFileSystemModel reads a folder in the background and reports through events, so the names
    // appear only while events are processed. After five seconds the loop gives up and returns
    // what it has, which makes the caller's comparison fail with the names in view.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QStringList names;
    QElapsedTimer watchdog;
    watchdog.start();
    while (watchdog.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // The index is fetched again and the list rebuilt in each round, because the rows can
        // change whenever events are processed.
        const QModelIndex parent = model->index(folder);
        names.clear();
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        // Too many names end the wait as well, and then show up in the comparison.
        if (names.size() >= expected)
            break;
    }
    // The sort is case-sensitive, so capitals come first: "LIESMICH", "foto.jpg", "text.txt".
    names.sort();
    return names;
}

TEST(DesktopDialogs, AllFilesListsFilesWithoutADotToo)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("LIESMICH"));
    WriteFile(dir.filePath("foto.jpg"));
    WriteFile(dir.filePath("text.txt"));
    QStringList images;
    QStringList all;
    QString shownFilter;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(dir.path());
        // The first entry is still active here, and of the three files only foto.jpg matches it,
        // hence one expected name.
        images = ListedNames(dialog, dir.path(), 1);
        // Picked as a user does, with the keyboard in the type box.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // Each press moves the closed box on by one entry, from 0 to 1 to 2. A key press also
        // emits the activated signal, on which the dialog changes its filter; setCurrentIndex
        // would not emit it.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(types, &down);  // "Alle Bilder"
        QApplication::sendEvent(types, &down);
        shownFilter = types->currentText();
        all = ListedNames(dialog, dir.path(), 3);
        dialog.reject();
    });
    DesktopDialogs dialogs;
    dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
    EXPECT_EQ(images, (QStringList{"foto.jpg"}));
    EXPECT_EQ(shownFilter, "Alle Dateien (*.*)");
    EXPECT_EQ(all, (QStringList{"LIESMICH", "foto.jpg", "text.txt"}));
}

// "Druckprüfung ...": pictures marked together, or a folder marked and taken
// with "Öffnen" where the plain dialog would open it; a double click still
// looks inside.
TEST(DesktopDialogs, PrintCheckDialogTakesSeveralPicturesOrAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Auftrag"));
    WriteFile(dir.filePath("a.jpg"));
    WriteFile(dir.filePath("b.gif"));
    struct Case {
        const char* name;
        QString typed;  // in the name box; empty: the folder marked in the list
        std::vector<QString> chosen;
    };
    // Several names are typed in quotes with a blank between them, the form QFileDialog itself
    // uses for a multiple selection. The paths must come back in the typed order.
    const Case cases[] = {
        {"two pictures", "\"a.jpg\" \"b.gif\"", {dir.filePath("a.jpg"), dir.filePath("b.gif")}},
        {"a folder marked", "", {dir.filePath("Auftrag")}},
        {"a folder typed", "Auftrag", {dir.filePath("Auftrag")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        QString shownFilter;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            shownFilter = dialog.selectedNameFilter();
            mode = dialog.fileMode();
            // Set before anything is typed or marked, because the bare names are taken relative to
            // the dialog's folder.
            dialog.setDirectory(dir.path());
            if (c.typed.isEmpty())
                dialog.selectFile(dir.filePath("Auftrag"));
            else
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(c.typed);
            QPushButton* open = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
            ASSERT_NE(open, nullptr);
            // Clicking a disabled button does nothing, so the state is checked first to tell the
            // two failures apart.
            ASSERT_TRUE(open->isEnabled());
            // The button is clicked instead of calling accept, so that whatever the dialog has
            // connected to it is what gets tested.
            open->click();
            // Had the click merely entered the folder, the dialog would still be open. Rejecting
            // it lets the modal call return, and the comparison then fails instead of the test
            // hanging.
            if (dialog.isVisible())
                dialog.reject();
        });
        DesktopDialogs dialogs;
        EXPECT_EQ(dialogs.ChoosePrintCheckSet(nullptr, ParseFileFilter(ImageFilter())), c.chosen);
        EXPECT_TRUE(title.startsWith(QStringLiteral("Druckprüfung"))) << title.toStdString();
        EXPECT_EQ(mode, QFileDialog::ExistingFiles);
        EXPECT_TRUE(shownFilter.startsWith("Alle Bilder (")) << "every format, not the first three";
    }
    // Cancelled: nothing.
    WhenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // This method has no optional result; an empty list stands for a cancelled dialog.
    EXPECT_TRUE(DesktopDialogs().ChoosePrintCheckSet(nullptr, ParseFileFilter(ImageFilter())).empty());
}

TEST(DesktopDialogs, FileDialogOpensInTheFolderOfTheLastChosenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("bilder"));
    const QString picture = dir.filePath("bilder/foto.jpg");
    WriteFile(picture);
    // One object serves all three calls, since the folder has to carry over from one to the next.
    DesktopDialogs dialogs;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(picture);
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_EQ(dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter())), picture);

    QString opened;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    EXPECT_FALSE(dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter())).has_value());
    EXPECT_EQ(opened, QDir(dir.filePath("bilder")).absolutePath());

    // A cancelled dialog keeps the folder.
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
    EXPECT_EQ(opened, QDir(dir.filePath("bilder")).absolutePath());
}

// A home folder of the test's own, with or without a picture folder named
// in its user-dirs.dirs, and some other current folder.
class FirstFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variables belong to the whole process, so their values are kept for TearDown before
        // they are replaced.
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("HOME", QFile::encodeName(home.path()));
        // Qt looks for user-dirs.dirs in this folder, so it has to lie in the temporary home too;
        // otherwise the settings of whoever runs the test would decide the result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        ASSERT_TRUE(QDir(home.path()).mkdir(".config"));
        previous = QDir::currentPath();
        // Neither the home nor the picture folder, so a dialog that simply opened in the current
        // folder would be noticed.
        QDir::setCurrent(elsewhere.path());
    }
    void TearDown() override
    {
        // Done before the members are destroyed, as the temporary folders vanish with them and the
        // process would be left in a deleted folder.
        QDir::setCurrent(previous);
        qputenv("HOME", saved[0]);
        qputenv("XDG_CONFIG_HOME", saved[1]);
    }
    // "$HOME/Fotos" becomes the line XDG_PICTURES_DIR="$HOME/Fotos". The variable is written
    // literally and expanded by whoever reads the file. The folder itself is not created here.
    void NamePictureFolder(const char* line)
    {
        QFile dirs(home.filePath(".config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QByteArray("XDG_PICTURES_DIR=\"") + line + "\"\n");
    }
    // Takes the caller's object, so a folder it remembers counts. The dialog is rejected, so
    // looking does not choose a file.
    QString FolderShown(DesktopDialogs& dialogs)
    {
        QString shown;
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            shown = dialog.directory().absolutePath();
            dialog.reject();
        });
        dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
        return shown;
    }

    QTemporaryDir home;
    QTemporaryDir elsewhere;
    QString previous;
    std::array<QByteArray, 2> saved;
};

TEST_F(FirstFolder, IsThePictureFolderWhenItExists)
{
    ASSERT_TRUE(QDir(home.path()).mkdir("Fotos"));
    NamePictureFolder("$HOME/Fotos");
    DesktopDialogs dialogs;
    EXPECT_EQ(FolderShown(dialogs), QDir(home.filePath("Fotos")).absolutePath());
}

TEST_F(FirstFolder, IsHomeWhenThePictureFolderIsMissingOrUnnamed)
{
    // The entry names a folder that was never created, so the dialog has to fall back to the home
    // folder.
    NamePictureFolder("$HOME/Fotos");
    DesktopDialogs named;
    EXPECT_EQ(FolderShown(named), QDir(home.path()).absolutePath());
    QFile::remove(home.filePath(".config/user-dirs.dirs"));
    DesktopDialogs unnamed;
    EXPECT_EQ(FolderShown(unnamed), QDir(home.path()).absolutePath());
}

TEST_F(FirstFolder, GivesWayToTheFolderOfTheChosenFile)
{
    ASSERT_TRUE(QDir(home.path()).mkdir("Fotos"));
    NamePictureFolder("$HOME/Fotos");
    // Lies outside the picture folder, which exists in this test, so the two candidates for the
    // next start folder differ.
    const QString picture = elsewhere.filePath("foto.jpg");
    WriteFile(picture);
    DesktopDialogs dialogs;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(picture);
        static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_EQ(dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter())), picture);
    EXPECT_EQ(FolderShown(dialogs), QDir(elsewhere.path()).absolutePath());
}

// Qt's texts in German whatever the locale the test runs under.
class GermanQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With an English default locale, German texts can come only from the translator installed
        // next.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(InstallGermanQtTranslations(translator));
    }
    void TearDown() override
    {
        // The application keeps a pointer to the translator, so it is taken out before the fixture
        // destroys it.
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::system());
    }
    QTranslator translator;
};

TEST_F(GermanQt, FileDialogButtonsAndLabelsAreGerman)
{
    QStringList buttons;
    QStringList labels;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text();
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            const QLabel* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
            // A label that is not found adds an empty text, so the list keeps its length and the
            // comparison shows which one is missing.
            labels << (label != nullptr ? label->text() : QString());
        }
        dialog.reject();
    });
    DesktopDialogs dialogs;
    dialogs.OpenFile(nullptr, ParseFileFilter(ImageFilter()));
    // The button order depends on the platform's style, so it is sorted away; "&" sorts before
    // "A".
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("&Öffnen"), "Abbrechen"}));
    EXPECT_EQ(labels, (QStringList{"Suchen in:", "Datei&name:", "Dateien des Typs:"}));
}

}  // namespace
}  // namespace pixmetra::test
