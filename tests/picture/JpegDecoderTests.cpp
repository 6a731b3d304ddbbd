// The JPEG decoder: the DCT scale it picks, what it decodes, and the files
// it refuses before they cost time or memory.
#include "picture/control/JpegDecoder.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

const QColor kLeft(200, 30, 30);
const QColor kRight(30, 30, 200);
constexpr int kTolerance = 24;

struct ScaleCase {
    QSize size;
    QSize cover;
    int eighths;
};

TEST(JpegScale, SmallestScaleThatStillCovers)
{
    const ScaleCase cases[] = {
        {{6000, 4000}, {350, 234}, 1},  // the benchmark photo in the preview
        {{2800, 2000}, {350, 250}, 1},  // an eighth covers exactly
        {{2800, 2000}, {351, 250}, 2},  // one pixel more needs the next scale
        {{1000, 750}, {200, 150}, 2},    {{1000, 750}, {1000, 750}, 8},
        {{120, 80}, {350, 233}, 8},  // never above the picture's own size
        {{65500, 65500}, {300, 300}, 1}, {{9, 9}, {1, 1}, 1},
        {{20000, 15000}, {350, 262}, 1}, {{3000, 200}, {350, 24}, 1},
        {{3000, 200}, {350, 30}, 2},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(JpegScaleEighths(c.size, c.cover), c.eighths)
            << c.size.width() << "x" << c.size.height() << " to cover " << c.cover.width() << "x" << c.cover.height();
    }
}

void ExpectTwoColours(const QImage& image)
{
    const int y = image.height() / 2;
    EXPECT_TRUE(Near(image.pixel(image.width() / 8, y), kLeft, kTolerance));
    EXPECT_TRUE(Near(image.pixel(image.width() * 7 / 8, y), kRight, kTolerance));
}

class JpegKinds : public ::testing::TestWithParam<JpegKind> {};

TEST_P(JpegKinds, DecodesScaledAndWhole)
{
    const QByteArray jpeg = EncodeJpeg(TwoColourImage(1600, 1200, kLeft, kRight), GetParam());
    const JpegDecode scaled = DecodeJpeg(jpeg, QSize(200, 150));
    ASSERT_EQ(scaled.failure, JpegFailure::None);
    EXPECT_EQ(scaled.size, QSize(1600, 1200));
    EXPECT_EQ(scaled.image.size(), QSize(200, 150));
    EXPECT_EQ(scaled.image.format(), QImage::Format_RGB32);
    ExpectTwoColours(scaled.image);

    const JpegDecode whole = DecodeJpeg(jpeg, QSize(1600, 1200));
    ASSERT_EQ(whole.failure, JpegFailure::None);
    EXPECT_EQ(whole.image.size(), QSize(1600, 1200));
    ExpectTwoColours(whole.image);
}

TEST_P(JpegKinds, GreyDecodesToGrey)
{
    QImage grey(64, 32, QImage::Format_Grayscale8);
    grey.fill(77);
    const JpegDecode decoded = DecodeJpeg(EncodeJpeg(grey, GetParam()), QSize(64, 32));
    ASSERT_EQ(decoded.failure, JpegFailure::None);
    EXPECT_TRUE(Near(decoded.image.pixel(10, 10), QColor(77, 77, 77), 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegKinds, ::testing::Values(JpegKind::Baseline, JpegKind::Progressive));

TEST(JpegDecoder, AdobeCmykBecomesRgb)
{
    const unsigned char cyanless[4] = {0, 255, 255, 0};  // magenta and yellow inks: red
    const JpegDecode decoded = DecodeJpeg(EncodeCmykJpeg(32, 16, cyanless), QSize(32, 16));
    ASSERT_EQ(decoded.failure, JpegFailure::None);
    EXPECT_TRUE(Near(decoded.image.pixel(8, 8), QColor(255, 0, 0), 8));
}

TEST(JpegDecoder, FileWithoutItsEndMarkerIsWhole)
{
    QByteArray jpeg = EncodeJpeg(TwoColourImage(64, 48, kLeft, kRight), JpegKind::Baseline);
    jpeg.chop(2);
    const JpegDecode decoded = DecodeJpeg(jpeg, QSize(64, 48));
    ASSERT_EQ(decoded.failure, JpegFailure::None);
    ExpectTwoColours(decoded.image);
}

struct HostileJpeg {
    const char* name;
    QByteArray (*bytes)();
    JpegFailure failure;
};

QByteArray ThousandsOfScans()
{
    return ManyScansJpeg(256, 256, 5000);
}
QByteArray ThousandsOfScansOverAMegapixel()
{
    return ManyScansJpeg(1024, 1024, 5000);
}
// Few scans, each over a large picture: too many block visits in all.
QByteArray ScansOverABigPicture()
{
    return ManyScansJpeg(8192, 4096, 200);
}
QByteArray HalfAPhoto()
{
    const QByteArray jpeg = EncodeJpeg(TwoColourImage(256, 192, kLeft, kRight), JpegKind::Baseline);
    return jpeg.left(jpeg.size() / 2);
}
// Later scans only refine a picture the first one gave whole; cut inside the
// first, most of the picture has no pixels at all.
QByteArray ProgressiveCutInItsFirstScan()
{
    const QByteArray jpeg = EncodeJpeg(TwoColourImage(256, 192, kLeft, kRight), JpegKind::Progressive);
    return jpeg.left(JpegHeaderOnly(jpeg).size() + 8);
}
QByteArray GarbageAfterTheStart()
{
    return QByteArray("\xFF\xD8\xFF\xE0 this is no JPEG at all, only words", 40);
}

const HostileJpeg kHostileJpegs[] = {
    {"huge_progressive", HugeProgressiveJpeg, JpegFailure::TooLarge},
    {"thousands_of_scans", ThousandsOfScans, JpegFailure::TooManyScans},
    {"thousands_of_scans_over_a_megapixel", ThousandsOfScansOverAMegapixel, JpegFailure::TooMuchWork},
    {"scans_over_a_big_picture", ScansOverABigPicture, JpegFailure::TooMuchWork},
    {"header_of_a_huge_baseline", HugeBaselineHeaderJpeg, JpegFailure::MissingData},
    {"half_a_photo", HalfAPhoto, JpegFailure::MissingData},
    {"progressive_cut_in_its_first_scan", ProgressiveCutInItsFirstScan, JpegFailure::MissingData},
    {"garbage", GarbageAfterTheStart, JpegFailure::Corrupt},
};

class HostileJpegFile : public ::testing::TestWithParam<HostileJpeg> {};

TEST_P(HostileJpegFile, IsRefusedForItsReason)
{
    const QByteArray jpeg = GetParam().bytes();
    ASSERT_TRUE(LooksLikeJpeg(jpeg));
    const JpegDecode decoded = DecodeJpeg(jpeg, QSize(350, 300));
    EXPECT_EQ(decoded.failure, GetParam().failure);
    EXPECT_TRUE(decoded.image.isNull());
}

INSTANTIATE_TEST_SUITE_P(Files, HostileJpegFile, ::testing::ValuesIn(kHostileJpegs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
