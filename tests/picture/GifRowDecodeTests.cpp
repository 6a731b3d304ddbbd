// The frame decoder's row mode, which hands rows on instead of keeping the
// frame: the same indices as the whole decode, each visible row once, and
// the same verdict on damaged data.
#include "picture/gif/GifFrameDecoder.h"
#include "tests/picture/support/GifWriter.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pixmetra::test {
namespace {

struct RowCase {
    const char* name;
    QSize screen;
    QRect frame;
    bool interlaced;
    int keptSubBlocks;  // of the image data; -1: all
    bool spareIndex;    // a transparent index, so that missed pixels have a fill
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

const RowCase kRowCases[] = {
    {"plain", {40, 30}, {0, 0, 40, 30}, false, -1, true},
    {"interlaced", {40, 30}, {0, 0, 40, 30}, true, -1, true},
    {"interlaced_three_rows", {10, 3}, {0, 0, 10, 3}, true, -1, false},
    {"clipped_by_the_screen", {30, 20}, {12, 9, 37, 23}, false, -1, true},
    {"interlaced_clipped_by_the_screen", {30, 20}, {12, 9, 37, 23}, true, -1, true},
    {"short_data", {40, 30}, {0, 0, 40, 30}, false, 2, true},
    {"interlaced_short_data", {40, 30}, {0, 0, 40, 30}, true, 2, true},
    {"short_data_without_a_fill", {40, 30}, {0, 0, 40, 30}, false, 2, false},
};

class GifRowDecode : public ::testing::TestWithParam<RowCase> {};

TEST_P(GifRowDecode, GivesTheWholeDecodesRowsEachOnce)
{
    const RowCase& c = GetParam();
    GifLayout layout;
    layout.screenWidth = c.screen.width();
    layout.screenHeight = c.screen.height();
    layout.compress = true;
    // All 256 entries, so that only a transparent index leaves a fill.
    layout.palette = DistinctPalette(256);
    GifFrameLayout frame = SolidFrame(c.frame.x(), c.frame.y(), c.frame.width(), c.frame.height(), 0);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        frame.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % 200);
    }
    frame.interlaced = c.interlaced;
    frame.transparentIndex = c.spareIndex ? 250 : -1;
    layout.frames.push_back(frame);
    QByteArray gif = WriteGif(layout);
    GifHeader header;
    GifImageLayout image;
    const auto readLayout = [&] {
        const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
        const auto length = static_cast<std::uint32_t>(gif.size());
        GifScanner scanner;
        scanner.SetData(data, length, header.nColorTableSize);
        GifFrameSpan span;
        GifFrame facts;
        return scanner.NextFrameSpan(span, facts) &&
               ReadGifImageLayout(data, length, header.nColorTableSize, span, image);
    };
    ASSERT_TRUE(GifScanner::ReadHeader(reinterpret_cast<const std::uint8_t*>(gif.constData()),
                                       static_cast<std::uint32_t>(gif.size()), header));
    ASSERT_TRUE(readLayout());
    if (c.keptSubBlocks >= 0) {
        // The data chain ends after a few sub-blocks, the trailer follows.
        int pos = static_cast<int>(image.nCodeSizePos) + 1;
        for (int i = 0; i < c.keptSubBlocks; ++i) {
            ASSERT_NE(gif[pos], '\0') << "the data has fewer sub-blocks";
            pos += 1 + std::uint8_t(gif[pos]);
        }
        gif = gif.left(pos) + QByteArray("\0;", 2);
        ASSERT_TRUE(readLayout());
    }
    ASSERT_GT(image.nWidth * image.nHeight, 0);
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    const auto length = static_cast<std::uint32_t>(gif.size());

    std::vector<std::uint8_t> whole(std::size_t(image.nWidth) * std::size_t(image.nHeight), 99);
    const bool wholeDecodes = DecodeGifImage(data, length, image, whole.data(), image.nWidth);

    std::vector<std::uint8_t> rows(whole.size(), 99);
    std::vector<int> seen(std::size_t(image.nHeight), 0);
    std::vector<int> order;
    const bool rowsDecode = DecodeGifImageRows(data, length, image, [&](std::int32_t y, const std::uint8_t* indices) {
        EXPECT_GE(y, 0);
        EXPECT_LT(y, image.nHeight);
        if (y >= 0 && y < image.nHeight) {
            ++seen[std::size_t(y)];
            std::copy(indices, indices + image.nWidth, rows.begin() + std::ptrdiff_t(y) * image.nWidth);
        }
        order.push_back(y);
        return true;
    });
    ASSERT_EQ(rowsDecode, wholeDecodes);
    if (c.keptSubBlocks >= 0) {
        ASSERT_EQ(wholeDecodes, c.spareIndex) << "short data decodes only with a fill";
        EXPECT_TRUE(!wholeDecodes || whole.back() == 250) << "the data stops short of the last row";
    }
    if (!wholeDecodes) {
        return;
    }
    EXPECT_EQ(seen, std::vector<int>(seen.size(), 1));
    EXPECT_EQ(rows, whole);
    if (!c.interlaced) {
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "top down";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, GifRowDecode, ::testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(GifRowDecode, ReceiverEndsTheDecode)
{
    GifLayout layout;
    layout.screenWidth = 20;
    layout.screenHeight = 20;
    layout.palette = DistinctPalette(4);
    layout.frames.push_back(SolidFrame(0, 0, 20, 20, 1));
    const QByteArray gif = WriteGif(layout);
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    const auto length = static_cast<std::uint32_t>(gif.size());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(data, length, header));
    GifScanner scanner;
    scanner.SetData(data, length, header.nColorTableSize);
    GifFrameSpan span;
    GifFrame facts;
    ASSERT_TRUE(scanner.NextFrameSpan(span, facts));
    GifImageLayout image;
    ASSERT_TRUE(ReadGifImageLayout(data, length, header.nColorTableSize, span, image));
    int calls = 0;
    EXPECT_FALSE(
        DecodeGifImageRows(data, length, image, [&](std::int32_t, const std::uint8_t*) { return ++calls < 5; }));
    EXPECT_EQ(calls, 5) << "no row after the one that said stop";
}

}  // namespace
}  // namespace pixmetra::test
