// Decoding an animated GIF's frames: each at its own rectangle clipped to
// the logical screen, as 8-bit indices that show what Qt's own GIF reader
// shows, and within the limits that keep a hostile file small.
#include "picture/control/DecodedPicture.h"
#include "picture/control/GifFrameDecoding.h"
#include "tests/picture/support/GifWriter.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace pixmetra::test {
namespace {

// A frame whose every pixel tells its place: index (7i + 13j) mod 61.
GifFrameLayout PatternFrame(int left, int top, int width, int height)
{
    GifFrameLayout frame = SolidFrame(left, top, width, height, 0);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            frame.pixels[static_cast<std::size_t>(j * width + i)] = static_cast<std::uint8_t>((7 * i + 13 * j) % 61);
        }
    }
    return frame;
}

std::vector<PictureFrame> Decode(const QByteArray& gif, const GifFrameLimits& limits = {}, unsigned threads = 0)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(gif.constData());
    const auto length = static_cast<std::uint32_t>(gif.size());
    GifHeader header;
    EXPECT_TRUE(GifScanner::ReadHeader(bytes, length, header));
    return DecodeGifFrames(bytes, length, header, limits, threads);
}

struct QtCase {
    const char* name;
    int width;
    int height;
    bool interlaced;
    int transparentIndex;
};

const QtCase kQtCases[] = {
    {"plain", 23, 17, false, -1},     {"interlaced", 19, 21, true, -1}, {"interlaced_five_rows", 3, 5, true, -1},
    {"transparent", 16, 9, false, 5}, {"one_pixel", 1, 1, false, -1},   {"long_rows", 300, 2, false, -1},
};

class SameAsQt : public ::testing::TestWithParam<QtCase> {};

// A one-frame GIF whose frame covers its screen: Qt decodes exactly the
// frame, so every pixel must agree with ours.
TEST_P(SameAsQt, EveryPixel)
{
    const QtCase& c = GetParam();
    GifLayout layout;
    layout.screenWidth = c.width;
    layout.screenHeight = c.height;
    layout.palette = DistinctPalette(64);
    GifFrameLayout frame = PatternFrame(0, 0, c.width, c.height);
    frame.interlaced = c.interlaced;
    frame.transparentIndex = c.transparentIndex;
    layout.frames.push_back(frame);
    const QByteArray gif = WriteGif(layout);

    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    const QImage qt = reader.read();
    ASSERT_FALSE(qt.isNull()) << reader.errorString().toStdString();

    const std::vector<PictureFrame> frames = Decode(gif);
    ASSERT_EQ(frames.size(), 1u);
    const QImage& ours = frames[0].pPicture->Image();
    EXPECT_EQ(ours.format(), QImage::Format_Indexed8);
    ASSERT_EQ(ours.size(), qt.size());
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const QRgb expected = qt.pixel(x, y);
            const QRgb actual = ours.pixel(x, y);
            if (qAlpha(expected) == 0) {
                ASSERT_EQ(qAlpha(actual), 0) << x << "," << y;
            } else {
                ASSERT_EQ(actual, expected) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SameAsQt, ::testing::ValuesIn(kQtCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Below five rows Qt's reader misplaces interlaced rows; the passes put the
// rows of a three-row image in the order 0, 2, 1.
TEST(GifFrameDecode, InterlacedThreeRowsFollowThePasses)
{
    GifLayout layout;
    layout.screenWidth = 2;
    layout.screenHeight = 3;
    layout.palette = DistinctPalette(4);
    GifFrameLayout frame = SolidFrame(0, 0, 2, 3, 0);
    frame.pixels = {0, 0, 1, 1, 2, 2};  // row j holds index j
    frame.interlaced = true;
    layout.frames = {frame, SolidFrame(0, 0, 2, 3, 1)};
    const std::vector<PictureFrame> frames = Decode(WriteGif(layout));
    ASSERT_EQ(frames.size(), 2u);
    const QImage& image = frames[0].pPicture->Image();
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(image.pixel(1, j), layout.palette[static_cast<std::size_t>(j)]) << "row " << j;
    }
}

// Pixels the image data does not reach stay transparent, so the canvas shows.
TEST(GifFrameDecode, ShortDataLeavesTheRestTransparent)
{
    GifLayout layout;
    layout.screenWidth = 8;
    layout.screenHeight = 4;
    layout.palette = DistinctPalette(4);
    GifFrameLayout frame = SolidFrame(0, 0, 8, 4, 0);
    frame.pixels.assign(10, 2);
    layout.frames = {frame, SolidFrame(0, 0, 8, 4, 1)};
    const std::vector<PictureFrame> frames = Decode(WriteGif(layout));
    ASSERT_EQ(frames.size(), 2u);
    const QImage& image = frames[0].pPicture->Image();
    EXPECT_EQ(image.pixel(1, 1), layout.palette[2]);
    EXPECT_EQ(qAlpha(image.pixel(2, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(7, 3)), 0);
}

// The work follows the frame, not the screen: tiny frames on the largest
// screen the canvas allows keep one pixel each.
TEST(GifFrameDecode, TinyFramesOnAHugeScreenStayTiny)
{
    GifLayout layout;
    layout.screenWidth = 8192;
    layout.screenHeight = 8192;
    layout.palette = DistinctPalette(4);
    for (int i = 0; i < 50; ++i) {
        layout.frames.push_back(SolidFrame(i * 100, i * 50, 1, 1, 1, i));
    }
    const std::vector<PictureFrame> frames = Decode(WriteGif(layout));
    ASSERT_EQ(frames.size(), 50u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].pPicture->Image().size(), QSize(1, 1));
        EXPECT_EQ(frames[i].nLeft, static_cast<int>(i) * 100);
        EXPECT_EQ(frames[i].nDelay, static_cast<int>(i));
    }
}

// Frames without image data are blank, not free: a few hundred bytes of
// such frames keep no more than a GIF's bytes could describe.
TEST(GifFrameDecode, BlankFramesKeepNoMoreThanTheBytesDescribe)
{
    GifLayout layout;
    layout.screenWidth = 4096;
    layout.screenHeight = 4096;
    layout.palette = DistinctPalette(4);
    for (int i = 0; i < 40; ++i) {
        GifFrameLayout frame = SolidFrame(0, 0, 4096, 4096, 1, i);
        frame.pixels.clear();
        layout.frames.push_back(frame);
    }
    const QByteArray gif = WriteGif(layout);
    ASSERT_LT(gif.size(), 2048);
    const std::vector<PictureFrame> frames = Decode(gif);
    ASSERT_FALSE(frames.empty());
    std::int64_t kept = 0;
    for (const PictureFrame& frame : frames) {
        kept += std::int64_t{frame.nWidth} * frame.nHeight * kBytesPerFramePixel;
    }
    EXPECT_LE(kept, kMinAnimationBytes);
    EXPECT_LT(frames.size(), layout.frames.size());
}

struct LimitCase {
    const char* name;
    GifFrameLimits limits;
    std::vector<QRect> frames;  // on a 20 x 20 screen; each frame's delay is its index
    std::vector<int> kept;      // the indices that stay
};

const LimitCase kLimits[] = {
    {"per_frame_drops_only_that_frame",
     {99, 1 << 20, 1 << 20},
     {{0, 0, 10, 10}, {0, 0, 5, 5}, {0, 0, 10, 9}, {2, 2, 3, 3}},
     {1, 2, 3}},
    {"kept_total_ends_the_frames",
     {1 << 20, 250, 1 << 20},
     {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 1, 1}},
     {0, 1}},
    {"kept_counts_only_the_screen",
     {1 << 20, 200, 1 << 20},
     {{15, 15, 10, 10}, {15, 15, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}},
     {0, 1, 2}},
    {"work_counts_frames_off_the_screen",
     {1 << 20, 1 << 20, 250},
     {{100, 100, 10, 10}, {100, 100, 10, 10}, {100, 100, 10, 10}, {0, 0, 1, 1}},
     {0, 1}},
};

class FrameLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FrameLimitsTest, DropsTheFramesPastTheLimit)
{
    const LimitCase& c = GetParam();
    GifLayout layout;
    layout.screenWidth = 20;
    layout.screenHeight = 20;
    layout.palette = DistinctPalette(4);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        const QRect& r = c.frames[i];
        layout.frames.push_back(SolidFrame(r.x(), r.y(), r.width(), r.height(), 1, static_cast<int>(i)));
    }
    const std::vector<PictureFrame> frames = Decode(WriteGif(layout), c.limits);
    std::vector<int> kept;
    for (const PictureFrame& frame : frames) {
        kept.push_back(frame.nDelay);
    }
    EXPECT_EQ(kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Limits, FrameLimitsTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeded byte damage (changed, inserted, removed bytes, cut ends): whatever
// decodes keeps exactly the visible part of its frame. Under the sanitizers
// this also shows that no read leaves the data.
TEST(GifFrameDecode, DamagedBytesKeepFramesOnTheScreen)
{
    GifLayout layout;
    layout.screenWidth = 24;
    layout.screenHeight = 16;
    layout.palette = DistinctPalette(8);
    GifFrameLayout interlaced = PatternFrame(4, 2, 12, 9);
    interlaced.interlaced = true;
    interlaced.transparentIndex = 3;
    layout.frames = {PatternFrame(0, 0, 24, 16), interlaced, PatternFrame(20, 10, 9, 9)};
    for (GifFrameLayout& frame : layout.frames) {
        for (std::uint8_t& pixel : frame.pixels) {
            pixel %= 8;
        }
    }
    const QByteArray gif = WriteGif(layout);
    std::mt19937 random(20261218);
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = gif;
        for (int change = 1 + static_cast<int>(random() % 4); change > 0; --change) {
            const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
            switch (random() % 3) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes.insert(at, static_cast<char>(random())); break;
            default: bytes.remove(at, 1);
            }
        }
        if (random() % 4 == 0) {
            bytes.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size())) + 1);
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const auto length = static_cast<std::uint32_t>(bytes.size());
        GifHeader header;
        if (!GifScanner::ReadHeader(data, length, header)) {
            continue;
        }
        const GifFrameLimits limits{1 << 16, 1 << 20, 1 << 20};
        for (const PictureFrame& frame : DecodeGifFrames(data, length, header, limits, 1)) {
            const QSize visible(std::clamp(header.nScreenWidth - frame.nLeft, 0, frame.nWidth),
                                std::clamp(header.nScreenHeight - frame.nTop, 0, frame.nHeight));
            const QSize expected = visible.isEmpty() ? QSize(1, 1) : visible;
            ASSERT_EQ(frame.pPicture->Image().size(), expected) << "round " << round;
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 1000) << "the damage left too little to decode";
}

// The pool's frame list is the sequential one: same pictures, facts and order,
// the same frames left out for failing to decode or for the limits.
TEST(GifFrameDecode, PoolGivesTheSequentialFrames)
{
    GifLayout layout;
    layout.screenWidth = 64;
    layout.screenHeight = 48;
    layout.palette = DistinctPalette(64);
    for (int i = 0; i < 60; ++i) {
        GifFrameLayout frame = PatternFrame((i * 7) % 70, (i * 5) % 50, 5 + (i * 11) % 40, 3 + (i * 13) % 30);
        frame.delay = i;
        frame.disposal = i % 4;
        frame.interlaced = i % 3 == 0 && i % 17 != 8;
        frame.transparentIndex = i % 5 == 0 ? 7 : -1;
        if (i % 9 == 4) {
            frame.plainText = true;  // does not decode
        }
        if (i % 17 == 8) {
            frame.pixels.resize(frame.pixels.size() / 2);  // data ends early
        }
        layout.frames.push_back(frame);
    }
    const QByteArray gif = WriteGif(layout);
    const GifFrameLimits limits{1200, 12000, 1 << 20};  // some frames too big, and a total that ends them
    const std::vector<PictureFrame> sequential = Decode(gif, limits, 1);
    ASSERT_GT(sequential.size(), 10u);
    ASSERT_LT(sequential.size(), 50u);
    for (unsigned threads : {2u, 3u, 8u, 0u}) {
        const std::vector<PictureFrame> pooled = Decode(gif, limits, threads);
        ASSERT_EQ(pooled.size(), sequential.size()) << threads << " threads";
        for (std::size_t i = 0; i < pooled.size(); ++i) {
            const PictureFrame& a = sequential[i];
            const PictureFrame& b = pooled[i];
            EXPECT_EQ(b.nDelay, a.nDelay) << i;
            EXPECT_EQ(b.nDisposal, a.nDisposal) << i;
            EXPECT_EQ(QRect(b.nLeft, b.nTop, b.nWidth, b.nHeight), QRect(a.nLeft, a.nTop, a.nWidth, a.nHeight)) << i;
            EXPECT_EQ(b.pPicture->Image(), a.pPicture->Image()) << i;
        }
    }
}

}  // namespace
}  // namespace pixmetra::test
