// pixmetra-print writes the planned sheet as a PDF: its page is the paper
// (or the page asked for), its image has the pixels and ppi of the plan,
// and on a 600-dpi render the picture's edges and quarter lines stand where
// the plan puts them.
#include "tests/header/DngFixtures.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PngFixtures.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/PrintFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

// At 600 dpi a pixel is 25.4 / 600 = 0.042 mm wide, so the edge tolerance of 0.2 mm below is a
// little under five pixels. A coarser render would use up that tolerance with its own rounding.
constexpr int kRenderDpi = 600;
constexpr double kPageTolerance = 0.1;  // mm
constexpr double kEdgeTolerance = 0.2;  // mm
// A marker compared with ==, which works because the value is copied from the table and not
// computed. In CutAtLeftAndRight the picture is 225 mm wide on 100 mm of paper and loses 62.5 mm
// on each side; its quarter line would stand at 56.25 - 62.5 = -6.25 mm.
constexpr double kOffPage = -1000.0;    // a quarter line the sheet cuts off

// Runs the tool as a process of its own, so a test sees what a user sees: exit status, stdout and
// stderr. The test without a display calls RunCommand itself, because env has to stand before the
// program.
CommandRun RunPrint(const std::vector<std::string>& args)
{
    return RunCommand(PIXMETRA_PRINT_PATH, args);
}

// One plan with its expected result, written out as numbers and not taken from the planner, so an
// error in the planner cannot cancel itself out.
struct SheetRow {
    const char* name;
    // The orientation is the EXIF value: 1 is shown as stored, 6 is turned a quarter clockwise for
    // viewing. Width and height are those before the turn.
    int width, height, orientation;  // the picture as stored
    std::vector<std::string> options;
    PdfPageSize page;
    // The ppi follow from the size on paper: 3000 pixels on 150 mm are 3000 / 150 * 25.4 = 508.
    // UprightPhonePhoto still expects 3000 x 2000 here although it stands upright on the page, so
    // its turn must come from the placement and not from the stored pixels.
    PdfImage image;                   // as stored in the PDF
    // Measured from the page's top left corner. Where the sheet cuts the picture, this is the part
    // that stays visible.
    double left, top, right, bottom;  // the picture on the page, mm
    // The lines lie a quarter into the stored picture. Cut at top and bottom, the picture is 133.3
    // mm high on 100 mm, starts at -16.65 and has its line at -16.65 + 33.3 = 16.7 mm. With
    // orientation 6 the stored top becomes the right side: the line across turns into one down the
    // page, a quarter from the right at 75 of 100 mm, and the line down turns into one across at
    // 37.5 of 150 mm.
    double downLineX, acrossLineY;    // its quarter lines on the page, mm
};

// WithParamInterface adds just the parameter. TestWithParam would bring a second ::testing::Test
// base beside the one of TempFolderTest.
class PrintedSheet : public TempFolderTest, public ::testing::WithParamInterface<SheetRow> {};

TEST_P(PrintedSheet, PageImageAndEdgesAsPlanned)
{
    const SheetRow& row = GetParam();
    QByteArray jpeg = JpegOf(LinedPicture(row.width, row.height));
    // Orientation 1 leaves the JPEG as encoded, so those rows cover a picture to which no
    // orientation was added.
    if (row.orientation != 1)
        jpeg = WithExifOrientation(jpeg, row.orientation);
    const std::string picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    const std::string pdf = Path("sheet.pdf");
    std::vector<std::string> args = row.options;
    args.insert(args.end(), {"--pdf", pdf, picture});
    const CommandRun run = RunPrint(args);
    // Stops here on failure, since all later checks read the PDF.
    ASSERT_EQ(run.status, 0) << run.err;

    // An unreadable PDF gives zero sizes, which fail both comparisons below.
    const PdfPageSize page = PdfPage(pdf);
    EXPECT_NEAR(page.widthMm, row.page.widthMm, kPageTolerance);
    EXPECT_NEAR(page.heightMm, row.page.heightMm, kPageTolerance);

    const std::vector<PdfImage> images = PdfImages(pdf);
    // Must be an ASSERT, as images[0] is read next. It also holds the sheet to a single image, not
    // one cut into strips.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, row.image.width);
    EXPECT_EQ(images[0].height, row.image.height);
    // Compared as whole numbers: 1334 pixels on 100 mm are 338.8 ppi and count as 339. The two
    // axes differ only where the picture is stretched, 381 by 254.
    EXPECT_EQ(images[0].xPpi, row.image.xPpi);
    EXPECT_EQ(images[0].yPpi, row.image.yPpi);

    const QImage render = RenderPdf(pdf, kRenderDpi);
    ASSERT_FALSE(render.isNull());
    // Measured across the middle, away from the quarter lines.
    const double midX = (row.left + row.right) / 2 + 1.0;
    // For WhiteBorderLeftAndRight this gives row 51 and column 101, with the lines at 25 and 62.5.
    // A row lying on the line across would be black from side to side, and the line down could not
    // be found on it.
    const double midY = (row.top + row.bottom) / 2 + 1.0;
    // A row without ink gives -1, which is outside the tolerance even where the picture starts at
    // 0, so an empty page cannot pass.
    const Span across = InkAlongRow(render, kRenderDpi, midY);
    const Span down = InkAlongColumn(render, kRenderDpi, midX);
    EXPECT_NEAR(across.first, row.left, kEdgeTolerance);
    EXPECT_NEAR(across.last, row.right, kEdgeTolerance);
    EXPECT_NEAR(down.first, row.top, kEdgeTolerance);
    EXPECT_NEAR(down.last, row.bottom, kEdgeTolerance);
    // The planned position only picks which black run is measured, the nearest one; the comparison
    // still decides whether that run is close enough. A line that is cut off has no run to find.
    if (row.downLineX != kOffPage) {
        EXPECT_NEAR(BlackLineAlongRow(render, kRenderDpi, midY, row.downLineX), row.downLineX, kEdgeTolerance);
    }
    if (row.acrossLineY != kOffPage) {
        EXPECT_NEAR(BlackLineAlongColumn(render, kRenderDpi, midX, row.acrossLineY), row.acrossLineY, kEdgeTolerance);
    }
}

// 3000 x 2000 pixels are 508 dpi on 15 x 10 cm, 381 on 20 cm across.
INSTANTIATE_TEST_SUITE_P(
    Plans, PrintedSheet,
    ::testing::Values(SheetRow{"WhiteBorderLeftAndRight",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "20x10"},
                               {200, 100},
                               {3000, 2000, 508, 508},
                               25,
                               0,
                               175,
                               100,
                               25 + 37.5,
                               25},
                      SheetRow{"CutAtTopAndBottom",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "20x10", "--accept-borders", "off"},
                               {200, 100},
                               {3000, 1500, 381, 381},
                               0,
                               0,
                               200,
                               100,
                               50,
                               -16.65 + 0.25 * 133.3},
                      SheetRow{"CutAtLeftAndRight",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "10x15", "--max-size", "off", "--accept-borders",
                                "off"},
                               {100, 150},
                               {1334, 2000, 339, 339},
                               0,
                               0,
                               100,
                               150,
                               kOffPage,
                               37.5},
                      SheetRow{"StretchedToThePaper",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "20x20", "--keep-aspect", "off"},
                               {200, 200},
                               {3000, 2000, 381, 254},
                               0,
                               0,
                               200,
                               200,
                               50,
                               50},
                      SheetRow{"TenByFifteenInTheMiddleOfA4",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "10x15", "--page", "A4"},
                               {297, 210},
                               {3000, 2000, 508, 508},
                               73.5,
                               55,
                               223.5,
                               155,
                               73.5 + 37.5,
                               55 + 25},
                      SheetRow{"UprightPhonePhoto",
                               3000,
                               2000,
                               6,
                               {"--mode", "paper-pixels", "--paper", "10x15"},
                               {100, 150},
                               {3000, 2000, 508, 508},
                               0,
                               0,
                               100,
                               150,
                               75,
                               37.5},
                      SheetRow{"PrinterResolutionCapsThePixels",
                               3000,
                               2000,
                               1,
                               {"--mode", "paper-pixels", "--paper", "20x10", "--resolution", "150"},
                               {200, 100},
                               {886, 591, 150, 150},
                               25,
                               0,
                               175,
                               100,
                               25 + 37.5,
                               25},
                      SheetRow{"PixelsAndDpiPrintsAtThatDpi",
                               3000,
                               2000,
                               1,
                               {"--mode", "pixels-dpi", "--dpi", "300"},
                               {254, 169.3},
                               {3000, 2000, 300, 300},
                               0,
                               0,
                               254,
                               169.3,
                               63.5,
                               42.325}),
    [](const auto& info) { return std::string(info.param.name); });

using PrintFiles = TempFolderTest;

// Both settings go through the same probes. The run without marks shows that the ink found in the
// other run comes from the marks and not from the sheet itself.
TEST_F(PrintFiles, CropMarksStandOutsideTheCornersOnlyWhenAsked)
{
    // 1500 x 1000 has the 3:2 shape of the paper, so the picture fills the sheet to its corners.
    // The gap probes therefore start a little outside the edges, at 155.3 mm below an edge at 155.
    const QByteArray jpeg = JpegOf(LinedPicture(1500, 1000));
    const std::string picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    for (const bool marks : {true, false}) {
        // A file per setting, so neither render can show the PDF of the other run.
        const std::string pdf = Path(marks ? "marks.pdf" : "plain.pdf");
        const CommandRun run = RunPrint({"--mode", "paper-pixels", "--paper", "10x15", "--page", "A4", "--crop-marks",
                                         marks ? "on" : "off", "--pdf", pdf, picture});
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage render = RenderPdf(pdf, kRenderDpi);
        // The sheet spans 73.5 to 223.5 mm across and 55 to 155 mm down;
        // a mark runs from 7 to 2 mm before each corner, on the edge's line.
        EXPECT_EQ(AnyInkIn(render, kRenderDpi, 67.0, 54.8, 71.0, 55.2), marks);
        // The mark below the bottom right corner runs from 157 to 162 mm on the line x = 223.5.
        // The probe stays 0.3 mm short of both ends and reaches 0.2 mm to either side.
        EXPECT_EQ(AnyInkIn(render, kRenderDpi, 223.3, 157.3, 223.7, 161.7), marks);
        // The gap between the sheet's edge at 155 and the mark's start at 157 must stay white with
        // marks on as well, so that a slightly wrong cut shows no line.
        EXPECT_FALSE(AnyInkIn(render, kRenderDpi, 223.0, 155.3, 224.0, 156.8));
        // Nothing in the gap at the corner, nothing far out.
        EXPECT_FALSE(AnyInkIn(render, kRenderDpi, 72.0, 53.0, 73.2, 54.7));
        EXPECT_FALSE(AnyInkIn(render, kRenderDpi, 10.0, 10.0, 60.0, 50.0));
    }
}

// sRGB's encoding of a linear value.
double SrgbEncoded(double linear)
{
    // Colours outside sRGB come out of the matrix below 0 or above 1. Unclipped they would give
    // components outside 0 to 255, which QColor does not accept.
    linear = std::clamp(linear, 0.0, 1.0);
    // The curve is a straight line near black and a power above it. The result is scaled to 255
    // but not rounded: linear 0.2196 gives about 129.
    return 255.0 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// Adobe RGB (1998) to sRGB by the published primaries: both share D65, so
// the linear values go through one matrix, then clip.
QColor AdobeToSrgb(int r, int g, int b)
{
    // The exponent 563/256 is Adobe RGB's gamma, 2.19921875. 128 becomes 0.2196 and 64 becomes
    // 0.0478.
    auto linear = [](int v) { return std::pow(v / 255.0, 563.0 / 256.0); };
    const double R = linear(r), G = linear(g), B = linear(b);
    // The factors of each row add up to 1, so greys and white keep equal components. For (64, 128,
    // 64) red is 1.39836 * 0.0478 - 0.39836 * 0.2196 = -0.021 and clips to 0; the whole result is
    // about (0, 129, 57).
    return QColor(int(std::lround(SrgbEncoded(1.39836 * R - 0.39836 * G))), int(std::lround(SrgbEncoded(G))),
                  int(std::lround(SrgbEncoded(-0.04293 * G + 1.04293 * B))));
}

TEST_F(PrintFiles, AdobeRgbColoursAreConvertedToSrgb)
{
    QImage patches = GreenPatches(400, 200);
    // Only labels the image; the pixel numbers stay as they are. The same numbers thus mean other
    // colours than in the test without a profile.
    patches.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QByteArray jpeg = JpegOf(patches);
    // If the profile were lost in encoding, the tool would have nothing to convert, and the
    // failure further down would wrongly point at the printing.
    ASSERT_TRUE(QImage::fromData(jpeg).colorSpace() == QColorSpace(QColorSpace::AdobeRgb))
        << "the fixture must carry its profile";
    const std::string picture = Write("adobe.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    const std::string pdf = Path("adobe.pdf");
    const CommandRun run = RunPrint({"--mode", "paper-pixels", "--paper", "20x10", "--pdf", pdf, picture});
    ASSERT_EQ(run.status, 0) << run.err;
    // 400 x 200 pixels have the 2:1 shape of the 20 x 10 paper and fill the page, so a quarter of
    // the page's width is a quarter of the picture's. 50 dpi is enough, as each sample lies deep
    // inside its patch.
    const QImage render = RenderPdf(pdf, 50);
    const QColor pure = render.pixelColor(render.width() / 4, render.height() / 2);
    const QColor muted = render.pixelColor(render.width() * 3 / 4, render.height() / 2);
    // Pure Adobe green lies beyond sRGB: it clips to sRGB's own green.
    EXPECT_LE(pure.red(), 6);
    // The limits leave 6 levels for JPEG loss and rounding.
    EXPECT_GE(pure.green(), 249);
    EXPECT_LE(pure.blue(), 6);
    // The muted green is not the raw (64, 128, 64).
    const QColor expected = AdobeToSrgb(64, 128, 64);
    // Checks the expected value itself: red has to be far from the raw 64, or a tool that converts
    // nothing could pass. Green says little here, as it only moves from 128 to 129.
    EXPECT_LT(expected.red(), 10);
    EXPECT_NEAR(muted.red(), expected.red(), 6);
    EXPECT_NEAR(muted.green(), expected.green(), 6);
    EXPECT_NEAR(muted.blue(), expected.blue(), 6);
}

// The counterpart to the Adobe test: the same patches without a profile must not be converted, so
// red stays near 64 and does not fall to 0.
TEST_F(PrintFiles, PictureWithoutProfileKeepsItsNumbers)
{
    const QByteArray jpeg = JpegOf(GreenPatches(400, 200));
    const std::string picture = Write("plain.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    const std::string pdf = Path("plain.pdf");
    ASSERT_EQ(RunPrint({"--mode", "paper-pixels", "--paper", "20x10", "--pdf", pdf, picture}).status, 0);
    const QImage render = RenderPdf(pdf, 50);
    const QColor muted = render.pixelColor(render.width() * 3 / 4, render.height() / 2);
    EXPECT_NEAR(muted.red(), 64, 6);
    EXPECT_NEAR(muted.green(), 128, 6);
    EXPECT_NEAR(muted.blue(), 64, 6);
}

TEST_F(PrintFiles, PaperLargerThanThePageIsRefusedAndNothingWritten)
{
    const QByteArray jpeg = JpegOf(LinedPicture(300, 200));
    const std::string picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    const std::string pdf = Path("none.pdf");
    const CommandRun run =
        RunPrint({"--mode", "paper-pixels", "--paper", "20x30", "--page", "A5", "--pdf", pdf, picture});
    EXPECT_EQ(run.status, 1);
    // The message gives both sizes lying on their long side, 20x30 as 30.00 x 20.00 and A5 as
    // 21.00 x 14.80. A PDF page has no unprintable margin, so the printable area equals the page.
    EXPECT_EQ(run.err, "pixmetra-print: --page: Das geplante Papier (30.00 x 20.00 cm) passt nicht in den "
                       "bedruckbaren Bereich der Seite (21.00 x 14.80 cm auf einer Seite von 21.00 x 14.80 cm). "
                       "Wählen Sie eine grössere Seite oder den randlosen Druck des Druckers.\n");
    EXPECT_EQ(run.out, "");
    // F_OK asks only whether the file exists, so an empty or half-written PDF would fail here too.
    EXPECT_NE(access(pdf.c_str(), F_OK), 0);
}

TEST_F(PrintFiles, ErrorsNameTheProgramAndTheOptionOrFile)
{
    const QByteArray jpeg = JpegOf(LinedPicture(300, 200));
    const std::string picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    const std::string pdf = Path("out.pdf");
    struct Case {
        std::vector<std::string> args;
        // 2 stands for a command line that is itself wrong, such as a missing, repeated or unknown
        // option value; 1 for one that reads well but cannot be carried out, such as a missing
        // file, a paper of zero width or an unknown printer.
        int status;
        std::string err;  // its first line
    };
    const std::string gone = m_dir + "/gone.jpg";
    for (const Case& c : {
             // The order of the tool's checks matters in the last cases: --check and --summary
             // come without --mode, yet the option that does not belong here is the one reported.
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--pdf", pdf, gone},
                  1,
                  "pixmetra-print: " + gone + ": Datei nicht gefunden"},
             Case{{"--mode", "paper-pixels", "--paper", "A4", picture},
                  2,
                  "pixmetra-print: --pdf: die Option fehlt (oder --printer)"},
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--pdf", pdf, picture, picture},
                  2,
                  "pixmetra-print: " + picture + ": nur ein Bild je Aufruf"},
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--pdf", pdf, "--pdf", pdf, picture},
                  2,
                  "pixmetra-print: --pdf: die Option ist zweimal angegeben"},
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--crop-marks", "ja", "--pdf", pdf, picture},
                  2,
                  "pixmetra-print: --crop-marks: nimmt on oder off: ja"},
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--page", "A9", "--pdf", pdf, picture},
                  2,
                  "pixmetra-print: --page: unbekannter Papiername: A9 (die Namen zeigt --list-papers)"},
             Case{{"--mode", "paper-pixels", "--paper", "0x10", "--pdf", pdf, picture},
                  1,
                  "pixmetra-print: --paper: Bitte füllen Sie alle Felder aus. "},
             Case{{"--mode", "paper-pixels", "--paper", "A4", "--printer", "no-such-queue", picture},
                  1,
                  "pixmetra-print: --printer: kein Drucker dieses Namens: no-such-queue"},
             Case{{"--check", "--pdf", pdf, picture}, 2, "pixmetra-print: --check: gilt nur für pixmetra-calc"},
             Case{{"--summary", "--pdf", pdf, picture}, 2, "pixmetra-print: --summary: gilt nur für pixmetra-calc"},
             Case{{"--pdf", pdf, picture}, 2, "pixmetra-print: --mode: die Option fehlt"},
         }) {
        const CommandRun run = RunPrint(c.args);
        EXPECT_EQ(run.status, c.status) << c.err;
        // Qt may warn first about the desktop session it finds.
        const std::size_t ours = run.err.find("pixmetra-print: ");
        // Must stop the test, because substr throws when it is given npos as its start.
        ASSERT_NE(ours, std::string::npos) << run.err;
        // Takes the tool's first line alone. If no newline follows, the length is larger than the
        // rest and substr stops at the end of the text.
        EXPECT_EQ(run.err.substr(ours, run.err.find('\n', ours) - ours), c.err);
    }
}

// Very large pictures on A4 and 10 x 15: within the limits they print,
// beyond them the one true reason is said once, and nothing else reaches
// the terminal.
TEST_F(PrintFiles, LargePicturesPrintOrSayTheirOneReason)
{
    struct Case {
        const char* name;
        // A function and not the bytes, so each large picture is made when its turn comes and
        // freed before the next. The lambdas capture nothing, which lets them convert to this
        // pointer.
        QByteArray (*bytes)();
        const char* paper;
        int status;
        std::string reason;  // after "pixmetra-print: FILE: "; none when it prints
    };
    // The two square pictures stand on either side of the pixel limit: 11585 x 11585 is
    // 134,212,225 and still prints, 11586 x 11586 is 134,235,396 and is refused. The HEIC is
    // refused for its 100 x 100 = 10000 tiles, against the 1024 named in the message.
    const Case cases[] = {
        {"80-mpx.png", [] { return EncodeFlatGreyPng(10000, 8000); }, "A4", 0, ""},
        {"80-mpx.png", [] { return EncodeFlatGreyPng(10000, 8000); }, "10x15", 0, ""},
        {"11585.png", [] { return EncodeFlatGreyPng(11585, 11585); }, "A4", 0, ""},
        {"11586.png", [] { return EncodeFlatGreyPng(11586, 11586); }, "A4", 1,
         "Das Bild hat mehr als 134 Millionen Pixel, mehr als Pixmetra druckt."},
        {"10000-tiles.heic", [] { return GridHeic(QImage(64, 64, QImage::Format_RGB32), 100, 100); }, "A4", 1,
         "Das Bild lässt sich nicht drucken: das Bild ist aus 10000 Kacheln zusammengesetzt, Pixmetra liest "
         "höchstens 1024."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.paper);
        const QByteArray bytes = c.bytes();
        const std::string picture = Write(c.name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        const std::string pdf = Path("large.pdf");
        // The cases share one file name. A PDF left by the case before would make a failed print
        // look done and a proper refusal look as if it had written something.
        std::remove(pdf.c_str());
        const CommandRun run = RunPrint({"--mode", "paper-pixels", "--paper", c.paper, "--pdf", pdf, picture});
        EXPECT_EQ(run.status, c.status);
        if (c.reason.empty()) {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(PdfImages(pdf).size(), 1u);
        } else {
            // Compares all of stderr, so a second message or a repeated reason fails.
            EXPECT_EQ(run.err, "pixmetra-print: " + picture + ": " + c.reason + "\n");
            EXPECT_NE(access(pdf.c_str(), F_OK), 0);
        }
    }
}

// A 64 x 48 TIFF of 32-bit float RGB, which Qt's reader (and so libtiff's
// process-wide handlers) reads, with a private ASCII tag that lacks its
// closing zero: libtiff warns twice about it.
std::vector<std::uint8_t> FloatTiffWithOddTag()
{
    constexpr std::uint32_t kWidth = 64, kHeight = 48;
    // One directory entry of a TIFF, 12 bytes when written: two shorts and two longs. The value
    // field holds the value itself if it fits into four bytes, otherwise its offset in the file.
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    constexpr std::uint32_t kShort = 3, kLong = 4, kAscii = 2;
    // Has to match the table below: it is written into the file and shifts every offset that
    // follows. With fewer rows the array would be filled up with zero entries.
    constexpr std::uint32_t kEntries = 11;
    constexpr std::uint32_t kIfd = 8;
    // The directory takes a 2-byte count, the entries and a 4-byte link: 8 + 2 + 132 + 4 = 146.
    // The blocks behind it are 8 bytes each, which puts the formats at 154, the text at 162 and
    // the pixels at 170. The writes below must keep this order and these sizes.
    constexpr std::uint32_t kBits = kIfd + 2 + kEntries * 12 + 4;
    constexpr std::uint32_t kFormats = kBits + 8;
    constexpr std::uint32_t kText = kFormats + 8;
    constexpr std::uint32_t kData = kText + 8;
    constexpr std::uint32_t kDataBytes = kWidth * kHeight * 3 * 4;
    // TIFF wants the entries in ascending order of their tags. Three shorts take 6 bytes, so 258
    // and 339 hold offsets; the rows per strip equal the height, so a single strip holds all
    // pixels.
    const Entry entries[kEntries] = {
        {256, kShort, 1, kWidth},    {257, kShort, 1, kHeight},  {258, kShort, 3, kBits},   {259, kShort, 1, 1},
        {262, kShort, 1, 2},         {273, kLong, 1, kData},     {277, kShort, 1, 3},       {278, kShort, 1, kHeight},
        {279, kLong, 1, kDataBytes}, {339, kShort, 3, kFormats}, {65000, kAscii, 8, kText},
    };
    std::vector<std::uint8_t> out;
    // Low byte first, as the "II" at the start of the file announces. Higher bits of the argument
    // are dropped, which u32 relies on when it writes its two halves.
    const auto u16 = [&out](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out = {'I', 'I', 42, 0};
    u32(kIfd);
    u16(kEntries);
    for (const Entry& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        // A single short stands in the first two bytes of the value field, and the other two are
        // filled with zero to keep the entry at 12 bytes.
        if (e.type == kShort && e.count == 1) {
            u16(e.value);
            u16(0);
        } else {
            u32(e.value);
        }
    }
    // The link to the next directory; zero says that this was the last.
    u32(0);
    for (std::uint32_t v : {32, 32, 32, 0})  // bits per sample
        u16(v);
    for (std::uint32_t v : {3, 3, 3, 0})  // IEEE floating point
        u16(v);
    // Going through a std::string leaves out the closing zero that a loop over the bare literal
    // would add. Exactly 8 bytes are written, as the tag's count says and as kData expects.
    for (char c : std::string("NOTNULLX"))
        out.push_back(std::uint8_t(c));
    // One float per sample: 64 * 48 * 3 = 9216 of them, 36864 bytes, the same as kDataBytes.
    for (std::uint32_t i = 0; i < kWidth * kHeight * 3; ++i)
        u32(0x3F000000);  // 0.5
    return out;
}

// The decoders' own English notes (libtiff's, LibRaw's, Qt's image
// readers') never reach the terminal: only pixmetra-print's lines do.
TEST_F(PrintFiles, DecodersOwnWarningsStayOutOfTheTerminal)
{
    DngPicture raw;
    raw.width = 640;
    raw.height = 480;
    raw.rgb.assign(std::size_t(raw.width) * raw.height * 3, 0x80);
    Bytes cutRaw = Dng(raw);
    cutRaw.resize(cutRaw.size() * 2 / 3);  // its photosites end early
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"float.tif", FloatTiffWithOddTag()},
        {"cut.dng", cutRaw},
    };
    // The exit status is not checked, only shown on failure: whether the tool prints such a
    // picture or refuses it is not the point here, just what reaches stderr.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = Write(c.name, c.bytes);
        const std::string pdf = Path("quiet.pdf");
        const CommandRun run = RunPrint({"--mode", "paper-pixels", "--paper", "10x15", "--pdf", pdf, picture});
        std::string others;
        std::size_t from = 0;
        while (from < run.err.size()) {
            // find gives npos for a last line without a newline; the smaller value is then the
            // text's end, and from = end + 1 ends the loop.
            const std::size_t end = std::min(run.err.find('\n', from), run.err.size());
            const std::string line = run.err.substr(from, end - from);
            if (line.rfind("pixmetra-print: ", 0) != 0)
                others += line + "\n";
            from = end + 1;
        }
        EXPECT_EQ(others, "") << "status " << run.status;
        // The tool's own prefix is no free pass: it may say one line at most, so a decoder's notes
        // passed on under its name would fail as well.
        EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// Without a display, or with one that is gone, the printer path still runs
// to its own answer instead of Qt's abort.
TEST_F(PrintFiles, PrinterWithoutDisplayAnswersItself)
{
    const QByteArray jpeg = JpegOf(LinedPicture(300, 200));
    const std::string picture = Write("photo.jpg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()));
    struct Case {
        const char* name;
        // Either "-u NAME", which removes a variable, or "NAME=value", which sets one; env takes
        // the first argument that is neither as the program to run.
        std::vector<std::string> environment;  // env's arguments before the program
    };
    for (const Case& c : {
             Case{"none", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "-u", "XDG_RUNTIME_DIR"}},
             Case{"gone", {"-u", "WAYLAND_DISPLAY", "DISPLAY=:99.7", "QT_QPA_PLATFORM=xcb"}},
         }) {
        std::vector<std::string> args = c.environment;
        args.insert(args.end(), {PIXMETRA_PRINT_PATH, "--mode", "paper-pixels", "--paper", "10x15", "--printer",
                                 "no-such-queue", picture});
        const CommandRun run = RunCommand("env", args);
        // The queue does not exist, so nothing is printed and status 1 is the tool's own refusal.
        // An abort inside Qt would end the process by a signal and not with this message.
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
        // Only the tool's own line, none of Qt's about the missing session.
        EXPECT_EQ(run.err, "pixmetra-print: --printer: kein Drucker dieses Namens: no-such-queue\n") << c.name;
    }
}

TEST(PixmetraPrint, HelpAndVersion)
{
    const CommandRun help = RunPrint({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the very start, so nothing may come before the usage
    // line.
    EXPECT_EQ(help.out.rfind("Aufruf: pixmetra-print", 0), 0u);
    EXPECT_NE(help.out.find("--crop-marks on|off"), std::string::npos);
    const CommandRun version = RunPrint({"--version"});
    // The expected number comes from the build's own macro, so a new version needs no change here.
    EXPECT_EQ(version.out, std::string("pixmetra-print ") + PIXMETRA_VERSION + "\n");
}

}  // namespace
}  // namespace pixmetra::test
