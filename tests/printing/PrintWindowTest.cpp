// The print commands in the real window: when they can be chosen, and what
// "Drucken ...", "Druckvorschau" and "Drucker einrichten ..." send.
#include "app/print/PrintCommands.h"
#include "app/print/PrintDialogs.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/PngFixtures.h"
#include "tests/printing/FakePrintDialogs.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace pixmetra::test {
namespace {

using namespace res;

// Drives the real window with scripted dialogs. A test makes a plan with PlanPrint, sets an answer
// in printDialogs (onPrint, onPageSetup or onPreview), triggers a menu command, and then reads the
// counts and pages the fake recorded, the warnings collected in dialogs, and the PDF written. The
// answers must be set before the command is triggered, because the whole exchange runs inside
// trigger(). Files go into dir under fixed names, so a later plan writes over the photo of the
// earlier one.
class PrintWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Comes after the base SetUp, since window is used here, and before any command, so that
        // no real modal dialog can hold up a test.
        window->Printing().SetDialogs(printDialogs);
    }

    QAction* Command(int id) const { return window->Built().Command(id); }
    bool CanPrint() const { return Command(ID_MENU_PRINT)->isEnabled(); }
    bool CanPreview() const { return Command(ID_MENU_PRINT_PREVIEW)->isEnabled(); }
    bool CanSetUp() const { return Command(ID_MENU_PRINT_SETUP)->isEnabled(); }

    // Writes to the same path on each call, cutting off the old content; the file is closed when
    // the function returns, before the window reads it. The default 3:2 shape is what the expected
    // sizes in these tests are worked out from.
    QString Photo(int width = 3000, int height = 2000)
    {
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegOf(LinedPicture(width, height)));
        return path;
    }
    // "Papiergrösse und Pixel", a chosen photo, a paper, "Berechnen".
    void PlanPrint(const QString& paperH, const QString& paperV)
    {
        // The mode goes first because applying it drops an earlier result, as the "OK again" step
        // of EntriesFollowTheResults shows. No pixel counts are typed: they come from the chosen
        // photo.
        ApplyMode("Papiergrösse und Pixel");
        ChooseImage(Photo());
        Type(IDC_PAPER_H, paperH);
        Type(IDC_PAPER_V, paperV);
        Click(IDC_CALCULATE);
    }
    std::string PdfPath(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    FakePrintDialogs printDialogs;
};

// What the print dialog does when the user picks "Print to File (PDF)".
std::function<bool(QPrinter&)> PrintToFile(const std::string& path)
{
    // Holds its own copy of the path, so it can be run after the caller's string is gone.
    // Returning true stands for the dialog's OK.
    return [path](QPrinter& printer) {
        // Qt infers PDF from a file name only when it ends in .pdf, and one target in these tests
        // is named just "full".
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        return true;
    };
}

TEST_F(PrintWindowTest, EntriesFollowTheResults)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        bool printable;
    };
    // The steps share one window and run in this order, each starting from the state the one
    // before left behind; moving or dropping one changes what the later ones prove.
    const std::vector<Step> steps = {
        {"start", [] {}, false},
        {"OK", [&] { ApplyMode("Papiergrösse und Pixel"); }, false},
        {"Bild wählen", [&] { ChooseImage(Photo()); }, false},
        {"Berechnen",
         [&] {
             Type(IDC_PAPER_H, "20");
             Type(IDC_PAPER_V, "10");
             Click(IDC_CALCULATE);
         },
         true},
        {"click on Seitenverhältnis", [&] { Click(IDC_KEEP_ASPECT); }, true},
        {"failed Berechnen",
         [&] {
             // A paper width of 0 makes the calculation fail, which must also take away the good
             // result of the earlier step.
             Type(IDC_PAPER_H, "0");
             Click(IDC_CALCULATE);
         },
         false},
        {"Berechnen again",
         [&] {
             // Only the width is typed again; the height field still holds 10 from before.
             Type(IDC_PAPER_H, "20");
             Click(IDC_CALCULATE);
         },
         true},
        {"OK again", [&] { ApplyMode("Papiergrösse und Pixel"); }, false},
        {"Berechnen without a picture",
         [&] {
             // Pixel counts typed by hand give a result, but there is no picture file to print.
             Type(IDC_PIXELS_H, "3000");
             Type(IDC_PIXELS_V, "2000");
             Type(IDC_PAPER_H, "20");
             Type(IDC_PAPER_V, "10");
             Click(IDC_CALCULATE);
         },
         false},
        {"Bild wählen and Berechnen", [&] { PlanPrint("20", "10"); }, true},
        {"Bild wählen cancelled",
         [&] {
             // An empty file name is the answer of a cancelled file dialog. It is queued before
             // the click, which asks for it at once.
             dialogs.fileAnswers.push_back(QString());
             Click(IDC_CHOOSE_IMAGE);
         },
         false},
        {"Pixel und DPI with a picture",
         [&] {
             // Here the paper is the calculated part: 3000 pixels at 300 dpi are 10 inches, so
             // 25.4 cm, and that is enough to print.
             ApplyMode("Pixel und DPI");
             ChooseImage(Photo());
             Type(IDC_DPI_H, "300");
             Type(IDC_DPI_V, "300");
             Click(IDC_CALCULATE);
         },
         true},
        {"DPI und Papiergrösse",
         [&] {
             // This mode works out the pixels a picture would need; no picture is chosen in it, so
             // nothing can be printed even though the calculation succeeds.
             ApplyMode("DPI und Papiergrösse");
             Type(IDC_DPI_H, "300");
             Type(IDC_DPI_V, "300");
             Type(IDC_PAPER_H, "20");
             Type(IDC_PAPER_V, "10");
             Click(IDC_CALCULATE);
         },
         false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(CanPrint(), step.printable) << step.what;
        EXPECT_EQ(CanPreview(), step.printable) << step.what;
        // Setting up the page needs no plan, so this entry must stay enabled through all the
        // steps, the failed ones included.
        EXPECT_TRUE(CanSetUp()) << step.what;
    }
    // The other grayed entries stay grayed.
    for (int id : {ID_MENU_WIZARD, ID_MENU_SETTINGS, ID_MENU_TIPS})
        EXPECT_FALSE(Command(id)->isEnabled()) << id;
}

TEST_F(PrintWindowTest, ControlPPrintsOnlyWhenPrintingIsPossible)
{
    EXPECT_EQ(Command(ID_MENU_PRINT)->shortcut(), QKeySequence(QKeySequence::Print));
    window->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so without this wait the
    // second key press could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    // A disabled action ignores its shortcut, so before a plan exists the key press must not reach
    // the print dialog.
    EXPECT_EQ(printDialogs.printDialogs, 0);
    PlanPrint("20", "10");
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printDialogs.printDialogs, 1);
}

TEST_F(PrintWindowTest, PrintToFileWritesThePlannedSheet)
{
    PlanPrint("20", "10");
    const std::string pdf = PdfPath("window.pdf");
    printDialogs.onPrint = PrintToFile(pdf);
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(printDialogs.printDialogs, 1);
    // Checked before the PDF is looked at, so that a refused print shows up as its message and not
    // as an unreadable file.
    EXPECT_TRUE(dialogs.warnings.empty());
    // The dialog opened on the planned paper itself.
    const QRectF shown = printDialogs.pagesShown[0].fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(shown.width(), 200, 0.1);
    EXPECT_NEAR(shown.height(), 100, 0.1);
    const PdfPageSize page = PdfPage(pdf);
    EXPECT_NEAR(page.widthMm, 200, 0.1);
    EXPECT_NEAR(page.heightMm, 100, 0.1);
    const std::vector<PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 3000);
    EXPECT_EQ(images[0].height, 2000);
    // The 3:2 photo fits 20 x 10 cm paper as 15 x 10 cm. 3000 pixels over 150 mm (5.906 inches)
    // are 508 ppi, which shows that the photo went in with its full pixels.
    EXPECT_EQ(images[0].xPpi, 508);
    const QImage render = RenderPdf(pdf, 600);
    const Span across = InkAlongRow(render, 600, 60);
    // 15 cm centred on 20 cm leaves 2.5 cm of white on each side, so the picture runs from 25 to
    // 175 mm.
    EXPECT_NEAR(across.first, 25, 0.2);
    EXPECT_NEAR(across.last, 175, 0.2);
}

// An 80 Mpx PNG, within the print limit, on A4: read a row at a time, it
// prints, shrunk to the printer's dots, with no message.
TEST_F(PrintWindowTest, EightyMegapixelPngPrintsOnA4)
{
    const QString png = dir.filePath(QStringLiteral("80-mpx.png"));
    {
        // The inner scope closes the file, and so writes out its last bytes, before the window
        // opens it.
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeFlatGreyPng(10000, 8000));
    }
    ApplyMode("Papiergrösse und Pixel");
    ChooseImage(png);
    Type(IDC_PAPER_H, "29.7");
    Type(IDC_PAPER_V, "21");
    Click(IDC_CALCULATE);
    const std::string pdf = PdfPath("80-mpx.pdf");
    printDialogs.onPrint = PrintToFile(pdf);
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(printDialogs.printDialogs, 1);
    // Each message becomes a failure of its own with its text, which tells more than a wrong count
    // would.
    for (const FakeDialogs::Box& box : dialogs.warnings)
        ADD_FAILURE() << box.caption.toStdString() << ": " << box.text.toStdString();
    const std::vector<PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    // 262.5 x 210 mm of the sheet at no more dots than the page's resolution.
    EXPECT_GT(images[0].width, 1000);
    // 262.5 mm are 10.33 inches, so the unshrunk 10000 pixels would be about 968 ppi. Fewer than
    // that proves the shrinking; more than 1000 (about 97 ppi) rules out a far too coarse picture.
    EXPECT_LT(images[0].width, 10000);
    EXPECT_NEAR(double(images[0].width) / images[0].height, 10000.0 / 8000.0, 0.01);
    // Searches all top-level windows, since a progress dialog left open would otherwise go
    // unnoticed once trigger() has returned.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) << "a progress window stays open";
}

// Print to file onto what is no plain file: refused in German at once (the
// window waits on no pipe), and the target stays what it was.
TEST_F(PrintWindowTest, PrintToFileNeverReplacesASpecialFile)
{
    PlanPrint("20", "10");
    const std::string fifo = PdfPath("pipe.pdf");
    const std::string device = PdfPath("full");
    const std::string folder = PdfPath("folder.pdf");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Target {
        const char* name;
        std::string path;
        // The file type bits as lstat gives them, compared after the print to see that the target
        // is still the same kind of thing.
        mode_t kind;
        const char* reason;
    };
    std::vector<Target> targets = {
        {"FIFO", fifo, S_IFIFO, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)"},
        {"folder", folder, S_IFDIR, "ist ein Ordner"},
    };
    // Like /dev/full; without the right to make a node, the pipe and the folder.
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        targets.push_back({"device", device, S_IFCHR, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)"});
    for (const Target& t : targets) {
        // Emptied for each target, so that the check for exactly one warning below counts this
        // print alone.
        dialogs.warnings.clear();
        printDialogs.onPrint = PrintToFile(t.path);
        // Opening a pipe for writing normally blocks until someone reads it, and nobody reads this
        // one. The time limit catches a refusal that comes only after a wait.
        const auto start = std::chrono::steady_clock::now();
        Command(ID_MENU_PRINT)->trigger();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0) << t.name;
        ASSERT_EQ(dialogs.warnings.size(), 1u) << t.name;
        EXPECT_EQ(dialogs.warnings[0].caption, "Drucken");
        EXPECT_EQ(dialogs.warnings[0].text.toStdString(),
                  "Die Datei lässt sich nicht anlegen: " + t.path + ": " + t.reason);
        struct stat info {};
        // lstat does not follow links, so a symbolic link put in the target's place would be
        // noticed too.
        ASSERT_EQ(lstat(t.path.c_str(), &info), 0) << t.name;
        EXPECT_EQ(info.st_mode & S_IFMT, t.kind) << t.name << " was replaced";
    }
    ::unlink(device.c_str());
    ::unlink(fifo.c_str());
    ::rmdir(folder.c_str());
}

// A write that fails half-way (here the file size limit, as a full disk
// would) is told, and the PDF printed before stays whole.
TEST_F(PrintWindowTest, FailedWriteKeepsTheEarlierPdf)
{
    PlanPrint("20", "10");
    const std::string pdf = PdfPath("sheet.pdf");
    printDialogs.onPrint = PrintToFile(pdf);
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_TRUE(dialogs.warnings.empty());
    QFile earlier(QString::fromStdString(pdf));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    // Shows that a sheet of this photo is larger than the limit set below; with a smaller one the
    // second print could succeed and the test would prove nothing.
    ASSERT_GT(before.size(), 8192);

    // A different paper gives a different PDF, so a replaced file cannot pass for the earlier one.
    // The plan has to be made before the limit is set, because it writes the photo again.
    PlanPrint("15", "10");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard one keeps its value, since a process without
    // special rights could not raise it again afterwards.
    const rlimit small{8192, old.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Command(ID_MENU_PRINT)->trigger();
    // Put back directly after the print, before any check, so that the limit does not hit other
    // files the test process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].text.toStdString(),
              "Die Datei lässt sich nicht schreiben: " + pdf + ": die Datei wird zu gross für den Datenträger");
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(earlier.readAll() == before) << "the earlier PDF changed";
    // No partly written file may be left next to the target; QDir::Hidden also finds one whose
    // name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
}

// A decode that takes long: the progress dialog comes up with "Abbrechen",
// the window keeps painting meanwhile, and "Abbrechen" stops the decode
// with nothing printed and nothing to warn about.
TEST_F(PrintWindowTest, SlowDecodeShowsProgressAndAbbrechenStopsIt)
{
    PlanPrint("20", "10");
    const std::string pdf = PdfPath("slow.pdf");
    printDialogs.onPrint = PrintToFile(pdf);
    std::atomic<bool> stopped{false};
    window->Printing().SetDecoder([&stopped](const SheetJob&, double, PrintProgress& progress) {
        // Until stopped, or long past any patience of the test.
        progress.total = 100;
        // 3000 rounds of 10 ms give up after about 30 seconds, so a cancel that never arrives ends
        // in a failed check and not in an endless test.
        for (int i = 0; i < 3000 && !progress.cancel; ++i) {
            // Runs from 0 to 99 and starts over, so it never reaches the total of 100 and the
            // progress never looks finished.
            progress.done = i % 100;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Stays false if the loop ran out by itself, which tells a real cancel from a timeout.
        stopped = progress.cancel.load();
        PrintPicture picture;
        picture.cancelled = progress.cancel.load();
        return picture;
    });

    // Counts the paints the window gets while the decode runs.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // False passes the event on, so the window is painted as usual while being counted.
            return false;
        }
    } counter;
    window->installEventFilter(&counter);

    QString label;
    QStringList buttons;
    // -1 means not seen yet. If the dialog never appears, both counts stay at -1 and the check
    // that the second is greater fails.
    int paintsBefore = -1;
    int paintsWhileShown = -1;
    QTimer watch;
    // trigger() does not return until the print has ended, so the dialog can only be watched and
    // clicked from a timer that fires in the event loop running meanwhile.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress == nullptr || !progress->isVisible())
                continue;
            // The first tick that finds the dialog notes its texts and the paint count, then asks
            // for a repaint. A later tick clicks "Abbrechen" only once that count has grown, so
            // the window has painted between the two.
            if (paintsBefore < 0) {
                label = progress->labelText();
                for (const QPushButton* button : progress->findChildren<QPushButton*>())
                    buttons << button->text();
                paintsBefore = counter.paints;
                // Only queues a paint; it is carried out when the event loop gets to it, which is
                // the very thing being tested.
                window->update();
            } else if (counter.paints > paintsBefore && paintsWhileShown < 0) {
                // Setting this also closes the branch, so the button is clicked in one tick only.
                paintsWhileShown = counter.paints;
                for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                    if (button->text() == "Abbrechen")
                        button->click();
                }
            }
        }
    });
    watch.start(20);
    Command(ID_MENU_PRINT)->trigger();
    watch.stop();
    // The counter is a local object, so it is taken off the window before the checks, some of
    // which could end the test early.
    window->removeEventFilter(&counter);

    EXPECT_EQ(label.toStdString(), "Das Bild wird für den Druck vorbereitet ...");
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
    EXPECT_GT(paintsWhileShown, paintsBefore) << "the window did not paint while the decode ran";
    EXPECT_TRUE(stopped) << "Abbrechen did not reach the decode";
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(PrintWindowTest, CancelledPrintDialogPrintsNothing)
{
    PlanPrint("20", "10");
    // No onPrint is set, and the fake then answers as a cancelled dialog.
    Command(ID_MENU_PRINT)->trigger();
    EXPECT_EQ(printDialogs.printDialogs, 1);
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(PrintWindowTest, PreviewPaintsWhatPrintSends)
{
    PlanPrint("10", "15");
    const std::string printed = PdfPath("printed.pdf");
    const std::string previewed = PdfPath("previewed.pdf");
    // The page is A4 although the plan is for 10 x 15 cm, so both outputs have to follow the page
    // set-up and not just the planned paper.
    printDialogs.onPageSetup = [](QPrinter& printer) {
        return printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    };
    Command(ID_MENU_PRINT_SETUP)->trigger();
    printDialogs.onPreview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(previewed));
        // Calls the same paint function the preview dialog would call, only with the printer
        // pointed at a file that can be compared.
        paint(printer);
    };
    Command(ID_MENU_PRINT_PREVIEW)->trigger();
    printDialogs.onPrint = PrintToFile(printed);
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(printDialogs.previews, 1);
    ASSERT_TRUE(dialogs.warnings.empty());
    for (const std::string& pdf : {printed, previewed}) {
        const PdfPageSize page = PdfPage(pdf);
        EXPECT_NEAR(page.widthMm, 297, 0.1) << pdf;
        EXPECT_NEAR(page.heightMm, 210, 0.1) << pdf;
        ASSERT_EQ(PdfImages(pdf).size(), 1u) << pdf;
    }
    // The renders are compared and not the files, because Qt writes the time of creation into a
    // PDF and the bytes may differ for the same sheet.
    const QImage a = RenderPdf(printed, 100);
    const QImage b = RenderPdf(previewed, 100);
    EXPECT_EQ(a, b);
}

TEST_F(PrintWindowTest, QtsPreviewDialogShowsTheSheet)
{
    PlanPrint("15", "10");
    QImage shown;
    printDialogs.onPreview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        // Has to be started before ShowPreview, which returns only when the dialog closes; the
        // timer fires inside the dialog's own event loop. Half a second gives the preview time to
        // paint before it is grabbed.
        QTimer::singleShot(500, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->grab().toImage();
            dialog->close();
        });
        DesktopPrintDialogs().ShowPreview(window.get(), printer, paint);
    };
    Command(ID_MENU_PRINT_PREVIEW)->trigger();
    // The text after << is evaluated only when the check fails, so warnings[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings[0].text.toStdString();
    ASSERT_FALSE(shown.isNull());
    // The lined grey picture fills the page in the middle of the preview.
    int grey = 0;
    // Looks at every fourth pixel along the middle row. The black line across lies at a quarter of
    // the height, so this row meets only the thin line down.
    for (int x = 0; x < shown.width(); x += 4) {
        const QColor c = shown.pixelColor(x, shown.height() / 2);
        grey += std::abs(c.red() - 128) < 12 && std::abs(c.blue() - 128) < 12;
    }
    // width / 4 is the number of samples, and more than a fifth of them must be grey: for a dialog
    // 800 pixels wide, more than 40 of 200.
    EXPECT_GT(grey, shown.width() / 4 / 5);
}

// Under a German locale for the length of a test.
class GermanLocale {
public:
    // The default locale applies to the whole process, so it has to be put back for the tests that
    // follow; the destructor does so even when an ASSERT leaves the test early.
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(m_previous); }

private:
    // Default-constructed, a QLocale takes on the current default. Members are initialised before
    // the constructor's body runs, so this holds the locale from before the change to German.
    QLocale m_previous;
};

TEST_F(PrintWindowTest, PageSetUpOpensOnThePlannedPaper)
{
    const GermanLocale german;
    // Before any calculation: the locale's paper, A4.
    Command(ID_MENU_PRINT_SETUP)->trigger();
    EXPECT_EQ(printDialogs.pageSetups, 1);
    PlanPrint("13", "18");
    Command(ID_MENU_PRINT_SETUP)->trigger();
    // The fake notes the page each time it is opened, so the indexes below follow the order of the
    // calls: before a plan, after 13 x 18, after 21 x 29.7.
    ASSERT_EQ(printDialogs.pagesShown.size(), 2u);
    const QRectF before = printDialogs.pagesShown[0].fullRect(QPageLayout::Millimeter);
    EXPECT_EQ(printDialogs.pagesShown[0].pageSize().id(), QPageSize::A4);
    EXPECT_NEAR(before.width(), 210, 0.1);
    EXPECT_NEAR(before.height(), 297, 0.1);
    const QRectF shown = printDialogs.pagesShown[1].fullRect(QPageLayout::Millimeter);
    // The 3000 x 2000 picture turns the paper to 18 x 13.
    EXPECT_NEAR(shown.width(), 180, 0.1);
    EXPECT_NEAR(shown.height(), 130, 0.1);
    // A planned paper of a standard size opens by its name, which the
    // dialog lists.
    PlanPrint("21", "29.7");
    Command(ID_MENU_PRINT_SETUP)->trigger();
    ASSERT_EQ(printDialogs.pagesShown.size(), 3u);
    EXPECT_EQ(printDialogs.pagesShown[2].pageSize().id(), QPageSize::A4);
    // The A4 size itself stays upright, and the orientation turns it, to match the picture that is
    // wider than high.
    EXPECT_EQ(printDialogs.pagesShown[2].orientation(), QPageLayout::Landscape);
}

// Qt's page set-up as the window opens it, answered with OK untouched.
bool QtPageSetUpWithOk(QWidget* owner, QPrinter& printer)
{
    // Started before SetUpPage, which blocks until the dialog is answered; the click comes from
    // inside the dialog's event loop.
    QTimer::singleShot(300, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    return DesktopPrintDialogs().SetUpPage(owner, printer);
}

// One way of answering the page set-up, with the plan before it, the plan after it, and the page
// that must come out.
struct SetUpRow {
    const char* name;
    QString paperH, paperV;  // the plan when the page is set up
    std::function<bool(QWidget*, QPrinter&)> setUp;
    QString nextH, nextV;              // the plan printed next; empty: the same
    double pageWidthMm, pageHeightMm;  // the page printed on
};

// GoogleTest finds this through the type's namespace and names the row in its messages instead of
// dumping the bytes of the struct.
void PrintTo(const SetUpRow& row, std::ostream* os)
{
    *os << row.name;
}

class PageSetUpThenPrint : public PrintWindowTest, public ::testing::WithParamInterface<SetUpRow> {};

// An OK that changed nothing must not pin the page: 13 x 18 and then a plan for 21 x 29.7 prints
// on 297 x 210 mm. A page really picked does stay: upright A4, then a plan for 15 x 10, still
// prints on 210 x 297 mm.
TEST_P(PageSetUpThenPrint, OkNeverBreaksAPrint)
{
    const SetUpRow& row = GetParam();
    const GermanLocale german;
    PlanPrint(row.paperH, row.paperV);
    printDialogs.onPageSetup = [&](QPrinter& printer) { return row.setUp(window.get(), printer); };
    Command(ID_MENU_PRINT_SETUP)->trigger();
    if (!row.nextH.isEmpty())
        PlanPrint(row.nextH, row.nextV);
    // Printed twice, so that anything the first print leaves behind in the page settings would
    // show in the second.
    for (const char* name : {"first.pdf", "second.pdf"}) {
        const std::string pdf = PdfPath(name);
        printDialogs.onPrint = PrintToFile(pdf);
        Command(ID_MENU_PRINT)->trigger();
        ASSERT_TRUE(dialogs.warnings.empty()) << dialogs.warnings[0].text.toStdString();
        const PdfPageSize page = PdfPage(pdf);
        EXPECT_NEAR(page.widthMm, row.pageWidthMm, 0.1) << name;
        EXPECT_NEAR(page.heightMm, row.pageHeightMm, 0.1) << name;
    }
}

// OK without touching the page, answered without a dialog, so that the rule is tested apart from
// what Qt's dialog may change by itself.
bool Unchanged(QWidget*, QPrinter&)
{
    return true;
}

// Upright on purpose: the plans lie on their side, so a page that followed the plan could not be
// mistaken for this one.
bool PicksA4(QWidget*, QPrinter& printer)
{
    return printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// 3000 x 2000 pixels: the paper stands as wide as the picture.
INSTANTIATE_TEST_SUITE_P(
    Rows, PageSetUpThenPrint,
    ::testing::Values(SetUpRow{"QtsDialogOnTheA4Plan", "21", "29.7", QtPageSetUpWithOk, "", "", 297, 210},
                      SetUpRow{"QtsDialogOnAnUnlistedPaper", "13", "18", QtPageSetUpWithOk, "", "", 180, 130},
                      SetUpRow{"QtsDialogThenTheA4Plan", "13", "18", QtPageSetUpWithOk, "21", "29.7", 297, 210},
                      SetUpRow{"UnchangedThenTheA4Plan", "13", "18", Unchanged, "21", "29.7", 297, 210},
                      // A page the user picked stays for the next plan.
                      SetUpRow{"UsersA4StaysForTheNextPlan", "13", "18", PicksA4, "15", "10", 210, 297}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintWindowTest, PageSetUpIsTitledAsItsMenuEntry)
{
    Reopen();  // with Qt's own dialogs
    QString title;
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Closing without OK is a cancel, which lets trigger() return.
        dialog->close();
    });
    Command(ID_MENU_PRINT_SETUP)->trigger();
    EXPECT_EQ(title, "Drucker einrichten");
    // The menu text carries an & for its access key, which is no part of the title and is taken
    // out before the two are compared.
    EXPECT_EQ(Command(ID_MENU_PRINT_SETUP)->text().remove('&'), title + " ...");
}

// The window's crop marks are a print setting: on unless set off, and the
// next calculation's sheet keeps what was set.
TEST_F(PrintWindowTest, CropMarksAreASettingOnByDefault)
{
    PlanPrint("13", "18");
    PrintCommands& printing = window->Printing();
    ASSERT_TRUE(printing.Job().has_value());
    EXPECT_TRUE(printing.Settings().cropMarks);
    // The planned paper lies as 18 x 13 cm on 29.7 x 21 cm, so there is room around it for marks.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    EXPECT_FALSE(PreparePage(*printing.Job(), a4).page.placement.cropMarks.empty());

    PrintSettings settings = printing.Settings();
    settings.cropMarks = false;
    printing.SetSettings(settings);
    // No calculation lies between, so changed settings must reach the job that already exists.
    EXPECT_TRUE(PreparePage(*printing.Job(), a4).page.placement.cropMarks.empty());
    // Calculating again plans a new sheet, which must take over the changed setting and not fall
    // back to the default.
    Click(IDC_CALCULATE);
    ASSERT_TRUE(printing.Job().has_value());
    EXPECT_FALSE(printing.Job()->settings.cropMarks);
}

TEST_F(PrintWindowTest, PaperLargerThanThePageIsRefusedInGerman)
{
    // The wide photo turns this paper to 30 x 20 cm, which is how the message names it; neither 30
    // cm nor 20 cm fits the 14.8 cm width of an upright A5 page.
    PlanPrint("20", "30");
    printDialogs.onPageSetup = [](QPrinter& printer) {
        return printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    };
    Command(ID_MENU_PRINT_SETUP)->trigger();
    const std::string pdf = PdfPath("none.pdf");
    printDialogs.onPrint = PrintToFile(pdf);
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].caption, "Drucken");
    EXPECT_EQ(dialogs.warnings[0].text,
              QString::fromUtf8("Das geplante Papier (30.00 x 20.00 cm) passt nicht in den bedruckbaren Bereich der "
                                "Seite (14.80 x 21.00 cm auf einer Seite von 14.80 x 21.00 cm). Wählen Sie eine "
                                "grössere Seite oder den randlosen Druck des Druckers."));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(PrintWindowTest, MissingPictureIsToldAtPrintTime)
{
    PlanPrint("20", "10");
    // Removed after the calculation, so the plan and the enabled entry remain and only the print
    // itself can find the file gone.
    QFile::remove(dir.filePath(QStringLiteral("photo.jpg")));
    printDialogs.onPrint = PrintToFile(PdfPath("gone.pdf"));
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].caption, "Drucken");
    EXPECT_EQ(dialogs.warnings[0].text, "„photo.jpg“: Datei nicht gefunden");
    // The failed print must not leave a dialog that blocks the window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A picture replaced after "Berechnen" is another photo: printing it into
// the old plan's box would squeeze it, so the print is refused, and nothing
// is written.
TEST_F(PrintWindowTest, PictureReplacedSincePlanIsRefused)
{
    PlanPrint("20", "10");
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const QString other = dir.filePath(QStringLiteral("other.jpg"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Upright at 1:3 in place of the planned 3:2, so its shape cannot fit the planned box.
        file.write(JpegOf(LinedPicture(1000, 3000)));
    }
    // QFile::rename does not overwrite an existing file, so the old photo has to go first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    printDialogs.onPrint = PrintToFile(PdfPath("replaced.pdf"));
    Command(ID_MENU_PRINT)->trigger();
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].text,
              "Das Bild „photo.jpg“ hat sich seit dem Berechnen geändert. Bitte neu berechnen.");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PdfPath("replaced.pdf"))));

    // A new "Berechnen" plans the photo that is there now, which prints.
    dialogs.warnings.clear();
    // The steps are written out because PlanPrint would write the 3000 x 2000 photo over the
    // replaced one.
    ChooseImage(path);
    Type(IDC_PAPER_H, "20");
    Type(IDC_PAPER_V, "10");
    Click(IDC_CALCULATE);
    printDialogs.onPrint = PrintToFile(PdfPath("replanned.pdf"));
    Command(ID_MENU_PRINT)->trigger();
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PdfPath("replanned.pdf"))));
}

}  // namespace
}  // namespace pixmetra::test
