// One file, one size: the window's load takes a picture's size and
// orientation from the header reader the command line uses, turns the
// preview upright in every format that carries an orientation, and keeps
// the size of a picture whose preview cannot be made within the limits.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/PngRowDecoder.h"
#include "picture/header/ImageHeader.h"
#include "tests/picture/ScaledStillChecks.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"
#include "tests/picture/support/PngFixtures.h"
#include "tests/printing/RawFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace pixmetra::test {
namespace {

QByteArray Written(const QImage& image, const char* format, QImageIOHandler::Transformations turn)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

struct FactsCase {
    const char* name;
    std::function<QByteArray()> bytes;
    int uprightWidth;
    int uprightHeight;
};

class WindowAndCommandLine : public testing::TestWithParam<FactsCase> {};

// Stored 60 x 40, left half red: upright by a quarter turn clockwise (6)
// the picture is 40 x 60 with red on top.
TEST_P(WindowAndCommandLine, GiveOneSizeAndAnUprightPreview)
{
    const FactsCase& c = GetParam();
    PictureFiles files;
    const std::string path = files.Write(c.bytes(), QString("p.") + c.name);
    const HeaderResult facts = ReadImageHeaderFile(path);
    ASSERT_TRUE(facts) << facts.reason;
    EXPECT_EQ(UprightWidth(facts.header), c.uprightWidth);
    EXPECT_EQ(UprightHeight(facts.header), c.uprightHeight);

    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, c.uprightWidth);
    EXPECT_EQ(picture.GetSize().cy, c.uprightHeight);
    ASSERT_EQ(picture.LoadScaled(path, c.uprightWidth, c.uprightHeight), 1);
    ASSERT_EQ(picture.DrawScaled(c.uprightWidth, c.uprightHeight), 1);
    const QImage shown = picture.CanvasImage();
    if (c.uprightWidth < c.uprightHeight) {
        EXPECT_TRUE(Near(shown.pixel(c.uprightWidth / 2, 5), Qt::red, 60)) << "not upright";
        EXPECT_TRUE(Near(shown.pixel(c.uprightWidth / 2, c.uprightHeight - 5), Qt::blue, 60));
    } else {
        EXPECT_TRUE(Near(shown.pixel(5, c.uprightHeight / 2), Qt::red, 60));
        EXPECT_TRUE(Near(shown.pixel(c.uprightWidth - 5, c.uprightHeight / 2), Qt::blue, 60));
    }
}

const QImage kStored = TwoColourImage(60, 40, Qt::red, Qt::blue);

// A HEIC written by libheif's own encoder, an AVIF by ImageMagick (the
// encoder's AV1 path fails on Debian 12), both from the stored picture.
QByteArray Converted(const QStringList& command, const QString& output)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("in.png");
    EXPECT_TRUE(kStored.save(png));
    QStringList arguments = command.mid(1);
    arguments.replaceInStrings("IN", png);
    arguments.replaceInStrings("OUT", dir.filePath(output));
    QProcess process;
    process.start(command.front(), arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << command.front().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(dir.filePath(output));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
    return file.readAll();
}

// A simple WebP wrapped as an extended one with an EXIF chunk after the
// image data, as cameras' and phones' software writes it.
QByteArray WebPWithOrientation(int orientation)
{
    const QByteArray simple = Written(kStored, "webp", QImageIOHandler::TransformationNone);
    EXPECT_TRUE(simple.startsWith("RIFF")) << "no WebP writer";
    const QByteArray image = simple.mid(12);
    QByteArray exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 26);
    exif[19] = char(orientation);
    auto le32 = [](QByteArray& to, quint32 v) {
        for (int i = 0; i < 4; ++i)
            to.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray body("VP8X");
    le32(body, 10);
    body.append(char(0x08)).append(3, '\0');
    for (const int side : {kStored.width() - 1, kStored.height() - 1}) {
        for (int i = 0; i < 3; ++i)
            body.append(char((side >> (8 * i)) & 0xFF));
    }
    body.append(image);
    body.append("EXIF");
    le32(body, quint32(exif.size()));
    body.append(exif);
    QByteArray file("RIFF");
    le32(file, quint32(4 + body.size()));
    file.append("WEBP").append(body);
    return file;
}

// A camera's DNG: the full image 60 x 40 in the sub-directory, the preview
// a JPEG of half the size in front of it, the camera's flip in IFD0.
QByteArray CameraDng(int orientation)
{
    const QImage preview = kStored.scaled(30, 20).convertToFormat(QImage::Format_RGB32);
    return DngOf(kStored, orientation, EncodeJpeg(preview, JpegKind::Baseline), 30, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WindowAndCommandLine,
    testing::Values(
        FactsCase{"jpg", [] { return WithExifOrientation(EncodeJpeg(kStored, JpegKind::Baseline), 6); }, 40, 60},
        FactsCase{"png", [] { return Written(kStored, "png", QImageIOHandler::TransformationNone); }, 60, 40},
        FactsCase{"tif", [] { return Written(kStored, "tiff", QImageIOHandler::TransformationNone); }, 60, 40},
        FactsCase{"tiff", [] { return Written(kStored, "tiff", QImageIOHandler::TransformationRotate90); }, 40, 60},
        FactsCase{"heic",
                  [] {
                      return Converted({"heif-enc", "-q", "90", "-o", "OUT", "IN"}, "p.heic");
                  },
                  60, 40},
        FactsCase{"avif",
                  [] {
                      return Converted({"convert", "IN", "-quality", "90", "OUT"}, "p.avif");
                  },
                  60, 40},
        // eXIf written by exiftool before the image data.
        FactsCase{"PNG",
                  [] {
                      return Converted({"exiftool", "-q", "-Orientation#=6", "-o", "OUT", "IN"}, "p.png");
                  },
                  40, 60},
        FactsCase{"webp", [] { return WebPWithOrientation(6); }, 40, 60},
        FactsCase{"dng", [] { return CameraDng(1); }, 60, 40},
        // The same name in capitals, as cameras write it, turned a quarter clockwise.
        FactsCase{"DNG", [] { return CameraDng(6); }, 40, 60}),
    [](const testing::TestParamInfo<FactsCase>& info) { return info.param.name; });

// A picture decoded whole (libheif has no reduced decode) is kept about as
// large as it is shown, and decoded again for a larger draw.
TEST(PictureFacts, WholeDecodeKeepsAboutThePreview)
{
    QImage halves(2800, 2100, QImage::Format_RGB32);
    halves.fill(QColor(200, 30, 30));
    for (int y = 0; y < halves.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(halves.scanLine(y));
        std::fill(row + 1400, row + 2800, qRgb(30, 30, 200));
    }
    QTemporaryDir dir;
    const QString png = dir.filePath("in.png");
    ASSERT_TRUE(halves.save(png));
    const QString heic = dir.filePath("halves.heic");
    QProcess encode;
    encode.start("heif-enc", {"-q", "90", "-o", heic, png});
    ASSERT_TRUE(encode.waitForFinished(60000));
    ASSERT_EQ(encode.exitCode(), 0) << encode.readAllStandardError().toStdString();

    CAnimatedPicture picture;
    const std::string path = heic.toStdString();
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    ASSERT_NE(picture.StillPicture(), nullptr);
    EXPECT_EQ(picture.StillPicture()->Size(), QSize(2800, 2100));
    EXPECT_EQ(picture.StillPicture()->Image().size(), QSize(934, 700))
        << "thirds: at least twice the cover of 350 x 263";
    ASSERT_EQ(picture.LoadScaled(path, 350, 262), 1);
    ASSERT_EQ(picture.DrawScaled(350, 262), 1);
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(80, 130), QColor(200, 30, 30), 12));
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(270, 130), QColor(30, 30, 200), 12));
    ASSERT_EQ(picture.LoadScaled(path, 2000, 1500), 1);
    ASSERT_EQ(picture.DrawScaled(2000, 1500), 1);
    EXPECT_GE(picture.StillPicture()->Image().width(), 2000) << "decoded again for the larger draw";
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(1500, 700), QColor(30, 30, 200), 12));
}

// A HEIC that carries a thumbnail covering what is shown previews from the
// thumbnail, as a phone's grid of tiles costs one small decode then; a larger
// draw decodes the picture itself, and a thumbnail too small is not used.
TEST(PictureFacts, HeicPreviewsFromAThumbnailThatCoversIt)
{
    QImage halves(2800, 2100, QImage::Format_RGB32);
    halves.fill(QColor(200, 30, 30));
    for (int y = 0; y < halves.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(halves.scanLine(y));
        std::fill(row + 1400, row + 2800, qRgb(30, 30, 200));
    }
    struct Case {
        int thumbnail;
        bool used;
    };
    for (const Case c : {Case{400, true}, Case{160, false}}) {
        PictureFiles files;
        const std::string path = files.Write(EncodeHeic(halves, 90, c.thumbnail), "thumb.heic");
        CAnimatedPicture picture;
        ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
        EXPECT_EQ(picture.GetSize().cx, 2800);
        EXPECT_EQ(picture.GetSize().cy, 2100);
        ASSERT_NE(picture.StillPicture(), nullptr);
        const QSize kept = picture.StillPicture()->Image().size();
        if (c.used) {
            EXPECT_EQ(kept, QSize(400, 300)) << "the thumbnail";
        } else {
            EXPECT_GT(kept.width(), 400) << "the picture itself";
        }
        ASSERT_EQ(picture.LoadScaled(path, 350, 262), 1);
        ASSERT_EQ(picture.DrawScaled(350, 262), 1);
        EXPECT_TRUE(Near(picture.CanvasImage().pixel(80, 130), QColor(200, 30, 30), 12));
        EXPECT_TRUE(Near(picture.CanvasImage().pixel(270, 130), QColor(30, 30, 200), 12));
        ASSERT_EQ(picture.LoadScaled(path, 2000, 1500), 1);
        ASSERT_EQ(picture.DrawScaled(2000, 1500), 1);
        EXPECT_GE(picture.StillPicture()->Image().width(), 2000) << "decoded again for the larger draw";
    }
}

// A progressive JPEG whose coefficients would take gigabytes makes no
// preview, but its header is sound (the file is long enough to hold such a
// picture): the size counts, and the preview shows the paper only.
TEST(PictureFacts, SoundHeaderKeepsItsSizeWithoutAPreview)
{
    PictureFiles files;
    const std::string path = files.Write(HugeProgressiveJpeg() + QByteArray(2 << 20, 0), "huge.jpg");
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, 65500);
    EXPECT_EQ(picture.GetSize().cy, 65500);
    EXPECT_EQ(picture.StillPicture(), nullptr);
    ASSERT_EQ(picture.LoadScaled(path, 350, 311), 1);
    EXPECT_EQ(picture.DrawScaled(350, 311), 0) << "there is nothing to draw";
}

// A 12-bit or lossless JPEG: this build reads its header but not its
// pixels. One file gives one answer: the size counts as the command line
// counts it, the preview shows the paper alone, and the reason is kept.
struct UnreadablePixelsCase {
    const char* name;
    QByteArray (*convert)(QByteArray);
};

class UnreadablePixels : public ::testing::TestWithParam<UnreadablePixelsCase> {};

TEST_P(UnreadablePixels, KeepTheHeadersSizeWithoutAPreview)
{
    PictureFiles files;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    const std::string path = files.Write(GetParam().convert(EncodeJpeg(picture, JpegKind::Baseline)), "deep.jpg");
    CAnimatedPicture control;
    ASSERT_EQ(control.Load(path), 1) << control.LastLoad().reason;
    EXPECT_EQ(control.GetSize().cx, 300);
    EXPECT_EQ(control.GetSize().cy, 200);
    EXPECT_EQ(control.StillPicture(), nullptr);
    ASSERT_EQ(control.LoadScaled(path, 300, 200), 1);
    EXPECT_EQ(control.DrawScaled(300, 200), 0) << "there is nothing to draw";
    EXPECT_TRUE(control.LoadedFile());
}

INSTANTIATE_TEST_SUITE_P(Jpegs, UnreadablePixels,
                         ::testing::Values(UnreadablePixelsCase{"TwelveBit", AsTwelveBitJpeg},
                                           UnreadablePixelsCase{"Lossless", AsLosslessJpeg}),
                         [](const auto& info) { return std::string(info.param.name); });

// A PNG is read row by row into the size shown, an interlaced one pass by
// pass: past the canvas limit too, and the kept image is about that size.
class PngRows : public ::testing::TestWithParam<bool> {};

TEST_P(PngRows, GoStraightIntoThePreviewSize)
{
    PictureFiles files;
    const std::string path = files.Write(EncodeFlatGreyPng(9000, 8000, GetParam()), "rows.png");
    ExpectLoadedIntoThePreviewSize(path, QColor(100, 100, 100));
}

INSTANTIATE_TEST_SUITE_P(Png, PngRows, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Interlaced" : "Plain"; });

// A preview of an interlaced PNG reads only the passes it needs: the first
// pass's pixels alone give a 2000 x 1600 picture as 250 x 200 (handed on as
// they are read), the first three together as 500 x 400 (gathered from
// their rows first), each as smooth as the whole picture shrunk by the same
// squares; and a file cut after its first passes still previews, while
// reading every pixel fails on it.
struct PassCase {
    const char* name;
    QSize cover;
    QSize shown;
    int square;  // the side of the squares the whole picture is shrunk by
};

class PngPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(PngPasses, PreviewReadsOnlyThePassesItNeeds)
{
    const PassCase& c = GetParam();
    PictureFiles files;
    const QByteArray png = EncodeAdam7Png(2000, 1600);
    const std::string path = files.Write(png, "passes.png");
    LoadResult failure;
    const std::optional<ScaledStill> shown = DecodeWith(DecodePngRows, path, c.cover, failure);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->image.isNull()) << failure.reason;
    EXPECT_EQ(shown->stored, QSize(2000, 1600));
    EXPECT_EQ(shown->image.size(), c.shown);
    const QImage whole = BoxShrunk(QtDecodeAs(png, "png"), c.square);
    EXPECT_LE(LargestDifference(shown->image, whole), 2);

    const std::string cut = files.Write(png.left(png.size() / 2), "cut.png");
    LoadResult cutFailure;
    const std::optional<ScaledStill> cutShown = DecodeWith(DecodePngRows, cut, c.cover, cutFailure);
    ASSERT_TRUE(cutShown);
    EXPECT_FALSE(cutShown->image.isNull()) << cutFailure.reason;
    const std::optional<ScaledStill> cutWhole = DecodeWith(DecodePngRows, cut, QSize(2000, 1600), cutFailure);
    ASSERT_TRUE(cutWhole);
    EXPECT_TRUE(cutWhole->image.isNull());
}

INSTANTIATE_TEST_SUITE_P(Adam7, PngPasses,
                         ::testing::Values(PassCase{"FirstPass", QSize(200, 160), QSize(250, 200), 8},
                                           PassCase{"FirstThreePasses", QSize(400, 320), QSize(500, 400), 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
