// The "Druckbogen" window on the real main window: opened from the menu and
// from the print check's selected rows, its count of sheets and free paper
// as the fields change, and its PDF, print, preview and lab file through the
// dialogs' seams, read back with poppler's tools and Qt's JPEG reader.
#include "app/sheetwindow/SheetWindow.h"

#include "app/printcheck/PrintCheckWindow.h"
#include "app/sheetwindow/SheetView.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/printing/FakePrintDialogs.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <sstream>

namespace pixmetra::test {
namespace {

// Runs poppler's pdfinfo on the file and reads the page count from its output. A file that is
// missing or no PDF yields no such line, so the result is -1 and an equality check on the count
// fails plainly.
int PdfPages(const QString& pdf)
{
    const CommandRun run = RunCommand("pdfinfo", {pdf.toStdString()});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. The six characters of "Pages:" are cut off, and stoi skips the blanks
        // that pad the number.
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    }
    return -1;
}

class SheetWindowTest : public WindowFixture {
protected:
    // A failed ASSERT here ends the set-up, and gtest then skips the test body, so no test runs
    // without its picture.
    void SetUp() override
    {
        WindowFixture::SetUp();
        // 9 x 13 in its own proportions, landscape.
        picture = dir.filePath("urlaub.jpg");
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1270 x 890 pixels are 12.7 x 8.9 cm at 100 pixels per centimetre, the measures the
        // free-paper check below uses for foto-9x13. The file is closed when it goes out of scope,
        // before a test reads it.
        file.write(EncodeJpeg(LinedPicture(1270, 890), JpegKind::Baseline));
    }
    // Puts the fake print dialogs in before the caller can press anything, so a click on print or
    // preview lands in the test's handlers.
    SheetWindow* Open(const std::vector<std::string>& paths)
    {
        SheetWindow* sheets = window->OpenSheets(paths);
        sheets->SetPrintDialogs(printDialogs);
        return sheets;
    }
    // Finds a button by its visible text at any depth below the parent; the first match wins. The
    // mnemonic mark is removed from a copy of the text, so callers write the label without "&" and
    // the button keeps its shortcut.
    QPushButton* Button(QWidget* parent, const QString& text)
    {
        for (QPushButton* button : parent->findChildren<QPushButton*>()) {
            if (button->text().remove('&') == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    QString picture;
    FakePrintDialogs printDialogs;
};

TEST(TypedPaperTest, TakesPresetNamesAndSizesInCentimetres)
{
    struct Case {
        const char* typed;
        bool paper;
        const char* name;
        double width;
        double height;
    };
    // A preset keeps its name and brings its own size: foto-10x15 is 10.2 x 15.2 cm, and 8x10in is
    // 8 * 2.54 = 20.32 by 10 * 2.54 = 25.4. A free size has an empty name and may use a comma, a
    // capital X or a trailing "cm". A zero side, a second decimal point, a missing side, an
    // unknown word and empty text give no paper.
    const Case cases[] = {
        {"foto-10x15", true, "foto-10x15", 10.2, 15.2},
        {"  a4 ", true, "A4", 21.0, 29.7},
        {"8x10in", true, "8x10in", 20.32, 25.4},
        {"12.5 x 17.5", true, "", 12.5, 17.5},
        {"12,5x17,5 cm", true, "", 12.5, 17.5},
        {"13X18", true, "", 13.0, 18.0},
        {"0 x 15", false, "", 0, 0},
        {"12.5.1 x 3", false, "", 0, 0},
        {"10 x", false, "", 0, 0},
        {"Quark", false, "", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<TypedPaper> paper = ParseTypedPaper(QString::fromUtf8(c.typed));
        // Must be fatal: the checks below read through the optional, which may be empty if the
        // expectation was wrong.
        ASSERT_EQ(paper.has_value(), c.paper);
        if (!paper)
            continue;
        EXPECT_EQ(paper->name, c.name);
        EXPECT_DOUBLE_EQ(paper->widthCm, c.width);
        EXPECT_DOUBLE_EQ(paper->heightCm, c.height);
    }
}

TEST_F(SheetWindowTest, TheFileMenuEntryOpensAnEmptySheetWindow)
{
    QAction* entry = window->Built().Command(res::ID_MENU_SHEETS);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Druckb&ogen ...");
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    auto* sheets = window->findChild<SheetWindow*>();
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->windowTitle(), "Druckbogen");
    EXPECT_TRUE(sheets->isVisible());
    EXPECT_EQ(sheets->Prints()->rowCount(), 0);
    EXPECT_EQ(sheets->Summary(), "Noch kein Bild auf dem Bogen.");
    EXPECT_FALSE(Button(sheets, "Drucken ...")->isEnabled());
}

// A 1920 x 1080 screen at scale 2 leaves 960 x 540; the window opens on at
// most 8 tenths of that, and its buttons must stay on it: the sheet scrolls
// rather than pushing them off.
TEST_F(SheetWindowTest, FitsASmallScreenAtScaleTwo)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    ASSERT_NE(sheets, nullptr);
    // The layout does not let the window shrink below this hint. The limits are 960 * 8 / 10 = 768
    // and 540 * 8 / 10 = 432; multiplying first matters, as 8 / 10 alone is 0 in integers.
    const QSize least = sheets->minimumSizeHint();
    EXPECT_LE(least.width(), 960 * 8 / 10) << least.width();
    EXPECT_LE(least.height(), 540 * 8 / 10) << least.height();
}

TEST_F(SheetWindowTest, SaysHowManySheetsAndHowMuchPaperStaysFree)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    struct Case {
        const char* paper;
        int copies;
        const char* sheet;
        const char* summary;
    };
    // Four prints of 8.9 x 12.7 cm stand two by two on A4, taking 17.8 of 21 cm across and 25.4 of
    // 29.7 cm down, so a fifth opens a second sheet. Three foto-10x15 need two A4 sheets but count
    // as one on the roll.
    const Case cases[] = {
        {"foto-9x13", 4, "A4", "1 Bogen"},     {"foto-9x13", 5, "A4", "2 Bogen"},
        {"foto-10x15", 3, "A4", "2 Bogen"},    {"13 x 18", 2, "A4", "1 Bogen"},
        {"foto-10x15", 3, "roll", "1 Bogen"},  {"Quark", 1, "A4", "„Quark“ ist kein Papier"},
        {"foto-60x90", 1, "A4", "urlaub.jpg"},  // fits no A4 at all: named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        // All three fields are set anew for each case because the window is shared, so nothing
        // carries over from the case before.
        sheets->SetSheet(c.sheet, 21.0);
        sheets->SetPaper(0, c.paper);
        sheets->SetCopies(0, c.copies);
        EXPECT_TRUE(sheets->Summary().contains(QString::fromUtf8(c.summary))) << sheets->Summary().toStdString();
        // Taken from the plan instead of listed per case: the PDF button has to be enabled exactly
        // when the input is ready and at least one sheet came out of it.
        const bool planned = sheets->Planned().Ready() && !sheets->Planned().plan.sheets.empty();
        EXPECT_EQ(Button(sheets, "Als PDF speichern ...")->isEnabled(), planned);
    }
    // The last case left a paper that fits no A4, so this also shows that the window recovers. The
    // prints cover 4 * 8.9 * 12.7 = 452.12 of 623.7 square centimetres, and the summary rounds the
    // rest to whole per cent.
    sheets->SetSheet("A4");
    sheets->SetPaper(0, "foto-9x13");
    sheets->SetCopies(0, 4);
    // Four 8.9 x 12.7 cm on 21 x 29.7 cm leave 27.5 % of the paper free.
    EXPECT_TRUE(sheets->Summary().contains("28 %")) << sheets->Summary().toStdString();
}

TEST_F(SheetWindowTest, DrawsEverySheetWithItsPictures)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    sheets->SetPaper(0, "foto-9x13");
    sheets->SetCopies(0, 5);
    auto* view = sheets->findChild<SheetView*>();
    ASSERT_NE(view, nullptr);
    const QImage drawn = view->grab().toImage();
    // Two A4 side by side, the first with four grey pictures, the second with one.
    const auto greyIn = [&drawn](int fromX, int toX) {
        int grey = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = fromX; x < toX; ++x) {
                const QRgb p = drawn.pixel(x, y);
                grey += std::abs(qRed(p) - 128) < 12 && std::abs(qGreen(p) - 128) < 12 && std::abs(qBlue(p) - 128) < 12;
            }
        }
        return grey;
    };
    const int half = drawn.width() / 2;
    const int first = greyIn(0, half);
    const int second = greyIn(half, drawn.width());
    // Without this check an empty second sheet would pass the next one, since three times zero is
    // zero. Four pictures against one should give about four times the grey; asking for more than
    // three leaves room for lines and edges.
    EXPECT_GT(second, 0);
    EXPECT_GT(first, 3 * second);

    // Four copies fit one sheet.
    sheets->SetCopies(0, 4);
    EXPECT_TRUE(sheets->Summary().startsWith("1 Bogen"));
}

TEST_F(SheetWindowTest, WritesThePdfWithOnePagePerSheet)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    sheets->SetPaper(0, "foto-9x13");
    sheets->SetCopies(0, 6);
    const QString pdf = dir.filePath("bogen.pdf");
    // The answer must be queued before the click, because the file name is asked for while the
    // click is being handled.
    dialogs.saveAnswers.push_back(pdf);
    Button(sheets, "Als PDF speichern ...")->click();
    EXPECT_TRUE(dialogs.warnings.empty());
    // Six copies at four to a sheet make one full page and one with two prints.
    EXPECT_EQ(PdfPages(pdf), 2);
    const PdfPageSize size = PdfPage(pdf.toStdString());
    EXPECT_NEAR(size.widthMm, 210.0, 0.01);
    EXPECT_NEAR(size.heightMm, 297.0, 0.01);
    const QImage page = RenderPdf(pdf.toStdString(), 50);
    // Each planned place on the first sheet must hold ink. The rectangle is drawn in by 2 mm on
    // every side so that marks along an edge or a neighbouring print do not count. The same 50
    // goes to rendering and probing, so millimetres map to the right pixels.
    for (const PlacedPrint& placed : sheets->Planned().plan.sheets[0].prints) {
        const MmRect& r = placed.rect;
        EXPECT_TRUE(AnyInkIn(page, 50, r.left + 2, r.top + 2, r.Right() - 2, r.Bottom() - 2));
    }
}

TEST_F(SheetWindowTest, PrintsAndPreviewsThroughThePrintDialogs)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    sheets->SetPaper(0, "foto-9x13");
    sheets->SetCopies(0, 2);
    // Cancelled: nothing.
    Button(sheets, "Drucken ...")->click();
    EXPECT_EQ(printDialogs.printDialogs, 1);

    const QString printed = dir.filePath("gedruckt.pdf");
    // Stands for a user who picks a printer and accepts: output is turned into a PDF that can be
    // counted, and returning true lets the printing go ahead.
    printDialogs.onPrint = [&printed](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    Button(sheets, "Drucken ...")->click();
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(PdfPages(printed), 1);

    int paintedPages = 0;
    // The preview draws only through the paint callback, so the handler calls it on a PDF printer
    // and counts pages once it returns. If the handler is not reached, paintedPages stays 0 and
    // the check below fails.
    printDialogs.onPreview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
        const QString previewed = dir.filePath("vorschau.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewed);
        paint(printer);
        paintedPages = PdfPages(previewed);
    };
    Button(sheets, "Druckvorschau")->click();
    EXPECT_EQ(printDialogs.previews, 1);
    EXPECT_EQ(paintedPages, 1);
}

TEST_F(SheetWindowTest, WritesASheetAsOneLabFile)
{
    SheetWindow* sheets = Open({picture.toStdString()});
    sheets->SetPaper(0, "foto-9x13");
    sheets->SetCopies(0, 4);
    const QString jpeg = dir.filePath("bogen.jpg");
    dialogs.saveAnswers.push_back(jpeg);
    Button(sheets, "Bogen für das Labor speichern ...")->click();
    EXPECT_TRUE(dialogs.warnings.empty());
    QImageReader reader(jpeg);
    // A4 at 300 pixels per inch: 21.0 / 2.54 * 300 is about 2480 and 29.7 / 2.54 * 300 about 3508.
    EXPECT_EQ(reader.size(), QSize(2480, 3508));
}

TEST_F(SheetWindowTest, PrintCheckHandsItsSelectedRowsToASheetAndToTheLab)
{
    const QString second = dir.filePath("strand.jpg");
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeJpeg(LinedPicture(890, 1270), JpegKind::Baseline));
    // Closed explicitly so that the bytes are on disk before the print check reads the file within
    // this same scope.
    file.close();
    PrintCheckWindow* check = window->OpenPrintCheck({picture.toStdString(), second.toStdString()});
    // Waits at most 200 * 20 ms, about four seconds, and leaves as soon as reading is over. qWait
    // keeps the event loop running meanwhile.
    for (int i = 0; i < 200 && check->Reading(); ++i)
        QTest::qWait(20);
    ASSERT_FALSE(check->Reading());
    // Both the lab and the sheet button below work on the selected rows, so the selection has to
    // stand before either is pressed.
    check->Table()->selectAll();

    const QString folder = dir.filePath("labor");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.folderAnswers.push_back(folder);
    check->findChild<QPushButton*>("forLab")->click();
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_TRUE(QFile::exists(folder + "/urlaub_foto-10x15.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/strand_foto-10x15.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/auftrag.csv"));
    // 10.2 x 15.2 cm at 300 pixels per inch gives 1205 x 1795, upright like the picture itself.
    EXPECT_EQ(QImageReader(folder + "/strand_foto-10x15.jpg").size(), QSize(1205, 1795));

    // The same again asks, naming the file that is there; declined, nothing is written.
    const QString list = folder + "/auftrag.csv";
    // Only the list is removed: the pictures left behind provoke the question, and the list's
    // absence afterwards proves that declining wrote nothing.
    QFile::remove(list);
    dialogs.folderAnswers.push_back(folder);
    check->findChild<QPushButton*>("forLab")->click();
    // Fatal because the first question is read next. No confirm answer was queued, which the fake
    // dialogs take as a refusal.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.contains("strand_foto-10x15.jpg“ gibt es schon"))
        << dialogs.questions[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(list));
    // Confirmed, the files are written over.
    dialogs.folderAnswers.push_back(folder);
    dialogs.confirmAnswers.push_back(true);
    check->findChild<QPushButton*>("forLab")->click();
    // The questions add up over the whole test, so two means that this run asked exactly once
    // more.
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_TRUE(QFile::exists(list));
    EXPECT_TRUE(dialogs.warnings.empty());

    check->findChild<QPushButton*>("toSheets")->click();
    auto* sheets = window->findChild<SheetWindow*>();
    ASSERT_NE(sheets, nullptr);
    EXPECT_EQ(sheets->Prints()->rowCount(), 2);
    // The row count shows what the table lists; this shows that both pictures also reached the
    // plan, where they share one sheet.
    EXPECT_EQ(sheets->Planned().prints.size(), 2u);
    EXPECT_TRUE(sheets->Summary().contains("1 Bogen")) << sheets->Summary().toStdString();
}

}  // namespace
}  // namespace pixmetra::test
