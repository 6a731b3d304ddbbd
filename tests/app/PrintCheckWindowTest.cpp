// The "Druckprüfung" window on the real main window: a dropped folder of
// generated pictures gives one row per file with the core's figures or the
// file's reason, sorts, saves the shown table as CSV that Python's csv
// module reads back equal, hands a double-clicked picture to the form, and
// keeps answering while it reads many files.
#include "app/printcheck/PrintCheckWindow.h"

#include "app/CPixmetraApp.h"
#include "app/PictureDrop.h"
#include "calculator/PaperPresets.h"
#include "calculator/PrintFit.h"
#include "calculator/QualityRating.h"
#include "form/PixmetraDlg.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/header/HeaderFixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sys/stat.h>

// Readable failures: QString as its text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace pixmetra::test {
namespace {

using namespace res;
using Column = PrintCheckModel::Column;

// One file of the test folder: the bytes to write and the texts its row must show. An empty pixels
// text marks a file without a picture, for which the tests expect a reason and no figures.
struct FileCase {
    const char* name;
    Bytes bytes;
    const char* pixels;     // "" for a file that gives no picture
    const char* reason;     // the start of its German reason
    const char* storedDpi;  // as the column shows it
};

// Built anew on each call, once to write the files and again to compare the rows, so it has to
// give the same list every time. A new entry here also affects SortsByTheFiguresNotTheirTexts,
// which counts on two files without a picture, four with a stored resolution and the present
// largest and smallest pictures.
std::vector<FileCase> Folder()
{
    Bytes broken = Jpeg(1600, 1200);
    broken.resize(20);  // ends inside the header
    const std::string text = "Einkaufsliste: Brot, Milch\n";
    // The phone states 300 x 200 dpi for its stored sides, turned upright.
    const std::vector<TiffEntry> phoneExif = Joined({{0x0112, 3, 6}}, ResolutionEntries(300, 200, 1, 2));
    // PNG and BMP store pixels per metre: 2835 * 0.0254 is 72.009, shown as 72.01, and 11811 *
    // 0.0254 is 299.9994, shown as 300. The phone JPEG and the HEIC file are stored lying and
    // marked as turned by a quarter, so their sides are expected swapped. The DNG begins with a
    // 256 x 171 preview, and the row must give the 6000 x 4000 picture instead.
    return {
        {"a-phone.jpg", JpegWithDensity(4000, 3000, {0, 1, 1}, phoneExif), "3000 x 4000", "", "200 x 300"},
        {"b-wide.png", PngWithChunks(6000, 2000, {PngPhys(2835, 2835, 1)}), "6000 x 2000", "", "72.01 x 72.01"},
        {"c-small.gif", Gif(640, 480), "640 x 480", "", "keine"},
        {"d-scan.bmp", BmpInfo(2480, 3508, 40, 11811, 11811), "2480 x 3508", "", "300 x 300"},
        {"e-film.tif",
         Tiff(ByteOrder::Big, Joined({{256, 3, 5000}, {257, 3, 3333}}, ResolutionEntries(4000, 4000, 1, 2))),
         "5000 x 3333", "", "4000 x 4000"},
        {"f-web.webp", WebPLossy(1200, 800), "1200 x 800", "", "keine"},
        {"f-phone.heic", Heif("heic", 4032, 3024, {{"irot", 1}}), "3024 x 4032", "", "keine"},
        {"f-still.avif", Heif("avif", 1920, 1080), "1920 x 1080", "", "keine"},
        {"f-raw.dng", TiffWithPreviewFirst(256, 171, 6000, 4000, 1), "6000 x 4000", "", "keine"},
        {"g-broken.jpg", broken, "", "JPEG-Datei: die Datei endet", ""},
        {"h-notes.txt", Bytes(text.begin(), text.end()), "", "kein Bild", ""},
    };
}

// Writes the files of Folder() into a folder of their own before each test. A test that needs
// further files must write them there before it opens the check, and then expects more rows than
// Folder() has entries.
class PrintCheckWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because dir, used on the next line, comes from it.
        WindowFixture::SetUp();
        pictures = dir.filePath("bilder");
        ASSERT_TRUE(QDir().mkpath(pictures));
        for (const FileCase& file : Folder())
            WriteFile(pictures + "/" + file.name, file.bytes);
    }

    static void WriteFile(const QString& path, const Bytes& bytes)
    {
        // Binary mode keeps the bytes as they are, which the hand-built headers depend on.
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Drops the folder on the form, as the desktop does, and waits for the read.
    PrintCheckWindow* DropFolder(const QStringList& paths)
    {
        // The drag and drop events hold a pointer to data and do not copy it, so it must outlive
        // both sendEvent calls.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QWidget* target = W(IDC_PREVIEW_GROUP);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QApplication::processEvents();
        // The check is found as a child of the main window. With two of them open this could
        // return the older one, so a test should close and delete the first before it opens a
        // second.
        PrintCheckWindow* check = window->findChild<PrintCheckWindow*>();
        EXPECT_NE(check, nullptr);
        // The helper can report a missing window but not stop the test, so callers need their own
        // ASSERT on the returned pointer.
        if (check != nullptr)
            WaitForRead(*check);
        return check;
    }

    // Keeps the event loop turning while it waits, since the window has to handle its events
    // during the read. The 20 ms limit one turn, so that the 60 second deadline is looked at
    // often; a read that is still going on then fails the check below instead of hanging the test.
    static void WaitForRead(PrintCheckWindow& check)
    {
        QElapsedTimer timer;
        timer.start();
        while (check.Reading() && timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(check.Reading());
    }

    // The shown row of a file by its name.
    static std::map<QString, QStringList> RowsByName(const PrintCheckWindow& check)
    {
        // ShownRows starts with the header, so the files begin at index 1. The map makes lookups
        // independent of the sort order, but two files of the same name from different folders
        // would leave one entry.
        std::map<QString, QStringList> rows;
        const std::vector<QStringList> shown = check.ShownRows();
        for (std::size_t i = 1; i < shown.size(); ++i)
            rows[shown[i][Column::kName]] = shown[i];
        return rows;
    }

    // Sends press and release straight to the widget and returns after both are handled, so a
    // caller can time the answer. The widget needs no focus for this.
    static void Key(QWidget* widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    QString pictures;
};

// The figures the core gives for a picture on the foto-10x15 paper, bordered.
QStringList Expected(int width, int height, int minDpi)
{
    // The preset is dereferenced unchecked, so this name must stay in the paper table.
    const PaperPreset& paper = *FindPaperPreset("foto-10x15");
    // The last argument chooses between fitting the whole picture with a white border (false) and
    // filling the paper by cutting (true). The settings test uses true together with cutPercent.
    const PrintFit fit = FitPrint(width, height, paper.widthCm, paper.heightCm, kCcdNone, false);
    // May be null when no paper reaches minDpi; the column then reads "keines".
    const PaperPreset* largest = LargestReaching(CheckPresets(width, height, kCcdNone), minDpi, false);
    QString share = QString::fromStdString(PercentText(fit.borderPercent)) + " %";
    if (fit.sides != FitSides::None)
        share += QString(" ") + FitSidesText(fit.sides);
    // The order must be that of the four columns from kLargest on, because the result is compared
    // with row.mid(kLargest, 4). The rating goes by the lower of the two dpi values.
    return {largest != nullptr ? QString(largest->title) : "keines", QString("%1 x %2").arg(fit.dpiH).arg(fit.dpiV),
            PrintQualityText(RateResolution(fit.LowestDpi())), share};
}

TEST_F(PrintCheckWindowTest, OneRowPerFileWithTheCoresFiguresOrTheReason)
{
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->windowTitle(), "Druckprüfung");
    // The form has to stay usable beside the check, for instance to take a picture by double
    // click.
    EXPECT_FALSE(check->isModal());
    auto* progress = check->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text(), "100 %") << "the percent style of every other text";
    const std::map<QString, QStringList> rows = RowsByName(*check);
    // The rows are keyed by name, so an equal count rules out a missing file and makes at() below
    // find each one.
    ASSERT_EQ(rows.size(), Folder().size());
    for (const FileCase& file : Folder()) {
        SCOPED_TRACE(file.name);
        const QStringList& row = rows.at(file.name);
        EXPECT_EQ(row[Column::kPixels], file.pixels);
        EXPECT_EQ(row[Column::kStoredDpi], file.storedDpi);
        EXPECT_TRUE(row[Column::kReason].startsWith(QString::fromUtf8(file.reason)))
            << row[Column::kReason].toStdString();
        // A file without a picture has no sides to read and no figures to compare, so its reason
        // and its empty dpi column are the whole check.
        if (*file.pixels == '\0') {
            EXPECT_FALSE(row[Column::kReason].isEmpty());
            EXPECT_EQ(row[Column::kDpi], "");
            continue;
        }
        // The sides come from the expected text and not from the row, so a wrongly read size
        // cannot lead to matching wrong figures.
        int width = 0;
        int height = 0;
        ASSERT_EQ(std::sscanf(file.pixels, "%d x %d", &width, &height), 2);
        // 200 is the minimum resolution the window starts with.
        const QStringList expected = Expected(width, height, 200);
        EXPECT_EQ(row.mid(Column::kLargest, 4), expected);
    }
    // The phone photo held upright: 3000 x 4000 on the lab's 10.2 x 15.2 cm.
    EXPECT_EQ(rows.at("a-phone.jpg").mid(Column::kLargest, 4),
              QStringList({"Foto 30 x 45", "747 x 748", "sehr gut", "10.6 % oben und unten"}));
    const std::vector<QStringList> shown = check->ShownRows();
    EXPECT_EQ(shown[0], QStringList({"Datei", "Pixel", "gespeicherte dpi", "grösstes Papier ab 200 dpi", "dpi",
                                     "Bewertung", "weisser Rand", "Hinweis"}));
}

TEST_F(PrintCheckWindowTest, TheSettingsChangeEveryRow)
{
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    auto* minDpi = check->findChild<QSpinBox*>("minDpi");
    auto* paper = check->findChild<QComboBox*>("paper");
    auto* fit = check->findChild<QComboBox*>("fit");
    ASSERT_TRUE(minDpi && paper && fit);
    EXPECT_EQ(minDpi->value(), 200);
    EXPECT_EQ(paper->currentData().toString(), "foto-10x15");
    EXPECT_EQ(paper->currentText(), "Foto 10 x 15 (10.2 x 15.2 cm)");
    EXPECT_EQ(paper->count(), qsizetype(PaperPresets().size()));

    // The read is over by now, so the rows must follow the settings without the files being
    // dropped again.
    minDpi->setValue(300);
    paper->setCurrentIndex(paper->findData("A4"));
    // Entry 1 of this box is cutting to fill the paper, which also renames the share column from
    // "weisser Rand" to "Beschnitt".
    fit->setCurrentIndex(1);
    const std::vector<QStringList> shown = check->ShownRows();
    EXPECT_EQ(shown[0][Column::kLargest], "grösstes Papier ab 300 dpi");
    EXPECT_EQ(shown[0][Column::kShare], "Beschnitt");
    const QStringList wide = RowsByName(*check).at("b-wide.png");
    // The picture is 3:1 and A4 at most about 1.41:1, so filling the sheet costs the picture its
    // left and right ends.
    const PrintFit a4 = FitPrint(6000, 2000, 21.0, 29.7, kCcdNone, true);
    EXPECT_EQ(wide[Column::kDpi], QString("%1 x %2").arg(a4.dpiH).arg(a4.dpiV));
    EXPECT_EQ(wide[Column::kShare], QString::fromStdString(PercentText(a4.cutPercent)) + " % links und rechts");
    EXPECT_EQ(wide[Column::kLargest], LargestReaching(CheckPresets(6000, 2000, kCcdNone), 300, true)->title);
}

TEST_F(PrintCheckWindowTest, SortsByTheFiguresNotTheirTexts)
{
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    // ShownRows returns a copy of the table as it stands, so it has to be fetched again after each
    // change of the sorting.
    std::vector<QStringList> shown = check->ShownRows();
    // By name at first.
    for (std::size_t i = 2; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1][Column::kName], shown[i][Column::kName]);

    // Setting the indicator sorts the table as a click on the header would, without needing a
    // mouse position.
    check->Table()->horizontalHeader()->setSortIndicator(Column::kPixels, Qt::DescendingOrder);
    shown = check->ShownRows();
    // The raw file's 6000 x 4000 has the most pixels, 640 x 480 the fewest ("640 x 480" would
    // sort first as a text); the two files without a picture come last.
    const std::size_t unread = 2;
    // The order goes by the product of the sides: 24 million pixels for the raw file, then about
    // 16.7 million for the film scan. The 6000 x 2000 picture has just 12 million, although it is
    // as wide as the first.
    EXPECT_EQ(shown[1][Column::kName], "f-raw.dng");
    EXPECT_EQ(shown[2][Column::kName], "e-film.tif");
    // With 11 files and the header shown has 12 entries, so this is index 9, the last row that has
    // a picture.
    EXPECT_EQ(shown[shown.size() - unread - 1][Column::kName], "c-small.gif");
    for (std::size_t i = shown.size() - unread; i < shown.size(); ++i)
        EXPECT_EQ(shown[i][Column::kPixels], "");

    // The stored resolution by its lower axis: "72.01" and "4000" would sort the other way as texts.
    check->Table()->horizontalHeader()->setSortIndicator(Column::kStoredDpi, Qt::AscendingOrder);
    shown = check->ShownRows();
    // Files without a picture rank below the others: they came last in descending order and come
    // first in ascending order.
    for (std::size_t i = 1; i <= unread; ++i)
        EXPECT_EQ(shown[i][Column::kStoredDpi], "");
    // Five pictures state no resolution and stand at indices 3 to 7, after the unread files and
    // before the four that state one.
    for (std::size_t i = unread + 1; i < shown.size() - 4; ++i)
        EXPECT_EQ(shown[i][Column::kStoredDpi], "keine") << shown[i][Column::kName].toStdString();
    const QStringList stated = {shown[shown.size() - 4][Column::kName], shown[shown.size() - 3][Column::kName],
                                shown[shown.size() - 2][Column::kName], shown[shown.size() - 1][Column::kName]};
    // By the lower axis these are 72.01, 200, 300 and 4000. The phone's 200 x 300 would tie with
    // the scan if the higher axis counted.
    EXPECT_EQ(stated, QStringList({"b-wide.png", "a-phone.jpg", "d-scan.bmp", "e-film.tif"}));

    check->Table()->horizontalHeader()->setSortIndicator(Column::kDpi, Qt::AscendingOrder);
    shown = check->ShownRows();
    int previous = 0;
    for (std::size_t i = 3; i < shown.size(); ++i) {  // the two unread rows first
        // The text splits at its spaces: "747 x 748" gives 747 as section 0 and 748 as section 2.
        const int dpi = shown[i][Column::kDpi].section(' ', 0, 0).toInt();
        const int dpiV = shown[i][Column::kDpi].section(' ', 2, 2).toInt();
        // Equal values are allowed, because the order of ties is not part of this test.
        EXPECT_GE(std::min(dpi, dpiV), previous) << shown[i][Column::kName].toStdString();
        previous = std::min(dpi, dpiV);
    }
}

TEST_F(PrintCheckWindowTest, SavesTheShownTableAsCsvThatPythonReadsBack)
{
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    // Sorted by another column than at the start, so that a file written in reading order instead
    // of the shown order would fail.
    check->Table()->horizontalHeader()->setSortIndicator(Column::kRating, Qt::DescendingOrder);
    const QString csv = dir.filePath("druckpruefung.csv");
    // The answer must be queued before the click, since the save dialog is asked for inside it.
    dialogs.saveAnswers.push_back(csv);
    QPushButton* save = nullptr;
    for (QPushButton* button : check->findChildren<QPushButton*>()) {
        if (button->text() == "Als CSV speichern ...")
            save = button;
    }
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(QFile::exists(csv));

    QProcess python;
    // The path follows the script as its first argument. The empty newline leaves line ends to the
    // csv module, so that line breaks inside quoted fields survive. The table comes back as JSON,
    // which keeps the field borders without a second CSV reader here.
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f))))\n",
                             csv});
    // Also false when python3 cannot be started, so the test needs it on the search path.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray read = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    const std::vector<QStringList> shown = check->ShownRows();
    ASSERT_EQ(std::size_t(read.size()), shown.size());
    std::map<QString, QStringList> figures;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QStringList row;
        for (const QJsonValue& field : read[qsizetype(i)].toArray())
            row << field.toString();
        // The shown texts first, then the figures.
        EXPECT_EQ(row.mid(0, shown[i].size()), shown[i]) << i;
        // What follows the shown columns are the plain numbers, kept by file name. The header row
        // goes in under its own first field, "Datei".
        figures[row[Column::kName]] = row.mid(shown[i].size());
    }
    EXPECT_EQ(read[0].toArray()[Column::kStoredDpi].toString(), "gespeicherte dpi");
    // The shown texts join values, as in "200 x 300"; these seven columns carry them singly, so
    // that a spreadsheet can calculate with them.
    EXPECT_EQ(figures.at("Datei"), QStringList({"Breite Pixel", "Höhe Pixel", "gespeicherte dpi H",
                                                "gespeicherte dpi V", "dpi H", "dpi V", "weisser Rand %"}));
    const PaperPreset& paper = *FindPaperPreset("foto-10x15");
    const PrintFit wide = FitPrint(6000, 2000, paper.widthCm, paper.heightCm, kCcdNone, false);
    EXPECT_EQ(figures.at("b-wide.png"),
              QStringList({"6000", "2000", "72.01", "72.01", QString::number(wide.dpiH), QString::number(wide.dpiV),
                           QString::fromStdString(PercentText(wide.borderPercent))}));
    // The upright phone photo: its sides and its stored dpi turned with it.
    EXPECT_EQ(figures.at("a-phone.jpg").mid(0, 4), QStringList({"3000", "4000", "200", "300"}));
    EXPECT_EQ(figures.at("c-small.gif").mid(2, 2), QStringList({"", ""})) << "no stored dpi";
    // QStringList(7) is seven empty texts: the row keeps its full number of fields, so the columns
    // stay aligned.
    EXPECT_EQ(figures.at("h-notes.txt"), QStringList(7)) << "no figures without a picture";
    // A cancelled dialog writes nothing.
    QFile::remove(csv);
    // An empty path is how the dialog reports a cancel. The file was removed just before, so its
    // presence afterwards would prove a write.
    dialogs.saveAnswers.push_back(QString());
    save->click();
    EXPECT_FALSE(QFile::exists(csv));
}

// Saving over an earlier CSV replaces it whole; a pipe named as the target
// is refused at once instead of holding the window until something reads
// it, and stays a pipe.
TEST_F(PrintCheckWindowTest, SavesOverAFileButNeverIntoAPipe)
{
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    QPushButton* save = nullptr;
    for (QPushButton* button : check->findChildren<QPushButton*>()) {
        if (button->text() == "Als CSV speichern ...")
            save = button;
    }
    ASSERT_NE(save, nullptr);

    const QString earlier = dir.filePath("earlier.csv");
    {
        // The block closes the file before the save, so that its whole length is on disk.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Far longer than the new table, so a save that did not drop the old content would leave a
        // tail of x behind.
        file.write(QByteArray(100000, 'x'));
    }
    dialogs.saveAnswers.push_back(earlier);
    save->click();
    QFile written(earlier);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The saved bytes must be exactly the text made from the rows, with nothing before or after.
    EXPECT_EQ(written.readAll(), CsvText(check->CsvRows()));
    EXPECT_TRUE(dialogs.warnings.empty());

    const QString pipe = dir.filePath("pipe.csv");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    dialogs.saveAnswers.push_back(pipe);
    save->click();  // would never return if it opened the pipe to write
    // The list was empty after the first save, so this one warning belongs to the pipe.
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_TRUE(dialogs.warnings.front().text.contains("pipe.csv")) << dialogs.warnings.front().text.toStdString();
    struct stat info {};
    // lstat looks at the entry itself and follows no link. A save that put an ordinary file in the
    // pipe's place would show up here.
    ASSERT_EQ(lstat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
TEST_F(PrintCheckWindowTest, ADoubleClickTakesThePictureIntoTheForm)
{
    // A picture the form can decode, not only a header.
    QImage real(600, 200, QImage::Format_RGB32);
    real.fill(Qt::darkGreen);
    ASSERT_TRUE(real.save(pictures + "/i-real.png"));
    // Opened after the extra picture is written, because the folder is listed for the check when
    // it is dropped.
    PrintCheckWindow* check = DropFolder({pictures});
    ASSERT_NE(check, nullptr);
    check->show();
    QTableView* table = check->Table();
    // Searches the table's own model, so the row number fits the current sorting. A name that is
    // not in the table is reported as a failure instead of passing silently.
    const auto doubleClick = [&](const QString& name) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, Column::kName);
            if (index.data().toString() != name)
                continue;
            // A row outside the visible part has a rectangle outside the viewport, where a click
            // would miss it.
            table->scrollTo(index);
            const QPoint at = table->visualRect(index).center();
            // The sequence Qt delivers for a real double click: the second press arrives as the
            // double click event. It goes to the viewport, since that is where an item view
            // receives the mouse.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                      QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, QPointF(at), table->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(table->viewport(), &event);
            }
            QApplication::processEvents();
            return;
        }
        ADD_FAILURE() << name.toStdString();
    };

    // Before a mode is applied the form takes no picture.
    doubleClick("i-real.png");
    // The double click follows the same rule as a drop: without a mode that takes pictures the
    // form stays as it was.
    EXPECT_EQ(Text(IDC_IMAGE_PATH).toStdString(), "");

    ApplyMode("Papiergrösse und Pixel");
    doubleClick("i-real.png");
    EXPECT_EQ(Text(IDC_IMAGE_PATH).toStdString(), (pictures + "/i-real.png").toStdString());
    EXPECT_EQ(Text(IDC_PIXELS_H).toStdString(), "600");
    EXPECT_EQ(Text(IDC_PIXELS_V).toStdString(), "200");
    EXPECT_FALSE(W(IDC_PICTURE)->geometry().isEmpty()) << "the preview shows it";
    EXPECT_TRUE(dialogs.filtersAsked.empty()) << "no file dialog";
}

TEST_F(PrintCheckWindowTest, SeveralFilesOpenItToo)
{
    PrintCheckWindow* check = DropFolder({pictures + "/c-small.gif", pictures + "/h-notes.txt"});
    ASSERT_NE(check, nullptr);
    // The header and two files. The text file counts too, since a file that is no picture still
    // gets its row with a reason.
    EXPECT_EQ(check->ShownRows().size(), 3u);
    EXPECT_EQ(Text(IDC_IMAGE_PATH), "") << "the form keeps its picture";
}

TEST_F(PrintCheckWindowTest, TheFileMenuEntryOpensItForTheChosenFilesOrFolder)
{
    QAction* entry = window->Built().Command(ID_MENU_PRINT_CHECK);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled()) << "before any mode is applied too";

    // Cancelled: nothing opens.
    entry->trigger();
    ASSERT_EQ(dialogs.filtersAsked.size(), 1u);
    EXPECT_EQ(dialogs.filtersAsked.front().size(), ParseFileFilter(ImageFilter()).size()) << "the form's filter";
    EXPECT_EQ(dialogs.filtersAsked.front().front().name, ParseFileFilter(ImageFilter()).front().name);
    EXPECT_EQ(window->findChild<PrintCheckWindow*>(), nullptr);

    dialogs.setAnswers.push_back({pictures + "/c-small.gif", pictures + "/h-notes.txt"});
    entry->trigger();
    PrintCheckWindow* files = window->findChild<PrintCheckWindow*>();
    ASSERT_NE(files, nullptr);
    WaitForRead(*files);
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(files->ShownRows().size(), 3u);
    files->close();
    QApplication::processEvents();
    // Closing the window schedules its deletion, and processEvents alone does not carry that out.
    // Without this line the findChild below could still return the old window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialogs.setAnswers.push_back({pictures});
    entry->trigger();
    PrintCheckWindow* folder = window->findChild<PrintCheckWindow*>();
    ASSERT_NE(folder, nullptr);
    WaitForRead(*folder);
    EXPECT_EQ(folder->ShownRows().size(), Folder().size() + 1);
    EXPECT_EQ(Text(IDC_IMAGE_PATH), "") << "the form keeps its picture";
}

// Escape closes the check, not the form behind it, whatever has the focus
// there; F1 opens the book at the check's own page.
TEST_F(PrintCheckWindowTest, EscapeClosesOnlyItAndF1OpensItsHelpPage)
{
    PrintCheckWindow* check = window->OpenPrintCheck({pictures.toStdString()});
    WaitForRead(*check);
    // Keyboard handling depends on the active window, and without a user nothing else makes the
    // check active.
    QApplication::setActiveWindow(check);
    QTest::keyClick(check->Table(), Qt::Key_F1);
    ASSERT_EQ(dialogs.pagesOpened.size(), 1u);
    // The part after the # selects the page within the help book, so a plain opening of the book
    // would not match.
    EXPECT_EQ(dialogs.pagesOpened.front(), dialogs.programFolder + "/" + kHelpFileName + "#druckpruefung.html");
    EXPECT_TRUE(dialogs.opened.empty()) << "not the default topic";

    check->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The empty name stands for the table. The spin box and the combo boxes handle keys of their
    // own, so Escape has to reach the window from each of them.
    for (const char* focusName : {"", "minDpi", "paper", "fit"}) {
        SCOPED_TRACE(*focusName != '\0' ? focusName : "table");
        // QPointer turns null when its object is deleted, which is how the end of the window can
        // be checked without touching a dangling pointer.
        QPointer<PrintCheckWindow> open = window->OpenPrintCheck({(pictures + "/c-small.gif").toStdString()});
        WaitForRead(*open);
        QWidget* focus = *focusName != '\0' ? open->findChild<QWidget*>(focusName) : open->Table();
        ASSERT_NE(focus, nullptr);
        QApplication::setActiveWindow(open);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        // Delivers the pending deletion now; otherwise the window would be closed but the pointer
        // not yet null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open.isNull()) << "closed and gone";
        EXPECT_TRUE(window->isVisible()) << "the form stays";
    }
}

// At its first width the table needs no sideways scrolling: the file name
// stays in view and a long note is cut short, whole in its tool tip.
TEST_F(PrintCheckWindowTest, TheTableFitsTheWindowWithTheNoteInItsToolTip)
{
    const QString longName = QString("sehr-langer-dateiname-") + QString("x").repeated(120) + ".txt";
    const std::string notes = "Notizen zum Auftrag, nur Text, keine Bilddaten: " + std::string(400, 'n');
    // Written before the check opens, so that the long name is among the rows whose widths are
    // tested.
    WriteFile(pictures + "/" + longName, Bytes(notes.begin(), notes.end()));
    PrintCheckWindow* check = window->OpenPrintCheck({pictures.toStdString()});
    WaitForRead(*check);
    // Sets the width the window would have on a large screen, because a small test screen narrows
    // it when it opens.
    check->resize(1100, 600);
    check->show();
    QApplication::processEvents();
    QTableView* table = check->Table();
    const QHeaderView* header = table->horizontalHeader();
    // One pixel of tolerance for rounding when the width is shared out among the columns.
    EXPECT_LE(header->length(), table->viewport()->width() + 1) << "the columns fit the table";
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_GE(table->columnWidth(Column::kReason), 10 * table->fontMetrics().averageCharWidth())
        << "the note keeps some room";
    // The column must be narrower than the text of the long name. A column that grew with its
    // longest name would push the others out of view.
    EXPECT_LT(table->columnWidth(Column::kName), table->fontMetrics().horizontalAdvance(longName))
        << "the long name is cut short";
    EXPECT_EQ(header->sectionViewportPosition(Column::kName), 0);
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex reason = table->model()->index(row, Column::kReason);
        EXPECT_EQ(reason.data(Qt::ToolTipRole).toString(), reason.data().toString());
        const QModelIndex name = table->model()->index(row, Column::kName);
        EXPECT_FALSE(name.data(Qt::ToolTipRole).toString().isEmpty()) << "the whole path";
    }
}

// Offscreen's screen is smaller than the window's first size: it is narrowed
// to the screen and centred, not left at the corner where a new window lands.
TEST_F(PrintCheckWindowTest, OpensInsideAndCentredOnTheFormsScreen)
{
    PrintCheckWindow* check = DropFolder({pictures + "/c-small.gif", pictures + "/h-notes.txt"});
    ASSERT_NE(check, nullptr);
    const QRect available = window->screen()->availableGeometry();
    // The frame includes the window's decoration, so position and centring are judged by what
    // covers the screen.
    const QRect frame = check->frameGeometry();
    // Narrowed where the screen leaves less room than its first width (a
    // large screen, such as the virtual X screen's, keeps the width).
    if (available.width() * 8 / 10 < 1100) {
        // A screen 1000 wide gives 800 and must narrow the window, while one 1920 wide gives 1536
        // and leaves the first width as it is.
        EXPECT_LT(frame.width(), 1100) << "narrowed to the screen";
    }
    EXPECT_LE(frame.width(), std::max(1100, available.width()));
    EXPECT_TRUE(available.contains(frame.topLeft())) << "the title bar stays on the screen";
    // A window manager may add its frame after the move: allow for a title bar.
    constexpr int kFrameSlack = 32;
    // A window larger than the screen cannot be centred on it without hiding its title bar, so
    // centring is asked for just where it fits.
    if (frame.width() <= available.width()) {
        EXPECT_LE(std::abs(frame.center().x() - available.center().x()), kFrameSlack);
    }
    if (frame.height() <= available.height()) {
        EXPECT_LE(std::abs(frame.center().y() - available.center().y()), kFrameSlack);
    }
}

// pixmetra FOLDER: the application's own modal form comes up with the check beside it.
TEST_F(PrintCheckWindowTest, AFolderOnTheCommandLineOpensItBesideTheForm)
{
    FakeDialogs appDialogs;
    CPixmetraApp app(appDialogs);
    app.SetStartPrintCheck({pictures.toStdString()});
    std::size_t rows = 0;
    bool formModal = false;
    QElapsedTimer waited;
    waited.start();
    // InitInstance holds this thread until the form is closed, so the checks have to run from a
    // timer inside the form's own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until the form is up; the timer then simply tries again 10 ms later.
        auto* form = dynamic_cast<PixmetraWindow*>(QApplication::activeModalWidget());
        if (form == nullptr)
            return;
        PrintCheckWindow* check = form->findChild<PrintCheckWindow*>();
        if (check != nullptr && !check->Reading()) {
            formModal = form->isModal() || form->windowModality() != Qt::NonModal;
            // Taken while the window still exists and without the header row. Once the form is
            // closed, nothing of the check can be read.
            rows = check->ShownRows().size() - 1;
            // Ends the modal form, which lets InitInstance return to the test.
            form->reject();
        } else if (waited.elapsed() > 30000) {
            // Gives up after 30 seconds. formModal and rows then keep their first values, so the
            // test fails instead of hanging.
            form->reject();
        }
    });
    poll.start(10);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(formModal);
    EXPECT_EQ(rows, Folder().size());
}

TEST_F(PrintCheckWindowTest, AbbrechenStopsTheReadAndKeepsWhatWasRead)
{
    const QString many = dir.filePath("abbrechen");
    ASSERT_TRUE(QDir().mkpath(many));
    const Bytes jpeg = Jpeg(4000, 3000);
    // Enough files that the read is still under way when the button is clicked right after
    // opening.
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i)
        WriteFile(many + QString("/bild%1.jpg").arg(i, 5, 10, QChar('0')), jpeg);
    // Not waited for here, since the click has to come during the read.
    PrintCheckWindow* check = window->OpenPrintCheck({many.toStdString()});
    QPushButton* cancel = nullptr;
    for (QPushButton* button : check->findChildren<QPushButton*>()) {
        if (button->text() == "Abbrechen")
            cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // The button goes off at once as a sign that the click counted, while the read itself may need
    // a moment to stop. That is why the wait follows.
    EXPECT_FALSE(cancel->isEnabled());
    WaitForRead(*check);
    // A full table would mean that the read had run to its end in spite of the click.
    EXPECT_LT(check->Model().rowCount(), kFiles);
    EXPECT_TRUE(check->findChild<QLabel*>("status")->text().startsWith("abgebrochen"))
        << check->findChild<QLabel*>("status")->text().toStdString();
    // What was read stays and can still be saved.
    const QString csv = dir.filePath("teil.csv");
    dialogs.saveAnswers.push_back(csv);
    for (QPushButton* button : check->findChildren<QPushButton*>()) {
        if (button->text() == "Als CSV speichern ...")
            button->click();
    }
    QFile saved(csv);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // One line for each row read and one for the header. Counting line ends works because none of
    // these fields contains one.
    EXPECT_EQ(saved.readAll().count('\n'), check->Model().rowCount() + 1);
}

// Keeps turning the minimum resolution while 10 000 files are read and
// measures how long each key takes to be answered. The target is a
// benchmark's; here every key must be answered while the read goes on.
TEST_F(PrintCheckWindowTest, AnswersKeysWhileItReadsTenThousandFiles)
{
    const QString many = dir.filePath("viele");
    ASSERT_TRUE(QDir().mkpath(many));
    const Bytes jpeg = Jpeg(4000, 3000);
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i)
        WriteFile(many + QString("/bild%1.jpg").arg(i, 5, 10, QChar('0')), jpeg);

    auto* check = window->OpenPrintCheck({many.toStdString()});
    auto* minDpi = check->findChild<QSpinBox*>("minDpi");
    ASSERT_NE(minDpi, nullptr);
    minDpi->setFocus();
    int keys = 0;
    qint64 slowest = 0;
    QElapsedTimer total;
    total.start();
    // The two minutes are a limit against hanging; whether the read was finished within them is
    // checked after the loop.
    while (check->Reading() && total.elapsed() < 120000) {
        QElapsedTimer answer;
        answer.start();
        const int before = minDpi->value();
        // Up and down take turns, so the value swings between 200 and 201 and cannot reach the end
        // of the box's range, where a key would change nothing.
        Key(minDpi, keys % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
        // Counted in the answer time on purpose: whatever the read has queued for the window
        // delays the next key in the same way for a user.
        QApplication::processEvents();
        EXPECT_NE(minDpi->value(), before);
        slowest = std::max(slowest, answer.elapsed());
        ++keys;
    }
    EXPECT_FALSE(check->Reading());
    // Zero would mean that the read was over before the first key, and then nothing was measured.
    EXPECT_GT(keys, 0);
    // Changing the setting during the read must not lose or double a row.
    EXPECT_EQ(check->Model().rowCount(), kFiles);
    std::printf("%d keys during a read of %d files in %lld ms, slowest answer %lld ms\n", keys, kFiles,
                static_cast<long long>(total.elapsed()), static_cast<long long>(slowest));
    // Written to the test report for comparison; no limit is checked, because the time depends on
    // the machine.
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest));
}

}  // namespace
}  // namespace pixmetra::test
