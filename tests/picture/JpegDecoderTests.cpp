// The JPEG decoder: the DCT scale it picks, what it decodes, and the files
// it refuses before they cost time or memory.
#include "picture/decode/JpegDecoder.h"
#include "picture/decode/PictureFile.h"
#include "tests/picture/support/IccProfiles.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PhotoLikeness.h"
#include "tests/picture/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

QImage PhotoLike(int width, int height)
{
    return PhotoLikeImage(width, height, 20261218u);
}

// Each output pixel the mean of its square of 8 x 8.
QImage EighthByMeans(const QImage& whole)
{
    QImage out((whole.width() + 7) / 8, (whole.height() + 7) / 8, QImage::Format_RGB32);
    for (int oy = 0; oy < out.height(); ++oy) {
        for (int ox = 0; ox < out.width(); ++ox) {
            int sums[3] = {};
            int count = 0;
            for (int y = oy * 8; y < std::min(whole.height(), oy * 8 + 8); ++y) {
                for (int x = ox * 8; x < std::min(whole.width(), ox * 8 + 8); ++x) {
                    const QRgb p = whole.pixel(x, y);
                    sums[0] += qRed(p);
                    sums[1] += qGreen(p);
                    sums[2] += qBlue(p);
                    ++count;
                }
            }
            out.setPixel(
                ox, oy,
                qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count, (sums[2] + count / 2) / count));
        }
    }
    return out;
}

// Without its end marker a progressive file is decoded from every scan
// (only a decode of every scan tells whether pixels are missing): the
// reference for the decode that stops early.
JpegDecode EveryScan(QByteArray jpeg, QSize cover)
{
    jpeg.chop(2);
    return DecodeJpeg(jpeg, cover);
}

// At 1/8 a progressive preview comes from the first scan, which holds every
// component's DC; it must not differ visibly from the whole picture
// shrunk, nor from the same scale made from every scan.
TEST(ProgressivePreview, AnEighthComesFromTheFirstScanAndLooksTheSame)
{
    const QImage photo = PhotoLike(1600, 1200);
    const QByteArray jpeg = EncodeJpeg(photo, JpegKind::Progressive);
    const JpegDecode preview = DecodeJpeg(jpeg, QSize(200, 150));
    ASSERT_EQ(preview.failure, JpegFailure::None);
    ASSERT_EQ(preview.image.size(), QSize(200, 150));
    EXPECT_EQ(preview.scansRead, 1) << "libjpeg's progression brings all DCs in its first scan";
    EXPECT_TRUE(preview.fromDcScans);

    const JpegDecode whole = DecodeJpeg(jpeg, photo.size());
    ASSERT_EQ(whole.image.size(), photo.size());
    EXPECT_LT(MeanAbsoluteError(preview.image, EighthByMeans(whole.image)), 2.0);
    const JpegDecode allScans = EveryScan(jpeg, QSize(200, 150));
    ASSERT_EQ(allScans.scansRead, 0) << "the reference reads every scan";
    EXPECT_LT(MeanAbsoluteError(preview.image, allScans.image), 2.0);
}

struct DcPreviewCase {
    const char* name;
    QByteArray (*bytes)();
};

QByteArray GreyPhoto()
{
    return EncodeJpeg(PhotoLike(800, 600).convertToFormat(QImage::Format_Grayscale8), JpegKind::Progressive);
}

// The preview's rows go through the colour step whichever way they are read.
QByteArray GreyPhotoWithGreyProfile()
{
    return WithIccProfile(GreyPhoto(), TestGreyProfile());
}

QByteArray OddSizedPhoto()
{
    return EncodeJpeg(PhotoLike(803, 597), JpegKind::Progressive);
}

// libjpeg's progression with restart markers, as some cameras write them.
QByteArray PhotoWithRestarts()
{
    return EncodeJpeg(PhotoLike(800, 600), JpegKind::Progressive, 3);
}

const DcPreviewCase kDcPreviews[] = {
    {"grey", GreyPhoto},
    {"grey_with_grey_profile", GreyPhotoWithGreyProfile},
    {"odd_size", OddSizedPhoto},
    {"restart_markers", PhotoWithRestarts},
};

class DcPreview : public ::testing::TestWithParam<DcPreviewCase> {};

// Read from memory or from a file in chunks, the eighth comes from the DC
// scans and looks as the whole picture shrunk and as libjpeg's eighth from
// every scan do.
TEST_P(DcPreview, LooksLikeTheWholePictureShrunk)
{
    const QByteArray jpeg = GetParam().bytes();
    const JpegDecode whole = DecodeJpeg(jpeg, QSize(4000, 4000));
    ASSERT_EQ(whole.failure, JpegFailure::None);
    const QSize eighth((whole.size.width() + 7) / 8, (whole.size.height() + 7) / 8);
    const JpegDecode allScans = EveryScan(jpeg, eighth);
    ASSERT_EQ(allScans.failure, JpegFailure::None);
    ASSERT_FALSE(allScans.fromDcScans);
    PictureFiles files;
    LoadResult why;
    const std::shared_ptr<const PictureFile> file =
        PictureFile::Open(QByteArray::fromStdString(files.Write(jpeg, "p.jpg")), &why);
    ASSERT_TRUE(file) << why.reason;
    for (const bool inMemory : {true, false}) {
        const JpegDecode preview =
            inMemory ? DecodeJpeg(jpeg, eighth) : DecodeJpeg(*file, [eighth](QSize) { return eighth; });
        ASSERT_EQ(preview.failure, JpegFailure::None);
        ASSERT_EQ(preview.image.size(), eighth);
        EXPECT_TRUE(preview.fromDcScans) << (inMemory ? "in memory" : "from a file");
        EXPECT_LT(MeanAbsoluteError(preview.image, EighthByMeans(whole.image)), 2.0);
        EXPECT_LT(MeanAbsoluteError(preview.image, allScans.image), 2.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DcPreview, ::testing::ValuesIn(kDcPreviews),
                         [](const auto& info) { return std::string(info.param.name); });

// The first scan's data with sixteen one bits at its start, no code of the
// tables libjpeg writes: the DC reader leaves the file to libjpeg, which
// reads it as it always has.
TEST(ProgressivePreview, ADamagedFirstScanIsLeftToLibjpeg)
{
    QByteArray jpeg = EncodeJpeg(PhotoLike(320, 240), JpegKind::Progressive);
    const int data = JpegHeaderOnly(jpeg).size();
    jpeg.replace(data, 6, QByteArray("\xFF\x00\xFF\x00\xFF\x00", 6));
    const JpegDecode preview = DecodeJpeg(jpeg, QSize(40, 30));
    EXPECT_FALSE(preview.fromDcScans);
    EXPECT_EQ(preview.failure, JpegFailure::None);
    EXPECT_EQ(preview.image.size(), QSize(40, 30));
}

// Larger scales wait for the coefficients they show at full precision, and
// are then the very pixels a decode of every scan gives.
class ProgressiveScales : public ::testing::TestWithParam<int> {};

TEST_P(ProgressiveScales, AreThePixelsOfEveryScan)
{
    const int eighths = GetParam();
    const QImage photo = PhotoLike(640, 480);
    for (const bool grey : {false, true}) {
        const QByteArray jpeg =
            EncodeJpeg(grey ? photo.convertToFormat(QImage::Format_Grayscale8) : photo, JpegKind::Progressive);
        const QSize cover(640 * eighths / 8, 480 * eighths / 8);
        const JpegDecode early = DecodeJpeg(jpeg, cover);
        const JpegDecode reference = EveryScan(jpeg, cover);
        ASSERT_EQ(early.failure, JpegFailure::None);
        ASSERT_EQ(early.image.size(), cover);
        EXPECT_GT(early.scansRead, 0);
        EXPECT_TRUE(early.image == reference.image) << (grey ? "grey" : "colour") << " at " << eighths << "/8";
    }
}

INSTANTIATE_TEST_SUITE_P(Eighths, ProgressiveScales, ::testing::Values(2, 3, 4, 8));

// A picture with later scans to refine it is read no further than its
// preview needs: a scan broken past that point is never decoded.
TEST(ProgressivePreview, StopsBeforeScansItDoesNotNeed)
{
    const QByteArray jpeg = EncodeJpeg(PhotoLike(800, 600), JpegKind::Progressive);
    const JpegDecode eighth = DecodeJpeg(jpeg, QSize(100, 75));
    const JpegDecode quarter = DecodeJpeg(jpeg, QSize(200, 150));
    const JpegDecode whole = DecodeJpeg(jpeg, QSize(800, 600));
    EXPECT_LT(eighth.scansRead, quarter.scansRead);
    EXPECT_LE(quarter.scansRead, whole.scansRead);
    EXPECT_EQ(whole.scansRead, 10) << "the whole picture needs the last refinement";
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

// Whole, and at 1/8, where a progressive file is shown from its first scans
// and the scans it never reads must still count.
TEST_P(HostileJpegFile, IsRefusedForItsReason)
{
    const QByteArray jpeg = GetParam().bytes();
    ASSERT_TRUE(LooksLikeJpeg(jpeg));
    for (const QSize cover : {QSize(350, 300), QSize(1, 1)}) {
        const JpegDecode decoded = DecodeJpeg(jpeg, cover);
        EXPECT_EQ(decoded.failure, GetParam().failure) << "cover " << cover.width() << "x" << cover.height();
        EXPECT_TRUE(decoded.image.isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileJpegFile, ::testing::ValuesIn(kHostileJpegs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
