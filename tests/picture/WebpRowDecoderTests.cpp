// The WebP decoder that scales while libwebp decodes: lossless and lossy
// stills match Qt's whole decode shrunk by the same factor; animations are
// left to Qt; truncated and lying files fail cleanly; and a picture past the
// canvas limit loads straight into the preview size.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/Operation.h"
#include "picture/decode/WebpRowDecoder.h"
#include "tests/picture/ScaledStillChecks.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/PictureFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <webp/decode.h>
#include <webp/encode.h>

namespace pixmetra::test {
namespace {

// Smooth gradients, so that where libwebp's scaler puts its boxes (and,
// for a lossy picture, that it scales in YUV) moves the result by a few
// levels only; alpha constant where there is any, as libwebp averages
// colours weighted by alpha and the box shrinker does not.
QImage Gradient(int width, int height, bool alpha)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = std::uint8_t(x * 255 / (width - 1));
            p[1] = std::uint8_t(y * 255 / (height - 1));
            p[2] = std::uint8_t(128 + (x - y) / 4);
            p[3] = alpha ? 180 : 255;
        }
    }
    return image;
}

QByteArray Encoded(const QImage& rgba, bool lossless)
{
    std::uint8_t* out = nullptr;
    const std::size_t size =
        lossless ? WebPEncodeLosslessRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), &out)
                 : WebPEncodeRGBA(rgba.constBits(), rgba.width(), rgba.height(), int(rgba.bytesPerLine()), 90.0f, &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    WebPFree(out);
    return bytes;
}

QImage QtDecode(const QByteArray& bytes)
{
    return QtDecodeAs(bytes, "webp");
}

std::optional<ScaledStill> Decode(const std::string& path, QSize cover, LoadResult& failure,
                                  Operation* operation = nullptr)
{
    return DecodeWith(DecodeWebpRows, path, cover, failure, operation);
}

struct WebpKind {
    const char* name;
    bool lossless;
    bool alpha;
    int tolerance;  // at factor 3
};

void PrintTo(const WebpKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class WebpKinds : public ::testing::TestWithParam<WebpKind> {
protected:
    PictureFiles m_files;
};

// 201 x 150 at factor 3: libwebp's boxes are the box shrinker's squares.
TEST_P(WebpKinds, DecodeAsQtDoesShrunkByTheSameFactor)
{
    const WebpKind& kind = GetParam();
    const QByteArray bytes = Encoded(Gradient(201, 150, kind.alpha), kind.lossless);
    ASSERT_FALSE(bytes.isEmpty()) << "libwebp cannot encode";
    const QImage whole = QtDecode(bytes);
    ASSERT_FALSE(whole.isNull()) << "Qt cannot read the written file";
    const std::string path = m_files.Write(bytes, "kind.webp");

    for (const int factor : {1, 3}) {
        LoadResult failure;
        const std::optional<ScaledStill> rows = Decode(path, CoverForFactor(whole.size(), factor), failure);
        ASSERT_TRUE(rows) << "left to Qt";
        ASSERT_FALSE(rows->image.isNull()) << failure.reason;
        EXPECT_EQ(rows->stored, QSize(201, 150));
        EXPECT_EQ(rows->image.size(), QSize(201 / factor, 150 / factor));
        EXPECT_EQ(rows->image.hasAlphaChannel(), kind.alpha);
        EXPECT_LE(LargestDifference(rows->image, BoxShrunk(whole, factor)), factor == 1 ? 0 : kind.tolerance)
            << "factor " << factor;
    }
}

// What libwebp's scaler gives where its rows and columns do not fall on
// the squares: the size still covers what was asked.
TEST_P(WebpKinds, CoverWhatIsAskedAtAnyFactor)
{
    const WebpKind& kind = GetParam();
    const std::string path = m_files.Write(Encoded(Gradient(203, 151, kind.alpha), kind.lossless), "odd.webp");
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(50, 37), failure);
    ASSERT_TRUE(rows && !rows->image.isNull()) << failure.reason;
    EXPECT_EQ(rows->image.size(), QSize(51, 38)) << "ceil(203 / 4) x ceil(151 / 4)";
    const QColor middle = rows->image.pixelColor(25, 19);
    EXPECT_NEAR(middle.red(), 25 * 4 * 255 / 202, 8);
    EXPECT_NEAR(middle.green(), 19 * 4 * 255 / 150, 8);
}

// Noise over a gradient, so that the file is many of the decoder's blocks.
QImage Textured(int width, int height, bool alpha)
{
    QImage image = Gradient(width, height, alpha);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.scanLine(y);
        for (int x = 0; x < width * 4; ++x) {
            seed = seed * 1103515245u + 12345u;
            if (x % 4 != 3) {
                p[x] = std::uint8_t(std::min(255, p[x] / 2 + int((seed >> 16) & 63)));
            }
        }
    }
    return image;
}

// libwebp's own decode of the whole file in memory at that size.
QImage WholeDecodeAt(const QByteArray& bytes, QSize size)
{
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    QImage image(size, QImage::Format_RGBA8888);
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(image.sizeInBytes());
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width();
    config.options.scaled_height = size.height();
    if (WebPDecode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), &config) !=
        VP8_STATUS_OK) {
        return QImage();
    }
    return image;
}

// Fed in blocks from the file, libwebp gives what it gives for the whole
// file at once; cut short, the file fails.
TEST_P(WebpKinds, ReadLargeFilesInGrowingBlocks)
{
    const WebpKind& kind = GetParam();
    const QByteArray bytes = Encoded(Textured(900, 600, kind.alpha), kind.lossless);
    ASSERT_GT(bytes.size(), 4 * 64 * 1024) << "not past the first blocks";
    const std::string path = m_files.Write(bytes, "large.webp");
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(300, 200), failure);
    ASSERT_TRUE(rows && !rows->image.isNull()) << failure.reason;
    EXPECT_EQ(LargestDifference(rows->image, WholeDecodeAt(bytes, QSize(300, 200))), 0);

    const std::string cut = m_files.Write(bytes.left(bytes.size() * 7 / 10), "cut.webp");
    const std::optional<ScaledStill> truncated = Decode(cut, QSize(300, 200), failure);
    ASSERT_TRUE(truncated);
    EXPECT_TRUE(truncated->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Undecodable);
}

// Cut anywhere, a file fails cleanly; libwebp may need none of a lossy
// stream's last bytes, so only cuts before nine tenths must fail.
TEST_P(WebpKinds, FailCleanlyCutAnywhere)
{
    const WebpKind& kind = GetParam();
    const QByteArray bytes = Encoded(Gradient(61, 41, kind.alpha), kind.lossless);
    for (qsizetype keep = 1; keep < bytes.size(); ++keep) {
        const std::string path = m_files.Write(bytes.left(keep), "cut.webp");
        LoadResult failure;
        const std::optional<ScaledStill> rows = Decode(path, QSize(20, 13), failure);
        ASSERT_TRUE(rows) << "cut to " << keep;
        EXPECT_EQ(rows->image.isNull(), !failure) << "cut to " << keep;
        if (keep < bytes.size() * 9 / 10) {
            EXPECT_TRUE(rows->image.isNull()) << "cut to " << keep;
        }
    }
}

const WebpKind kKinds[] = {
    {"lossless", true, false, 1},
    {"lossless_alpha", true, true, 1},
    {"lossy", false, false, 4},
    {"lossy_alpha", false, true, 4},
};

INSTANTIATE_TEST_SUITE_P(WebP, WebpKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<WebpKind>& info) { return info.param.name; });

void PutLittle(QByteArray& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes.append(char((value >> (8 * i)) & 0xFF));
    }
}

QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(type, 4);
    PutLittle(chunk, std::uint32_t(data.size()), 4);
    chunk += data;
    if (data.size() % 2 != 0) {
        chunk.append('\0');
    }
    return chunk;
}

// A still's VP8L chunk as the one frame of an animation.
QByteArray Animated(int width, int height)
{
    const QByteArray still = Encoded(Gradient(width, height, false), true);
    const QByteArray frameData = still.mid(12);  // the VP8L chunk
    QByteArray vp8x;
    PutLittle(vp8x, 0x02, 4);  // animation
    PutLittle(vp8x, std::uint32_t(width - 1), 3);
    PutLittle(vp8x, std::uint32_t(height - 1), 3);
    QByteArray anim;
    PutLittle(anim, 0, 4);  // background
    PutLittle(anim, 0, 2);  // loops forever
    QByteArray frame;
    PutLittle(frame, 0, 3);
    PutLittle(frame, 0, 3);
    PutLittle(frame, std::uint32_t(width - 1), 3);
    PutLittle(frame, std::uint32_t(height - 1), 3);
    PutLittle(frame, 100, 3);  // duration
    PutLittle(frame, 0, 1);
    frame += frameData;
    const QByteArray body = QByteArray("WEBP") + Chunk("VP8X", vp8x) + Chunk("ANIM", anim) + Chunk("ANMF", frame);
    QByteArray riff("RIFF");
    PutLittle(riff, std::uint32_t(body.size()), 4);
    return riff + body;
}

TEST(WebpRows, LeaveAnimationsToQt)
{
    PictureFiles files;
    const std::string path = files.Write(Animated(40, 30), "animated.webp");
    LoadResult failure;
    EXPECT_FALSE(Decode(path, QSize(20, 15), failure));
    EXPECT_TRUE(failure) << failure.reason;
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, 40);
    EXPECT_EQ(picture.GetSize().cy, 30);
}

// An extended WebP whose 300 KiB chunk of metadata before the image data
// passes the first block read.
TEST(WebpRows, ReadPastLargeChunksBeforeThePicture)
{
    const QByteArray still = Encoded(Gradient(60, 40, false), true);
    QByteArray vp8x;
    PutLittle(vp8x, 0, 4);
    PutLittle(vp8x, 59, 3);
    PutLittle(vp8x, 39, 3);
    const QByteArray body =
        QByteArray("WEBP") + Chunk("VP8X", vp8x) + Chunk("XMP ", QByteArray(300 * 1024, ' ')) + still.mid(12);
    QByteArray riff("RIFF");
    PutLittle(riff, std::uint32_t(body.size()), 4);
    PictureFiles files;
    const std::string path = files.Write(riff + body, "metadata.webp");
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(30, 20), failure);
    ASSERT_TRUE(rows);
    ASSERT_FALSE(rows->image.isNull()) << failure.reason;
    EXPECT_EQ(rows->image.size(), QSize(30, 20));
    EXPECT_LE(LargestDifference(rows->image, BoxShrunk(Gradient(60, 40, false), 2)), 1);
}

struct BrokenWebp {
    const char* name;
    std::function<QByteArray()> bytes;
    LoadFailure failure;
};

void PrintTo(const BrokenWebp& broken, std::ostream* os)
{
    *os << broken.name;
}

QByteArray LossyPhoto()
{
    return Encoded(Gradient(301, 203, false), false);
}

QByteArray LosslessPhoto()
{
    return Encoded(Gradient(301, 203, false), true);
}

QByteArray WithBytes(QByteArray bytes, int pos, std::initializer_list<std::uint8_t> values)
{
    for (const std::uint8_t value : values) {
        bytes[pos++] = char(value);
    }
    return bytes;
}

class BrokenWebps : public ::testing::TestWithParam<BrokenWebp> {
protected:
    PictureFiles m_files;
};

TEST_P(BrokenWebps, FailCleanly)
{
    const std::string path = m_files.Write(GetParam().bytes(), "broken.webp");
    ResetPeakMemory();
    const long before = ResidentKiB();
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(350, 300), failure);
    ASSERT_TRUE(rows) << "left to Qt";
    EXPECT_TRUE(rows->image.isNull());
    EXPECT_EQ(failure.failure, GetParam().failure);
    EXPECT_LT(PeakResidentKiB() - before, 32 * 1024);
}

const BrokenWebp kBrokenWebps[] = {
    {"lossy_ends_at_60_percent",
     [] {
         const QByteArray b = LossyPhoto();
         return b.left(b.size() * 6 / 10);
     },
     LoadFailure::Undecodable},
    {"lossy_ends_at_90_percent",
     [] {
         const QByteArray b = LossyPhoto();
         return b.left(b.size() * 9 / 10);
     },
     LoadFailure::Undecodable},
    {"lossless_ends_at_60_percent",
     [] {
         const QByteArray b = LosslessPhoto();
         return b.left(b.size() * 6 / 10);
     },
     LoadFailure::Undecodable},
    {"ends_in_the_header", [] { return LossyPhoto().left(20); }, LoadFailure::Undecodable},
    // The key frame's sizes (14 bits each, after its start code) made
    // 11000 x 11000, within the row decode limit, over the few kilobytes of
    // a small picture.
    {"lossy_claims_11000_square",
     [] {
         return WithBytes(LossyPhoto(), 26, {0xF8, 0x2A, 0xF8, 0x2A});
     },
     LoadFailure::Undecodable},
    // The largest a WebP can have: past the row decode limit.
    {"lossy_claims_16383_square",
     [] {
         return WithBytes(LossyPhoto(), 26, {0xFF, 0x3F, 0xFF, 0x3F});
     },
     LoadFailure::OverLimits},
    // A lossless picture keeps all its pixels inside libwebp: 1 GiB here.
    {"lossless_claims_16383_square",
     [] {
         return WithBytes(LosslessPhoto(), 21, {0xFF, 0xFF, 0xFF, 0x0F});
     },
     LoadFailure::OverLimits},
};

INSTANTIATE_TEST_SUITE_P(WebP, BrokenWebps, ::testing::ValuesIn(kBrokenWebps),
                         [](const ::testing::TestParamInfo<BrokenWebp>& info) { return info.param.name; });

TEST(WebpRows, TruncatedFilesDoNotLoad)
{
    PictureFiles files;
    const QByteArray bytes = LossyPhoto();
    const std::string path = files.Write(bytes.left(bytes.size() / 2), "half.webp");
    CAnimatedPicture picture;
    EXPECT_EQ(picture.Load(path), 0) << "no grey filler for what the file lacks";
}

TEST(WebpRows, EndWhenTheLoadIsCancelled)
{
    PictureFiles files;
    const std::string path = files.Write(LossyPhoto(), "cancelled.webp");
    Operation cancelled;
    cancelled.Cancel();
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(10, 10), failure, &cancelled);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Cancelled);
}

// A flat lossy picture of grey 100, encoded from YUV planes so that the
// test never holds it as RGBA: a few kilobytes for a huge picture.
QByteArray FlatGreyLossy(int width, int height)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        return {};
    }
    config.method = 0;
    config.quality = 50;
    picture.width = width;
    picture.height = height;
    picture.use_argb = 0;
    if (!WebPPictureAlloc(&picture)) {
        return {};
    }
    // BT.601 with the studio range libwebp uses: Y 102 is grey 100.
    for (int y = 0; y < height; ++y) {
        std::memset(picture.y + std::size_t(y) * std::size_t(picture.y_stride), 102, std::size_t(width));
    }
    for (int y = 0; y < (height + 1) / 2; ++y) {
        std::memset(picture.u + std::size_t(y) * std::size_t(picture.uv_stride), 128, std::size_t(width + 1) / 2);
        std::memset(picture.v + std::size_t(y) * std::size_t(picture.uv_stride), 128, std::size_t(width + 1) / 2);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool encoded = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    QByteArray bytes =
        encoded ? QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size)) : QByteArray();
    WebPMemoryWriterClear(&writer);
    return bytes;
}

TEST(WebpRows, GoStraightIntoThePreviewSize)
{
    PictureFiles files;
    const QByteArray bytes = FlatGreyLossy(9000, 8000);
    ASSERT_FALSE(bytes.isEmpty()) << "libwebp cannot encode";
    const std::string path = files.Write(bytes, "rows.webp");
    ExpectLoadedIntoThePreviewSize(path, QColor(100, 100, 100));
}

}  // namespace
}  // namespace pixmetra::test
