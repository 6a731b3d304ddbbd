// A real CUPS path: the sheet goes to a cups-pdf queue from pixmetra-print
// and from the window's own print command, and the PDF that CUPS makes is
// read back. tools/test.sh starts such a queue (tools/cups-pdf-queue.sh)
// and names it in PIXMETRA_CUPS_QUEUE; without one these tests skip.
#include "app/PixmetraWindow.h"
#include "app/print/PrintCommands.h"
#include "app/sheetwindow/SheetWindow.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/printing/FakePrintDialogs.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace pixmetra::test {
namespace {

constexpr int kJobWaitMs = 90'000;
// CUPS takes page sizes in whole points.
constexpr double kCupsPageTolerance = 0.5;  // mm
constexpr double kEdgeTolerance = 0.2;
constexpr int kRenderDpi = 600;

QString Queue()
{
    return qEnvironmentVariable("PIXMETRA_CUPS_QUEUE");
}

QString OutputFolder()
{
    return qEnvironmentVariable("PIXMETRA_CUPS_OUTPUT");
}

std::set<QString> PdfsIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return std::set<QString>(names.begin(), names.end());
}

// The PDF of our job that appears in the queue's folder after `before`,
// once cups-pdf has finished writing it; empty after the wait. cups-pdf
// names it after the job's title, which holds the picture's file name, so
// `marker` (in that name) tells our job from others.
std::string NextPdf(const std::set<QString>& before, const QString& marker)
{
    QElapsedTimer timer;
    timer.start();
    std::map<QString, qint64> sizes;
    while (timer.elapsed() < kJobWaitMs) {
        for (const QString& name : PdfsIn(OutputFolder())) {
            if (before.count(name) != 0 || !name.contains(marker))
                continue;
            const QString path = OutputFolder() + "/" + name;
            const qint64 size = QFileInfo(path).size();
            const auto seen = sizes.find(name);
            if (size > 0 && seen != sizes.end() && seen->second == size && PdfPage(path.toStdString()).widthMm > 0)
                return path.toStdString();
            sizes[name] = size;
        }
        QThread::msleep(200);
    }
    return {};
}

// 2000 x 3000 on 15 x 15 cm: a 10 x 15 picture between white borders of
// 2.5 cm, on an upright page that no printer turns. 508 dpi planned, so
// the printer's own resolution decides the pixels.
void CheckPrintedSheet(const std::string& pdf)
{
    ASSERT_FALSE(pdf.empty()) << "no PDF from the queue";
    const PdfPageSize page = PdfPage(pdf);
    EXPECT_NEAR(page.widthMm, 150, kCupsPageTolerance);
    EXPECT_NEAR(page.heightMm, 150, kCupsPageTolerance);
    const std::vector<PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    const int ppi = images[0].xPpi;
    EXPECT_GE(ppi, 150);
    EXPECT_LE(ppi, 508);
    EXPECT_NEAR(images[0].yPpi, ppi, 1);
    EXPECT_NEAR(images[0].width, 100 / 25.4 * ppi, 2);
    EXPECT_NEAR(images[0].height, 150 / 25.4 * ppi, 2);
    const QImage render = RenderPdf(pdf, kRenderDpi);
    ASSERT_FALSE(render.isNull());
    const double offset = (page.widthMm - 150) / 2;
    const Span across = InkAlongRow(render, kRenderDpi, 100);
    EXPECT_NEAR(across.first, 25 + offset, kEdgeTolerance);
    EXPECT_NEAR(across.last, 125 + offset, kEdgeTolerance);
    const Span down = InkAlongColumn(render, kRenderDpi, 80);
    EXPECT_NEAR(down.first, 0, kEdgeTolerance + 0.3);
    EXPECT_NEAR(BlackLineAlongRow(render, kRenderDpi, 100, 50 + offset), 50 + offset, kEdgeTolerance);
    EXPECT_NEAR(BlackLineAlongColumn(render, kRenderDpi, 80, 37.5), 37.5, kEdgeTolerance);
}

class CupsPrint : public WindowFixture {
protected:
    void SetUp() override
    {
        if (Queue().isEmpty() || OutputFolder().isEmpty())
            GTEST_SKIP() << "no CUPS test queue (PIXMETRA_CUPS_QUEUE, see tools/cups-pdf-queue.sh)";
        WindowFixture::SetUp();
        window->Printing().SetDialogs(printDialogs);
        photo = dir.filePath(Marker() + QStringLiteral(".jpg"));
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegOf(LinedPicture(2000, 3000)));
    }

    // The job's title names the picture's file, so the photo carries the
    // name of this test's own folder to tell its job from others.
    QString Marker() const { return QFileInfo(dir.path()).fileName(); }

    FakePrintDialogs printDialogs;
    QString photo;
};

TEST_F(CupsPrint, FromPixmetraPrint)
{
    const std::set<QString> before = PdfsIn(OutputFolder());
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, {"--mode", "paper-pixels", "--paper", "15x15", "--printer",
                                                            Queue().toStdString(), photo.toStdString()});
    ASSERT_EQ(run.status, 0) << run.err;
    CheckPrintedSheet(NextPdf(before, Marker()));
}

// As from ssh, cron or a print server: no display of any kind.
TEST_F(CupsPrint, FromPixmetraPrintWithoutADisplay)
{
    const std::set<QString> before = PdfsIn(OutputFolder());
    const CommandRun run = RunCommand("env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                              PIXMETRA_PRINT_PATH, "--mode", "paper-pixels", "--paper", "15x15",
                                              "--printer", Queue().toStdString(), photo.toStdString()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(photo.toStdString() + ":\nPapiergrösse: 15.00 x 15.00 cm\n", 0), 0u) << run.out;
    CheckPrintedSheet(NextPdf(before, Marker()));
}

TEST_F(CupsPrint, FromTheWindow)
{
    ApplyMode("Papiergrösse und Pixel");
    ChooseImage(photo);
    Type(res::IDC_PAPER_H, "15");
    Type(res::IDC_PAPER_V, "15");
    Click(res::IDC_CALCULATE);
    printDialogs.onPrint = [](QPrinter& printer) {
        printer.setPrinterName(Queue());
        return true;
    };
    const std::set<QString> before = PdfsIn(OutputFolder());
    window->Built().Command(res::ID_MENU_PRINT)->trigger();
    ASSERT_TRUE(dialogs.warnings.empty()) << dialogs.warnings[0].text.toStdString();
    CheckPrintedSheet(NextPdf(before, Marker()));
}

// Two 10 x 15 of the 2:3 photo on one A4 page, through CUPS, with the
// picture in each print's place as the layout put it.
TEST_F(CupsPrint, SheetsFromTheDruckbogenWindow)
{
    SheetWindow* sheets = window->OpenSheets({QFile::encodeName(photo).toStdString()});
    sheets->SetPrintDialogs(printDialogs);
    sheets->SetSheet("A4");
    sheets->SetSpacing(2.0, 5.0);
    sheets->SetCopies(0, 2);
    ASSERT_EQ(sheets->Planned().plan.sheets.size(), 1u);
    printDialogs.onPrint = [](QPrinter& printer) {
        printer.setPrinterName(Queue());
        return true;
    };
    const std::set<QString> before = PdfsIn(OutputFolder());
    sheets->Print();
    ASSERT_TRUE(dialogs.warnings.empty()) << dialogs.warnings[0].text.toStdString();
    const std::string pdf = NextPdf(before, Marker());
    ASSERT_FALSE(pdf.empty()) << "no PDF from the queue";
    const PdfPageSize page = PdfPage(pdf);
    EXPECT_NEAR(std::min(page.widthMm, page.heightMm), 210, kCupsPageTolerance);
    EXPECT_NEAR(std::max(page.widthMm, page.heightMm), 297, kCupsPageTolerance);
    EXPECT_EQ(PdfImages(pdf).size(), 2u);
    const QImage render = RenderPdf(pdf, 150);
    ASSERT_FALSE(render.isNull());
    for (const PlacedPrint& placed : sheets->Planned().plan.sheets[0].prints) {
        const MmRect& r = placed.rect;
        EXPECT_TRUE(AnyInkIn(render, 150, r.left + 2, r.top + 2, r.Right() - 2, r.Bottom() - 2));
    }
}

}  // namespace
}  // namespace pixmetra::test
