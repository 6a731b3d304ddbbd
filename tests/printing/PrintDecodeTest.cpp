// The picture decoded again for printing: the planned pixels of the part
// that prints, as stored with its orientation, in sRGB; refusals that keep
// the window safe.
#include "picture/decode/PrintDecode.h"

#include "picture/decode/JpegDecoder.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/IccProfiles.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PngFixtures.h"
#include "tests/printing/PrintFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace pixmetra::test {
namespace {

SheetLayout Covering(double width, double height)
{
    SheetLayout sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.picture = sheet.printed = MmRect{0, 0, width, height};
    return sheet;
}

class PrintDecodeTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    static QColor At(const QImage& image, double x, double y)
    {
        return image.pixelColor(int(x * (image.width() - 1)), int(y * (image.height() - 1)));
    }
    QTemporaryDir dir;
};

TEST_F(PrintDecodeTest, ShrinksToThePrintersDotsAndKeepsTheLines)
{
    // 3000 x 2000 on 150 x 100 mm at 300 dpi: 1772 x 1182 dots.
    const std::string path = Write("photo.jpg", JpegOf(LinedPicture(3000, 2000)));
    const PrintPicture picture = DecodeForPrint(path, Covering(150, 100), 300, 300);
    ASSERT_TRUE(picture) << picture.failure;
    EXPECT_EQ(picture.pixels.size(), QSize(1772, 1182));
    EXPECT_EQ(picture.orientation, 1);
    EXPECT_LT(At(picture.pixels, 0.25, 0.6).value(), 40);  // the down line
    EXPECT_NEAR(At(picture.pixels, 0.6, 0.6).red(), 128, 6);
}

TEST_F(PrintDecodeTest, CutSheetGetsOnlyTheMiddle)
{
    // Cut at top and bottom: rows 250 to 1750 of 2000 print, so the across
    // line at row 500 comes out at a sixth of the part.
    SheetLayout sheet = Covering(200, 100);
    sheet.picture = MmRect{0, -16.65, 200, 133.3};
    sheet.part = PicturePart{0, 16.65 / 133.3, 1, 100 / 133.3};
    const std::string path = Write("photo.jpg", JpegOf(LinedPicture(3000, 2000)));
    const PrintPicture picture = DecodeForPrint(path, sheet, 1200, 1200);
    ASSERT_TRUE(picture) << picture.failure;
    EXPECT_EQ(picture.pixels.size(), QSize(3000, 1500));
    EXPECT_LT(picture.pixels.pixelColor(2000, 250).value(), 40);
    EXPECT_GT(picture.pixels.pixelColor(2000, 200).value(), 100);
}

// Past what Qt's readers hold whole, the picture is read a row at a time and
// the part that prints lands where it belongs: the gradient's red tells the
// column, its green the row.
TEST_F(PrintDecodeTest, PictureOverTheCanvasLimitPrintsFromItsRows)
{
    const std::string path = Write("large.png", EncodeAdam7Png(9000, 8000));
    const PrintPicture whole = DecodeForPrint(path, Covering(90, 80), 300, 300);
    ASSERT_TRUE(whole) << whole.failure;
    EXPECT_EQ(whole.pixels.size(), QSize(1063, 945));
    EXPECT_NEAR(At(whole.pixels, 0.25, 0.75).red(), 64, 3);
    EXPECT_NEAR(At(whole.pixels, 0.25, 0.75).green(), 191, 3);

    // Only the right half prints.
    SheetLayout half = Covering(45, 80);
    half.picture = MmRect{-45, 0, 90, 80};
    half.part = PicturePart{0.5, 0, 0.5, 1};
    const PrintPicture right = DecodeForPrint(path, half, 300, 300);
    ASSERT_TRUE(right) << right.failure;
    EXPECT_NEAR(right.pixels.width(), 531, 1);
    EXPECT_NEAR(At(right.pixels, 0.0, 0.5).red(), 128, 4);
    EXPECT_NEAR(At(right.pixels, 0.5, 0.5).red(), 191, 4);
    EXPECT_NEAR(At(right.pixels, 1.0, 0.5).red(), 254, 4);
}

TEST_F(PrintDecodeTest, TurnedPhotoStaysAsStoredWithItsOrientation)
{
    const std::string path = Write("turned.jpg", WithExifOrientation(JpegOf(LinedPicture(600, 400)), 6));
    // Upright 400 x 600 on 40 x 60 mm at 254 dpi: 400 x 600 dots.
    const PrintPicture picture = DecodeForPrint(path, Covering(40, 60), 254, 254);
    ASSERT_TRUE(picture) << picture.failure;
    EXPECT_EQ(picture.orientation, 6);
    EXPECT_EQ(picture.pixels.size(), QSize(600, 400));
}

TEST_F(PrintDecodeTest, AdobeCmykInksComeOutAsRgb)
{
    const unsigned char red[4] = {0, 255, 255, 0};
    const std::string path = Write("cmyk.jpg", EncodeCmykJpeg(64, 64, red));
    const PrintPicture picture = DecodeForPrint(path, Covering(10, 10), 300, 300);
    ASSERT_TRUE(picture) << picture.failure;
    const QColor c = At(picture.pixels, 0.5, 0.5);
    EXPECT_GE(c.red(), 245);
    EXPECT_LE(c.green(), 10);
    EXPECT_LE(c.blue(), 10);
}

struct ProfiledCmyk {
    const char* name;
    QByteArray (*encode)(int width, int height, const unsigned char inks[4]);
};

const ProfiledCmyk kProfiledCmyk[] = {
    {"Adobe", EncodeCmykJpeg},
    {"Plain", EncodePlainCmykJpeg},
    {"Ycck", EncodeYcckJpeg},
};

class CmykWithProfile : public PrintDecodeTest, public ::testing::WithParamInterface<ProfiledCmyk> {};

// A CMYK JPEG prints through its own profile, not the plain formula's cyan
// cast, and the preview shows the same colours.
TEST_P(CmykWithProfile, PrintsAndPreviewsWhatTheProfileSays)
{
    const QByteArray profile = TestCmykProfile();
    const unsigned char inks[][4] = {{128, 128, 128, 0}, {200, 40, 90, 30}, {0, 0, 0, 0}};
    for (const auto& ink : inks) {
        const QColor expected = LcmsCmykToSrgb(profile, ink);
        const QByteArray jpeg = WithIccProfile(GetParam().encode(64, 64, ink), profile);
        const PrintPicture picture = DecodeForPrint(Write("cmyk.jpg", jpeg), Covering(5, 5), 254, 254);
        ASSERT_TRUE(picture) << picture.failure;
        const QColor printed = At(picture.pixels, 0.5, 0.5);
        const JpegDecode preview = DecodeJpeg(jpeg, QSize(64, 64));
        ASSERT_EQ(preview.failure, JpegFailure::None);
        const QColor shown = preview.image.pixelColor(32, 32);
        for (const QColor& c : {printed, shown}) {
            EXPECT_NEAR(c.red(), expected.red(), 3) << int(ink[0]) << "," << int(ink[1]) << "," << int(ink[2]);
            EXPECT_NEAR(c.green(), expected.green(), 3);
            EXPECT_NEAR(c.blue(), expected.blue(), 3);
        }
    }
    // The profile's colours are not the formula's: the test would see a cast.
    const QColor plain = PlainCmykToRgb(inks[0]);
    EXPECT_GT(std::abs(LcmsCmykToSrgb(profile, inks[0]).red() - plain.red()), 20);
}

INSTANTIATE_TEST_SUITE_P(Stores, CmykWithProfile, ::testing::ValuesIn(kProfiledCmyk),
                         [](const auto& info) { return std::string(info.param.name); });

// The header reads but this build cannot decode the pixels: printing says so.
TEST_F(PrintDecodeTest, TwelveBitJpegIsRefusedWithItsReason)
{
    const std::string path = Write("deep.jpg", AsTwelveBitJpeg(JpegOf(LinedPicture(300, 200))));
    const PrintPicture picture = DecodeForPrint(path, Covering(30, 20), 254, 254);
    EXPECT_FALSE(picture);
    EXPECT_FALSE(picture.cancelled);
    EXPECT_EQ(picture.failure, "Die Bildpunkte dieses JPEG (12 Bit) lassen sich nicht lesen.");
}

// A progressive file's coefficients are held whole: past the print's memory
// for the decoder (12000 x 9000 needs about 320 MB) it is refused as too
// large before they exist.
TEST_F(PrintDecodeTest, ProgressiveOverTheDecodersMemoryIsTooLarge)
{
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
        }
    }
    const QByteArray small = EncodeJpeg(noise, JpegKind::Progressive);
    const PrintPicture picture =
        DecodeForPrint(Write("claims.jpg", WithJpegSize(small, 12000, 9000)), Covering(120, 90), 254, 254);
    EXPECT_FALSE(picture);
    EXPECT_EQ(picture.failure, "Das Bild ist zu gross, um es zu drucken.");
}

// Only the top of the picture prints: rows below it are never decoded, so a
// file that is cut further down still prints.
TEST_F(PrintDecodeTest, CutSheetDecodesNoRowBelowIt)
{
    const QByteArray jpeg = JpegOf(LinedPicture(3000, 2000));
    const std::string path = Write("cut.jpg", jpeg.left(jpeg.size() * 2 / 3));
    SheetLayout top = Covering(150, 25);
    top.picture = MmRect{0, 0, 150, 100};
    top.part = PicturePart{0, 0, 1, 0.25};
    const PrintPicture picture = DecodeForPrint(path, top, 254, 254);
    ASSERT_TRUE(picture) << picture.failure;
    EXPECT_EQ(picture.pixels.size(), QSize(1500, 250));
    EXPECT_FALSE(DecodeForPrint(path, Covering(150, 100), 254, 254));
}

// "Abbrechen" during the decode ends it between rows, promptly.
TEST_F(PrintDecodeTest, CancelledWhileDecodingEndsPromptly)
{
    const std::string path = Write("photo.jpg", JpegOf(LinedPicture(6000, 4000)));
    PrintProgress progress;
    std::atomic<long long> cancelledAt{0};
    std::thread canceller([&progress, &cancelledAt] {
        while (progress.done.load() == 0) {
            std::this_thread::yield();
        }
        cancelledAt = std::chrono::steady_clock::now().time_since_epoch().count();
        progress.Cancel();
    });
    const PrintPicture picture = DecodeForPrint(path, Covering(300, 200), 600, 600, &progress);
    const long long ended = std::chrono::steady_clock::now().time_since_epoch().count();
    canceller.join();
    EXPECT_TRUE(picture.cancelled);
    EXPECT_FALSE(picture);
    EXPECT_LT(progress.done.load(), progress.total.load());
    EXPECT_LT(std::chrono::steady_clock::duration(ended - cancelledAt.load()), std::chrono::milliseconds(200));
}

// Decoded whole by Qt's reader, and past what it holds (over 128 MB of
// 32-bit pixels) a row at a time: the profile counts either way.
class ProfiledPng : public PrintDecodeTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(ProfiledPng, AdobeRgbIsConverted)
{
    QImage patches = GreenPatches(GetParam().width(), GetParam().height());
    patches.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(patches));
    patches = QImage();
    const PrintPicture picture = DecodeForPrint(Write("adobe.png", png), Covering(20, 10), 254, 254);
    ASSERT_TRUE(picture) << picture.failure;
    const QColor muted = At(picture.pixels, 0.75, 0.5);
    EXPECT_LE(muted.red(), 4);  // (64, 128, 64) in Adobe RGB is (0, 129, 57) in sRGB
    EXPECT_NEAR(muted.green(), 129, 2);
    EXPECT_NEAR(muted.blue(), 57, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProfiledPng, ::testing::Values(QSize(200, 100), QSize(8200, 4100)),
                         [](const testing::TestParamInfo<QSize>& info) {
                             return info.param.width() > 1000 ? "ReadByRows" : "ReadWhole";
                         });

// An interlaced PNG printed pixel for pixel: every pass's pixels land where
// Adam7 puts them, as Qt's own reader places them.
TEST_F(PrintDecodeTest, InterlacedPngPrintsEveryPixelInItsPlace)
{
    const QByteArray png = EncodeAdam7Png(300, 200);
    QImage expected;
    ASSERT_TRUE(expected.loadFromData(png, "PNG"));
    expected = expected.convertToFormat(QImage::Format_RGB888);
    // 300 x 200 pixels at 600 dpi: 12.7 x 8.4667 mm.
    const PrintPicture picture = DecodeForPrint(Write("adam7.png", png), Covering(12.7, 200 * 25.4 / 600), 600, 600);
    ASSERT_TRUE(picture) << picture.failure;
    ASSERT_EQ(picture.pixels.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = picture.pixels.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(PrintDecodeTest, CancelledDecodeGivesNothing)
{
    const std::string path = Write("photo.jpg", JpegOf(LinedPicture(3000, 2000)));
    PrintProgress progress;
    progress.cancel = true;
    const PrintPicture picture = DecodeForPrint(path, Covering(150, 100), 300, 300, &progress);
    EXPECT_TRUE(picture.cancelled);
    EXPECT_FALSE(picture);
}

// "Abbrechen" reaches a decode a row at a time: the print ends within a
// fifth of a second of it, for a picture that takes far longer to read.
TEST_F(PrintDecodeTest, CancelStopsARowDecodeSoon)
{
    const std::string path = Write("large.png", EncodeAdam7Png(9000, 6000));
    PrintProgress progress;
    PrintPicture picture;
    std::atomic<bool> started{false};
    std::thread print([&] {
        started = true;
        picture = DecodeForPrint(path, Covering(300, 200), 300, 300, &progress);
    });
    // Cancelled once the rows come, or after a while if no progress shows.
    const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((!started || progress.done.load() == 0) && std::chrono::steady_clock::now() < waitUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(progress.done.load(), 0);
    const auto cancelled = std::chrono::steady_clock::now();
    progress.Cancel();
    print.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count();
    EXPECT_TRUE(picture.cancelled);
    EXPECT_FALSE(picture);
    EXPECT_LT(seconds, ScaledForBuild(Budget{0.2}).seconds);
}

TEST_F(PrintDecodeTest, ProgressCountsTheRowsRead)
{
    const std::string path = Write("photo.jpg", JpegOf(LinedPicture(800, 600)));
    PrintProgress progress;
    ASSERT_TRUE(DecodeForPrint(path, Covering(80, 60), 254, 254, &progress));
    EXPECT_EQ(progress.done.load(), progress.total.load());
    EXPECT_GT(progress.total.load(), 0);
}

TEST_F(PrintDecodeTest, TruncatedJpegIsRefused)
{
    QByteArray jpeg = JpegOf(LinedPicture(800, 600));
    jpeg.truncate(jpeg.size() / 2);
    const PrintPicture picture = DecodeForPrint(Write("half.jpg", jpeg), Covering(80, 60), 254, 254);
    EXPECT_FALSE(picture);
    EXPECT_EQ(picture.failure, "Das Bild lässt sich nicht lesen.");
}

TEST_F(PrintDecodeTest, PipeIsRefusedWithoutWaiting)
{
    const std::string path = dir.filePath(QStringLiteral("pipe.jpg")).toStdString();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    const PrintPicture picture = DecodeForPrint(path, Covering(80, 60), 254, 254);
    EXPECT_FALSE(picture);
    EXPECT_FALSE(picture.failure.empty());
    EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
}  // namespace pixmetra::test
