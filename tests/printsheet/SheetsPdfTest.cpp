// The known orders on their sheets as PDFs: the pages pdfinfo counts, and
// each print's picture found on the render where the layout put it, its
// quarter lines turned with it.
#include "app/printsheet/SheetLabFile.h"
#include "app/printsheet/SheetsOutput.h"
#include "calculator/PaperPresets.h"
#include "lab/LabSheet.h"
#include "tests/labexport/LabJpegProbe.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace pixmetra {
namespace {

// A pixel is 0.254 mm at this resolution, so the 0.6 mm allowed for a line's position is a little
// over two pixels.
constexpr int kRenderDpi = 100;

// Takes the first line that begins with "Pages:", so the word inside another line does not count.
// Without such a line, as when pdfinfo printed nothing, the result is -1 and matches no page
// count.
int PdfPageCount(const std::string& pdf)
{
    const test::CommandRun run = test::RunCommand("pdfinfo", {pdf});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    }
    return -1;
}

struct Ordered {
    const char* paper;
    int copies;
};

// An order, the page it goes on and the number of sheets it must fill. page and paper are preset
// names, looked up when the test runs.
struct KnownCase {
    const char* name;
    const char* page;  // a preset
    double marginMm;
    std::vector<Ordered> prints;
    std::size_t sheets;
};

class SheetsPdfTest : public ::testing::TestWithParam<KnownCase> {
protected:
    // A picture of the paper's own proportions, landscape, so that borders
    // and cut alike fill the print.
    std::string PictureFor(const PaperPreset& paper)
    {
        // Height and width change places because the presets are upright and the picture is
        // landscape. At 40 pixels to the centimetre a 10 x 15 cm paper gives 600 x 400 pixels.
        const int width = int(std::lround(paper.heightCm * 40));
        const int height = int(std::lround(paper.widthCm * 40));
        // Named after the paper, so the different papers of a mixed order do not overwrite each
        // other's picture.
        const QString path = m_dir.filePath(QString("bild-%1.jpg").arg(paper.name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::EncodeJpeg(test::LinedPicture(width, height), test::JpegKind::Baseline));
        // The file is closed as the function returns, so its bytes are on disk before the caller
        // plans with the path.
        return path.toStdString();
    }

    QTemporaryDir m_dir;
};

// Plans the order, writes it as a PDF and measures the rendered first page against the plan: the
// page's size, the ink in each print, the two quarter lines and the empty margins.
TEST_P(SheetsPdfTest, EveryPictureLiesWhereTheLayoutSays)
{
    const KnownCase& known = GetParam();
    const PaperPreset* page = FindPaperPreset(known.page);
    ASSERT_NE(page, nullptr);
    std::vector<SheetOrderItem> order;
    for (const Ordered& ordered : known.prints) {
        const PaperPreset* paper = FindPaperPreset(ordered.paper);
        ASSERT_NE(paper, nullptr);
        order.push_back(SheetOrderItem{PictureFor(*paper), paper->name, paper->widthCm, paper->heightCm, ordered.copies,
                                       LabFit::Borders, true});
    }
    // Presets are in centimetres, sheets in millimetres.
    const SheetPaper paper{page->widthCm * 10, page->heightCm * 10, false};
    const PlannedSheets planned = PlanSheets(order, paper, SheetSpacing{known.marginMm, kSheetGapMm});
    // The failure and the plan's refusal are separate texts, so both are shown when planning does
    // not succeed.
    ASSERT_TRUE(planned.Ready()) << planned.failure << planned.plan.refusal;
    EXPECT_EQ(planned.plan.sheets.size(), known.sheets);

    const std::string pdf = m_dir.filePath("bogen.pdf").toStdString();
    // An empty string means the PDF was written; otherwise the text says what failed.
    ASSERT_EQ(WriteSheetsPdf(pdf, planned, 150, PipeTarget::Refuse), "");
    EXPECT_EQ(PdfPageCount(pdf), int(planned.plan.sheets.size()));
    const test::PdfPageSize size = test::PdfPage(pdf);
    EXPECT_NEAR(size.widthMm, page->widthCm * 10, 0.01);
    EXPECT_NEAR(size.heightMm, page->heightCm * 10, 0.01);

    const QImage render = test::RenderPdf(pdf, kRenderDpi);
    ASSERT_FALSE(render.isNull());
    const PackedSheet& first = planned.plan.sheets.front();
    for (const PlacedPrint& placed : first.prints) {
        // Names the print and its copy in each failure below, since the loop runs the same checks
        // for all of them.
        SCOPED_TRACE(std::to_string(placed.print) + "/" + std::to_string(placed.copy));
        const MmRect& r = placed.rect;
        // The picture fills its print: grey to within a millimetre of each edge.
        const double middleY = r.top + r.height * 0.6;
        // The row lies at 0.6 of the height, clear of the picture's own line across at a quarter,
        // which would otherwise be read along its length.
        const test::Span across = test::InkAlongRow(render, kRenderDpi, middleY);
        EXPECT_LT(across.first, r.left + 1.0);
        EXPECT_TRUE(test::AnyInkIn(render, kRenderDpi, r.left + 1, r.top + 1, r.Right() - 1, r.Bottom() - 1));
        // The upright picture's down line a quarter in from its left: along
        // the print's width, or, turned clockwise, a quarter down its height.
        if (!placed.turned) {
            EXPECT_NEAR(test::BlackLineAlongRow(render, kRenderDpi, middleY, r.left + r.width * test::kLineAt),
                        r.left + r.width * test::kLineAt, 0.6);
            // The line across, a quarter down from the top, is read in a column at 0.6 of the
            // width to keep clear of the line down.
            EXPECT_NEAR(test::BlackLineAlongColumn(render, kRenderDpi, r.left + r.width * 0.6,
                                                   r.top + r.height * test::kLineAt),
                        r.top + r.height * test::kLineAt, 0.6);
        } else {
            // A clockwise turn takes a point at (x, y) of the picture, in fractions, to (1 - y, x)
            // of the print. The line down at x = 0.25 therefore runs across at a quarter of the
            // height, and the column at 0.4 is the picture's row at 0.6.
            EXPECT_NEAR(test::BlackLineAlongColumn(render, kRenderDpi, r.left + r.width * 0.4,
                                                   r.top + r.height * test::kLineAt),
                        r.top + r.height * test::kLineAt, 0.6);
            // By the same turn the line across at y = 0.25 ends up a quarter in from the right
            // edge: in a print from 10 to 100 mm it stands at 100 - 22.5 = 77.5 mm.
            EXPECT_NEAR(test::BlackLineAlongRow(render, kRenderDpi, r.top + r.height * 0.6,
                                                r.Right() - r.width * test::kLineAt),
                        r.Right() - r.width * test::kLineAt, 0.6);
        }
    }
    // Nothing printed in the margin.
    if (known.marginMm > 0) {
        // Half a millimetre, about two pixels, is left out so that a softened edge of a print does
        // not count as ink. With a 5 mm margin the strips checked are the left and top 4.5 mm.
        EXPECT_FALSE(test::AnyInkIn(render, kRenderDpi, 0, 0, known.marginMm - 0.5, page->heightCm * 10));
        EXPECT_FALSE(test::AnyInkIn(render, kRenderDpi, 0, 0, page->widthCm * 10, known.marginMm - 0.5));
    }
}

// The passports go without a margin, so the margin check is skipped for them. The mixed order
// needs several sheets, of which the first is looked at in detail.
INSTANTIATE_TEST_SUITE_P(
    KnownOrders, SheetsPdfTest,
    ::testing::Values(KnownCase{"FourNineByThirteenOnA4", "A4", 5.0, {{"foto-9x13", 4}}, 1},
                      KnownCase{"TwoTenByFifteenOnA4", "A4", 5.0, {{"foto-10x15", 2}}, 1},
                      KnownCase{"ThreeTenByFifteenOnTwoA4", "A4", 5.0, {{"foto-10x15", 3}}, 2},
                      KnownCase{"SixPassportsOnTenByFifteen", "foto-10x15", 0.0, {{"pass-35x45", 6}}, 1},
                      KnownCase{"MixedOrderOnA4", "A4", 5.0, {{"foto-9x13", 8}, {"foto-13x18", 5}}, 5}),
    [](const ::testing::TestParamInfo<KnownCase>& info) { return std::string(info.param.name); });

// Paints the planned sheet straight into an image, with no PDF between, and looks for the same ink
// and line as in the PDF test.
TEST(SheetsPaintTest, PainterPutsThePicturesWhereThePdfDoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bild.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::EncodeJpeg(test::LinedPicture(508, 356), test::JpegKind::Baseline));
    // The QFile lives to the end of the test, so it has to be closed by hand, or buffered bytes
    // could be missing when the picture is read.
    file.close();
    const PaperPreset* print = FindPaperPreset("foto-9x13");
    const PlannedSheets planned = PlanSheets(
        {SheetOrderItem{path.toStdString(), print->name, print->widthCm, print->heightCm, 4, LabFit::Borders, true}},
        SheetPaper{210, 297, false}, SheetSpacing{});
    ASSERT_TRUE(planned.Ready());
    const double dotsPerMm = 100 / 25.4;
    // 100 dots per inch are 3.937 per millimetre, which makes A4 826 x 1169 pixels after the
    // fraction is cut off.
    QImage painted(int(210 * dotsPerMm), int(297 * dotsPerMm), QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the white ground they could be taken for ink.
    painted.fill(Qt::white);
    const SheetPictures pictures = DecodeSheetPictures(planned, 0, 100);
    ASSERT_TRUE(pictures.failure.empty());
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&painted);
        PaintPackedSheet(painter, planned.plan.sheets[0], planned, pictures, dotsPerMm, dotsPerMm);
    }
    for (const PlacedPrint& placed : planned.plan.sheets[0].prints) {
        const MmRect& r = placed.rect;
        EXPECT_TRUE(test::AnyInkIn(painted, 100, r.left + 1, r.top + 1, r.Right() - 1, r.Bottom() - 1));
        // The picture's line down is looked for in both cases: along the width when upright, down
        // the height when turned.
        const double expected = placed.turned ? r.top + r.height * test::kLineAt : r.left + r.width * test::kLineAt;
        const double found = placed.turned ? test::BlackLineAlongColumn(painted, 100, r.left + r.width * 0.4, expected)
                                           : test::BlackLineAlongRow(painted, 100, r.top + r.height * 0.6, expected);
        EXPECT_NEAR(found, expected, 0.6);
    }
}

// The picture is replaced by one of another shape between planning and writing. The plan's
// positions no longer suit it, so the writer must name the file and leave no PDF behind.
TEST(SheetsPaintTest, ChangedPictureIsRefusedNamingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bild.jpg");
    // Each call opens, writes and closes its own QFile, so the second call replaces the first
    // picture completely. A failed ASSERT leaves the lambda alone, not the test.
    const auto write = [&path](int w, int h) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::EncodeJpeg(test::LinedPicture(w, h), test::JpegKind::Baseline));
    };
    write(508, 356);
    const PaperPreset* print = FindPaperPreset("foto-9x13");
    const PlannedSheets planned = PlanSheets(
        {SheetOrderItem{path.toStdString(), print->name, print->widthCm, print->heightCm, 1, LabFit::Borders, true}},
        SheetPaper{210, 297, false}, SheetSpacing{});
    ASSERT_TRUE(planned.Ready());
    // The sides are swapped, so the number of pixels is the same and only the shape tells the two
    // pictures apart.
    write(356, 508);
    const std::string pdf = dir.filePath("bogen.pdf").toStdString();
    const std::string failure = WriteSheetsPdf(pdf, planned, 150, PipeTarget::Refuse);
    EXPECT_NE(failure.find("bild.jpg"), std::string::npos) << failure;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

}  // namespace
}  // namespace pixmetra

namespace pixmetra {
namespace {

// Writes the sheet as a JPEG, reads it back and probes pixels at the places PlanLabSheet gives for
// the same plan, then tries the same path again with and without overwriting.
TEST(SheetLabFileTest, SheetIsOneFileAtItsPixelsWithEachPrintInPlace)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("bild.jpg");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::EncodeJpeg(test::LinedPicture(1270, 890), test::JpegKind::Baseline));
    file.close();
    const PaperPreset* print = FindPaperPreset("foto-9x13");
    const PlannedSheets planned = PlanSheets(
        {SheetOrderItem{picture.toStdString(), print->name, print->widthCm, print->heightCm, 4, LabFit::Borders, true}},
        SheetPaper{210, 297, false}, SheetSpacing{});
    ASSERT_TRUE(planned.Ready());
    const std::string path = dir.filePath("bogen.jpg").toStdString();
    ASSERT_EQ(WriteSheetLabFile(path, planned, 0, 300, false), "");
    const test::JpegFacts facts = test::ReadJpegFacts(path);
    EXPECT_TRUE(facts.read);
    // A4 at 300 pixels per inch: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9, rounded
    // to the nearest pixel.
    EXPECT_EQ(facts.width, 2480);
    EXPECT_EQ(facts.height, 3508);
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_FALSE(facts.icc.isEmpty());

    const QImage sheet(QString::fromStdString(path));
    const LabSheetRaster raster = PlanLabSheet(planned.plan.sheets[0], 300);
    // The loop uses one index for the raster's prints and the plan's, so it relies on both holding
    // the four copies in the same order.
    ASSERT_EQ(raster.prints.size(), 4u);
    for (std::size_t i = 0; i < raster.prints.size(); ++i) {
        const PixelRect& r = raster.prints[i];
        const PlacedPrint& placed = planned.plan.sheets[0].prints[i];
        // Grey inside, white just outside, black on the quarter line.
        EXPECT_NEAR(qGray(sheet.pixel(r.left + r.width * 6 / 10, r.top + r.height * 6 / 10)), 128, 8);
        // Three pixels are a quarter of a millimetre at 300 per inch. max keeps the row inside the
        // image for a print near the top edge.
        EXPECT_GT(qGray(sheet.pixel(r.left + r.width / 2, std::max(0, r.top - 3))), 240);
        // The line down lies at a quarter of the width, or at a quarter of the height when the
        // print is turned; 6/10 and 4/10 keep the point off the other line.
        const QPoint line = placed.turned ? QPoint(r.left + r.width * 4 / 10, r.top + r.height / 4)
                                          : QPoint(r.left + r.width / 4, r.top + r.height * 6 / 10);
        EXPECT_LT(qGray(sheet.pixel(line)), 60);
    }
    // An existing file stays unless overwriting.
    EXPECT_NE(WriteSheetLabFile(path, planned, 0, 300, false).find("gibt es schon"), std::string::npos);
    // Overwriting at another resolution proves that the file was replaced: 210 / 25.4 * 240 gives
    // 1984 pixels, where the old file would still have 2480.
    EXPECT_EQ(WriteSheetLabFile(path, planned, 0, 240, true), "");
    EXPECT_EQ(test::ReadJpegFacts(path).width, 1984);
}

}  // namespace
}  // namespace pixmetra
