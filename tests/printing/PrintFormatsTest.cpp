// Every format the window reads prints through pixmetra-print at the size
// the header reader reports, upright by the orientation it reports: the
// PDF's page, its image's pixels and ppi, and the colours at the edges of
// a render. A camera raw file prints its converted full image, never its
// black preview.
#include "picture/decode/PixelSource.h"
#include "picture/decode/ShrinkToCover.h"
#include "picture/formats/FormatTable.h"
#include "picture/header/ImageHeader.h"
#include "tests/printing/PdfProbe.h"
#include "tests/printing/RawFixtures.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTransform>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

constexpr int kRenderDpi = 100;
constexpr double kPageTolerance = 0.1;  // mm

// Stored 600 x 400 times scale: red band at the left, blue at the right,
// green along the top, grey between.
QImage StoredPicture(int scale)
{
    QImage image(600 * scale, 400 * scale, QImage::Format_RGB888);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.fillRect(0, 0, 100, 400, Qt::red);
    painter.fillRect(500, 0, 100, 400, Qt::blue);
    painter.fillRect(100, 0, 400, 60, Qt::green);
    return image;
}

// The EXIF orientations as a person turns the stored picture upright,
// spelled out here rather than taken from the program.
QImage Upright(const QImage& stored, int orientation)
{
    switch (orientation) {
    case 3: return stored.transformed(QTransform().rotate(180));
    case 6: return stored.transformed(QTransform().rotate(90));
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}

enum class Hue { Red, Green, Blue, Grey };

Hue HueOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    constexpr int kMargin = 60;
    if (r > g + kMargin && r > b + kMargin)
        return Hue::Red;
    if (g > r + kMargin && g > b + kMargin)
        return Hue::Green;
    if (b > r + kMargin && b > g + kMargin)
        return Hue::Blue;
    return Hue::Grey;
}

const char* HueName(Hue hue)
{
    static const char* const kNames[] = {"rot", "grün", "blau", "grau"};
    return kNames[int(hue)];
}

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Each writer puts the stored picture with the orientation into the file at
// path, in a folder of its own.
using Writer = std::function<bool(const QImage& stored, int orientation, const QString& path)>;

bool WithQt(const QImage& stored, const QString& path, const char* format)
{
    QImageWriter writer(path, format);
    if (!writer.write(stored)) {
        ADD_FAILURE() << writer.errorString().toStdString();
        return false;
    }
    return true;
}

bool QtThenTiffset(const QImage& stored, int orientation, const QString& path)
{
    return WithQt(stored, path, "tiff") && Run("tiffset", {"-s", "274", QString::number(orientation), path});
}

bool WithMagick(const QImage& stored, int, const QString& path)
{
    const QString png = path + ".png";
    return WithQt(stored, png, "png") && Run("convert", {png, "-quality", "90", path});
}

bool HeifEnc(const QImage& stored, int, const QString& path)
{
    const QString png = path + ".png";
    return WithQt(stored, png, "png") && Run("heif-enc", {"-q", "90", "-o", path, png});
}

// heif-enc writes no turn, and libheif's encoder (1.15) writes an ispe of
// the turned size: heif-enc's file gets an irot box (quarter turns
// anticlockwise) in place of its pixi property of the same 16 bytes, the
// turn's angle followed by padding its parsers skip.
bool HeifWithTurn(const QImage& stored, int orientation, const QString& path)
{
    if (!HeifEnc(stored, orientation, path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        ADD_FAILURE() << "no HEIC written";
        return false;
    }
    QByteArray bytes = file.readAll();
    const int at = bytes.indexOf("pixi") - 4;
    const char quarterTurns = orientation == 6 ? 3 : orientation == 3 ? 2 : 1;
    if (at < 0 || bytes.mid(at, 4) != QByteArray("\0\0\0\x10", 4)) {
        ADD_FAILURE() << "heif-enc wrote no pixi property of 16 bytes";
        return false;
    }
    QByteArray irot("\0\0\0\x10irot", 8);
    irot.append(quarterTurns).append(7, '\0');
    bytes.replace(at, 16, irot);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

bool Dng(const QImage& stored, int orientation, const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(DngOf(stored, orientation)) > 0;
}

struct FormatRow {
    const char* name;
    const char* suffix;
    Writer write;
    int orientation;
    int scale;                         // of the stored picture
    std::vector<std::string> options;  // besides the mode and paper
    int imageWidth, imageHeight, ppi;  // in the PDF, as stored
};

class PrintedFormat : public TempFolderTest, public ::testing::WithParamInterface<FormatRow> {};

// 600 x 400 fill 15 x 10 cm (the paper turned to the picture): 102 ppi.
// The stored picture's sides: as the header reader tells them, turned as
// its orientation says.
TEST_P(PrintedFormat, PrintsUprightAtTheReadersSize)
{
    const FormatRow& row = GetParam();
    const QImage stored = StoredPicture(row.scale);
    const std::string picture = Path(std::string("photo.") + row.suffix);
    Path(std::string("photo.") + row.suffix + ".png");
    ASSERT_TRUE(row.write(stored, row.orientation, QString::fromStdString(picture)));

    // The reader the window and pixmetra-calc share.
    const HeaderResult facts = ReadImageHeaderFile(picture);
    ASSERT_TRUE(facts) << facts.reason;
    ASSERT_EQ(facts.header.orientation, row.orientation);
    const QImage upright = Upright(stored, row.orientation);
    ASSERT_EQ(UprightWidth(facts.header), upright.width());
    ASSERT_EQ(UprightHeight(facts.header), upright.height());

    const std::string pdf = Path("sheet.pdf");
    std::vector<std::string> args = {"--mode", "paper-pixels", "--paper", "10x15"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.insert(args.end(), {"--pdf", pdf, picture});
    const CommandRun run = RunCommand(PIXMETRA_PRINT_PATH, args);
    ASSERT_EQ(run.status, 0) << run.err;

    const bool portrait = upright.height() > upright.width();
    const PdfPageSize page = PdfPage(pdf);
    EXPECT_NEAR(page.widthMm, portrait ? 100.0 : 150.0, kPageTolerance);
    EXPECT_NEAR(page.heightMm, portrait ? 150.0 : 100.0, kPageTolerance);
    const std::vector<PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, row.imageWidth);
    EXPECT_EQ(images[0].height, row.imageHeight);
    EXPECT_EQ(images[0].xPpi, row.ppi);
    EXPECT_EQ(images[0].yPpi, row.ppi);

    // The middle of each edge and the middle of the sheet, 3 mm inside.
    const QImage render = RenderPdf(pdf, kRenderDpi);
    ASSERT_FALSE(render.isNull());
    const double inset = 3.0 / 25.4;
    struct Spot {
        const char* where;
        double x, y;  // of the sheet
    };
    const double w = page.widthMm / 25.4, h = page.heightMm / 25.4;
    for (const Spot& spot :
         {Spot{"links", inset / w, 0.5}, Spot{"rechts", 1 - inset / w, 0.5}, Spot{"oben", 0.5, inset / h},
          Spot{"unten", 0.5, 1 - inset / h}, Spot{"Mitte", 0.5, 0.6}}) {
        const Hue want =
            HueOf(upright.pixel(int(spot.x * (upright.width() - 1)), int(spot.y * (upright.height() - 1))));
        const Hue got = HueOf(render.pixel(int(spot.x * (render.width() - 1)), int(spot.y * (render.height() - 1))));
        EXPECT_EQ(got, want) << spot.where << ": " << HueName(got) << " statt " << HueName(want);
    }
}

// The same files through their pixel source in the process, as the window's
// preview, printing, sheets and lab files read them: the format the header
// tells, and the stored picture, upright by the orientation the source gives.
class FormatSource : public TempFolderTest, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(FormatSource, GivesThePictureThroughItsSource)
{
    const FormatRow& row = GetParam();
    const QImage stored = StoredPicture(row.scale);
    const std::string picture = Path(std::string("photo.") + row.suffix);
    Path(std::string("photo.") + row.suffix + ".png");
    ASSERT_TRUE(row.write(stored, row.orientation, QString::fromStdString(picture)));
    const HeaderResult header = ReadImageHeaderFile(picture);
    ASSERT_TRUE(header) << header.reason;

    LoadResult why;
    std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(picture), &why);
    ASSERT_TRUE(file) << why.reason;
    const std::unique_ptr<PixelSource> source = OpenPixelSource(file, why);
    ASSERT_TRUE(source) << why.reason;
    EXPECT_EQ(source->Facts().format, header.header.format);
    const ScaledStill still = ReadShrunk(*source, QSize(60, 40), nullptr, why);
    ASSERT_FALSE(still.image.isNull()) << why.reason;
    const QImage shown = Upright(still.image.convertToFormat(QImage::Format_RGB32), source->Facts().orientation);
    const QImage upright = Upright(stored, row.orientation);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width() > shown.height(), upright.width() > upright.height());
    for (const auto& [x, y] : {std::pair{0.05, 0.5}, {0.95, 0.5}, {0.5, 0.05}, {0.5, 0.6}}) {
        const Hue want = HueOf(upright.pixel(int(x * (upright.width() - 1)), int(y * (upright.height() - 1))));
        const Hue got = HueOf(shown.pixel(int(x * (shown.width() - 1)), int(y * (shown.height() - 1))));
        EXPECT_EQ(got, want) << x << ", " << y << ": " << HueName(got) << " statt " << HueName(want);
    }
}

const std::vector<FormatRow>& SourceRows();

// A format of the table without a row here has no proof of its source.
TEST(FormatSources, EveryFormatOfTheTableIsRead)
{
    for (const PictureFormat& format : FormatTable()) {
        bool tried = false;
        for (const FormatRow& row : SourceRows()) {
            for (const std::string& ending : format.endings)
                tried = tried || ending == row.suffix;
        }
        EXPECT_TRUE(tried) << format.listedAs << " has no row";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintedFormat,
    ::testing::Values(
        FormatRow{"Png", "png", [](const QImage& s, int, const QString& p) { return WithQt(s, p, "png"); },
                  1, 1, {}, 600, 400, 102},
        FormatRow{"Gif", "gif", WithMagick, 1, 1, {}, 600, 400, 102},
        FormatRow{"Bmp", "bmp", [](const QImage& s, int, const QString& p) { return WithQt(s, p, "bmp"); },
                  1, 1, {}, 600, 400, 102},
        FormatRow{"TiffTurnedRight", "tif", QtThenTiffset, 6, 1, {}, 600, 400, 102},
        FormatRow{"TiffUpsideDown", "tif", QtThenTiffset, 3, 1, {}, 600, 400, 102},
        FormatRow{"TiffTurnedLeft", "tif", QtThenTiffset, 8, 1, {}, 600, 400, 102},
        FormatRow{"WebP", "webp", WithMagick, 1, 1, {}, 600, 400, 102},
        FormatRow{"Heic", "heic", HeifEnc, 1, 1, {}, 600, 400, 102},
        FormatRow{"HeicTurnedRight", "heic", HeifWithTurn, 6, 1, {}, 600, 400, 102},
        FormatRow{"HeicUpsideDown", "heic", HeifWithTurn, 3, 1, {}, 600, 400, 102},
        FormatRow{"HeicTurnedLeft", "heic", HeifWithTurn, 8, 1, {}, 600, 400, 102},
        FormatRow{"Avif", "avif", WithMagick, 1, 1, {}, 600, 400, 102},
        FormatRow{"DngTurnedRight", "dng", Dng, 6, 1, {}, 600, 400, 102},
        // 72 dpi on 15 x 10 cm need 425.2 x 283.5 (so 426 x 284) of 1200 x 800
        // pixels: LibRaw's half size (600 x 400) gives them.
        FormatRow{"DngAtHalfSize", "dng", Dng, 1, 2, {"--resolution", "72"}, 426, 284, 72}),
    [](const auto& info) { return std::string(info.param.name); });

const std::vector<FormatRow>& SourceRows()
{
    static const std::vector<FormatRow> rows = {
        FormatRow{"Jpeg", "jpg", [](const QImage& s, int, const QString& p) { return WithQt(s, p, "jpeg"); },
                  1, 1, {}, 0, 0, 0},
        FormatRow{"Png", "png", [](const QImage& s, int, const QString& p) { return WithQt(s, p, "png"); },
                  1, 1, {}, 0, 0, 0},
        FormatRow{"Gif", "gif", WithMagick, 1, 1, {}, 0, 0, 0},
        FormatRow{"Bmp", "bmp", [](const QImage& s, int, const QString& p) { return WithQt(s, p, "bmp"); },
                  1, 1, {}, 0, 0, 0},
        FormatRow{"TiffTurnedRight", "tif", QtThenTiffset, 6, 1, {}, 0, 0, 0},
        FormatRow{"WebP", "webp", WithMagick, 1, 1, {}, 0, 0, 0},
        FormatRow{"Heic", "heic", HeifEnc, 1, 1, {}, 0, 0, 0},
        FormatRow{"HeicTurnedLeft", "heic", HeifWithTurn, 8, 1, {}, 0, 0, 0},
        FormatRow{"Avif", "avif", WithMagick, 1, 1, {}, 0, 0, 0},
        FormatRow{"DngTurnedRight", "dng", Dng, 6, 1, {}, 0, 0, 0},
    };
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatSource, ::testing::ValuesIn(SourceRows()),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace pixmetra::test
