// The frame decoder's row mode, which hands rows on instead of keeping the
// frame: the same indices as the whole decode, each visible row once, and
// the same verdict on damaged data; and a one-frame GIF shrunk from those
// rows onto its screen, pixel for pixel the mean of what it covers.
#include "picture/control/GifFrameDecoding.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PixelSource.h"
#include "picture/decode/ShrinkToCover.h"
#include "picture/gif/GifFrameDecoder.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace pixmetra::test {
namespace {

// keptSubBlocks and spareIndex together settle the expected verdict: complete data decodes with or
// without a fill, data cut short decodes only with one.
struct RowCase {
    const char* name;
    QSize screen;
    QRect frame;
    bool interlaced;
    int keptSubBlocks;  // of the image data; -1: all
    bool spareIndex;    // a transparent index, so that missed pixels have a fill
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// failures instead of its raw bytes.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << c.name;
}

// The three-row interlaced case leaves the second interlace pass empty, since that pass starts at
// row 4; its rows are stored as 0, 2, 1. The clipped frames start at 12, 9 and run past the 30 x
// 20 screen on both axes.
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

// Decodes the same bytes twice, once into a whole buffer and once row by row, and compares the
// verdicts first, then the indices. The whole decode is the reference, so no expected pixels are
// written down here.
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
    // The indices stay below 200, so none equals the transparent index 250 and a filled pixel
    // can't be taken for a decoded one. The i / 13 term adds to the shift between rows: in a
    // 40-pixel-wide frame, row 0 starts with 0, row 1 with 83 and row 2 with 166, so swapped rows
    // show.
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        frame.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % 200);
    }
    frame.interlaced = c.interlaced;
    frame.transparentIndex = c.spareIndex ? 250 : -1;
    layout.frames.push_back(frame);
    QByteArray gif = WriteGif(layout);
    GifHeader header;
    GifImageLayout image;
    // Takes gif by reference and fetches its pointer and length on each call, so it can run again
    // once the bytes have been cut. It needs header filled first, because the scan starts from the
    // colour table's size.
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
        // pos stands on a sub-block's length byte, and each round skips that byte and the data it
        // counts. A length of 255 moves pos by 256; without the cast to unsigned it would read as
        // -1 where char is signed, and pos would not move.
        for (int i = 0; i < c.keptSubBlocks; ++i) {
            ASSERT_NE(gif[pos], '\0') << "the data has fewer sub-blocks";
            pos += 1 + std::uint8_t(gif[pos]);
        }
        // The size is given because the literal begins with a zero byte, which would otherwise end
        // the string. That zero closes the data chain and the semicolon is the GIF trailer.
        gif = gif.left(pos) + QByteArray("\0;", 2);
        ASSERT_TRUE(readLayout());
    }
    // An empty image would leave the buffers below without elements, and whole.back() needs at
    // least one.
    ASSERT_GT(image.nWidth * image.nHeight, 0);
    // Taken only now, since cutting the data replaces gif's buffer and an earlier pointer would
    // dangle.
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    const auto length = static_cast<std::uint32_t>(gif.size());

    std::vector<std::uint8_t> whole(std::size_t(image.nWidth) * std::size_t(image.nHeight), 99);
    // The last argument is the distance between rows; with nWidth they lie without gaps, as in the
    // rows buffer, so the two vectors can be compared directly.
    const bool wholeDecodes = DecodeGifImage(data, length, image, whole.data(), image.nWidth);

    std::vector<std::uint8_t> rows(whole.size(), 99);
    std::vector<int> seen(std::size_t(image.nHeight), 0);
    std::vector<int> order;
    const bool rowsDecode = DecodeGifImageRows(data, length, image, [&](std::int32_t y, const std::uint8_t* indices) {
        EXPECT_GE(y, 0);
        EXPECT_LT(y, image.nHeight);
        // A failed EXPECT doesn't end the callback, so this test keeps a wrong row number from
        // writing outside seen and rows.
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
        // The last row comes last in the data in both orders, as row 29 of 30 belongs to the final
        // interlace pass. Finding the fill in its last pixel proves that the cut removed pixels,
        // so the case really tests short data.
        EXPECT_TRUE(!wholeDecodes || whole.back() == 250) << "the data stops short of the last row";
    }
    // After a failed decode only the verdict is compared; the rows handed on before the failure
    // are not held to anything.
    if (!wholeDecodes) {
        return;
    }
    // A row delivered twice with the same indices would leave rows equal to whole, so the counts
    // are checked separately.
    EXPECT_EQ(seen, std::vector<int>(seen.size(), 1));
    EXPECT_EQ(rows, whole);
    // Interlaced rows may arrive in the order they are stored, so only plain frames are held to
    // top-down order.
    if (!c.interlaced) {
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "top down";
    }
}

// The names become part of the test names, so each must be unique in its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, GifRowDecode, ::testing::ValuesIn(kRowCases),
                         [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// The data is sound and holds 20 rows, so the false result can only come from the receiver. It
// returns true for rows one to four and false for the fifth, and the count must then stay at five.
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

struct ShrinkCase {
    const char* name;
    QSize screen;
    QRect frame;
    bool interlaced;
    QSize cover;  // chosen for the factor
    int factor;
};

void PrintTo(const ShrinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each cover size gives its factor on both axes, rounding down: 23 / 5 and 17 / 4 are both 4, 23 /
// 7 and 17 / 5 both 3. None of the factors divides 23 or 17, so the last column and row of every
// output average fewer pixels.
const ShrinkCase kShrinkCases[] = {
    {"off_the_origin", {23, 17}, {3, 2, 15, 13}, false, {5, 4}, 4},
    {"past_the_screen_edge", {23, 17}, {14, 9, 15, 13}, false, {7, 5}, 3},
    // Sums of the whole output kept, the rows taken as they come.
    {"interlaced_whole_screen", {23, 17}, {0, 0, 23, 17}, true, {4, 3}, 5},
    // Indices kept, then taken top down.
    {"interlaced_off_the_origin", {23, 17}, {3, 2, 15, 13}, true, {11, 8}, 2},
};

class GifStillShrink : public ::testing::TestWithParam<ShrinkCase> {};

// Works out each output pixel from the indices written into the GIF, without using the decoder for
// the expected value, and demands an exact match.
TEST_P(GifStillShrink, EveryPixelIsTheRoundedMeanOfItsSquare)
{
    const ShrinkCase& c = GetParam();
    GifLayout layout;
    layout.screenWidth = c.screen.width();
    layout.screenHeight = c.screen.height();
    layout.palette = DistinctPalette(16);
    GifFrameLayout frame = SolidFrame(c.frame.x(), c.frame.y(), c.frame.width(), c.frame.height(), 0);
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::minstd_rand random(5);
    for (std::uint8_t& index : frame.pixels) {
        index = static_cast<std::uint8_t>(random() % 16);
    }
    frame.interlaced = c.interlaced;
    frame.transparentIndex = 3;
    layout.frames.push_back(frame);
    const QByteArray gif = WriteGif(layout);
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(data, static_cast<std::uint32_t>(gif.size()), header));
    LoadResult failure;
    const std::optional<ScaledStill> shrunk = ShrinkGifStill(
        data, static_cast<std::uint32_t>(gif.size()), header, [&c](QSize) { return c.cover; }, false, failure);
    // An engaged optional can still hold a null image, as the cancelled load below shows, so both
    // are checked before the image is used.
    ASSERT_TRUE(shrunk);
    ASSERT_FALSE(shrunk->image.isNull()) << failure.reason;
    EXPECT_EQ(shrunk->stored, c.screen);
    const int f = c.factor;
    // Rounded up, so the leftover pixels get an output pixel of their own: 23 x 17 at factor 4
    // becomes 6 x 5, the last column covering three pixels across and the last row one down.
    ASSERT_EQ(shrunk->image.size(), QSize((c.screen.width() + f - 1) / f, (c.screen.height() + f - 1) / f));

    // The screen in premultiplied pixels: the frame's colours, transparent elsewhere.
    const auto screenPixel = [&](int x, int y) -> QRgb {
        const QPoint at(x - c.frame.x(), y - c.frame.y());
        if (!QRect(QPoint(0, 0), c.frame.size()).contains(at)) {
            return 0;
        }
        const std::uint8_t index =
            frame.pixels[std::size_t(at.y()) * std::size_t(c.frame.width()) + std::size_t(at.x())];
        return index == 3 ? 0 : qPremultiply(layout.palette[index]);
    };
    int wrong = 0;
    for (int oy = 0; oy < shrunk->image.height(); ++oy) {
        for (int ox = 0; ox < shrunk->image.width(); ++ox) {
            std::uint32_t sum[4] = {};
            std::uint32_t count = 0;
            // Squares are clipped to the screen and count takes in only what is left. Parts of the
            // frame beyond the screen are never visited, while screen pixels outside the frame
            // count as transparent.
            for (int y = oy * f; y < std::min(oy * f + f, c.screen.height()); ++y) {
                for (int x = ox * f; x < std::min(ox * f + f, c.screen.width()); ++x) {
                    const QRgb p = screenPixel(x, y);
                    sum[0] += qBlue(p);
                    sum[1] += qGreen(p);
                    sum[2] += qRed(p);
                    sum[3] += qAlpha(p);
                    ++count;
                }
            }
            // Adding half the count rounds to nearest. With five opaque pixels out of 16 the alpha
            // sum is 1275, and (1275 + 8) / 16 gives 80, where plain division would give 79.
            const auto mean = [count](std::uint32_t s) { return int((s + count / 2) / count); };
            const QRgb expected = qRgba(mean(sum[2]), mean(sum[1]), mean(sum[0]), mean(sum[3]));
            // Read from the scan line because QImage::pixel would undo the premultiplication, and
            // the expected value is premultiplied.
            const QRgb actual = reinterpret_cast<const QRgb*>(shrunk->image.constScanLine(oy))[ox];
            wrong += actual != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, GifStillShrink, ::testing::ValuesIn(kShrinkCases),
                         [](const testing::TestParamInfo<ShrinkCase>& info) { return info.param.name; });

// The operation is cancelled before the shrink starts, so the result does not depend on timing. A
// cancelled load must give a null image and its own failure code, not a partly filled picture.
TEST(GifStillShrink, EndsOnTheLoadsCancel)
{
    GifLayout layout;
    layout.screenWidth = 64;
    layout.screenHeight = 64;
    layout.palette = DistinctPalette(4);
    layout.frames.push_back(SolidFrame(0, 0, 64, 64, 1));
    const QByteArray gif = WriteGif(layout);
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.constData());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(data, static_cast<std::uint32_t>(gif.size()), header));
    Operation cancelled;
    cancelled.Cancel();
    LoadResult failure;
    const std::optional<ScaledStill> shrunk = ShrinkGifStill(
        data, static_cast<std::uint32_t>(gif.size()), header, [](QSize) { return QSize(8, 8); }, false, failure,
        &cancelled);
    ASSERT_TRUE(shrunk);
    EXPECT_TRUE(shrunk->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Cancelled);
}

// Found by the load fuzzer: an interlaced frame wholly beside a 16 x 8
// screen, through the pixel source every output reads. It reads as the
// screen alone, transparent, and never hands on an empty run of pixels.
TEST(GifStillSource, InterlacedFrameBesideTheScreenReadsAsTheScreenAlone)
{
    const QByteArray gif =
        QByteArray::fromBase64("R0lGODlhEAAIAAAAACwAQAAAAQABAEcCAqMBACwAAAAAAQABAAACAkQBACECACwAAAAAAQABAAACAkQBADs=");
    PictureFiles files;
    // Shared by opening, making the source and reading, so that each assertion prints the reason
    // left by the step before it.
    LoadResult why;
    std::shared_ptr<const PictureFile> file =
        PictureFile::Open(QByteArray::fromStdString(files.Write(gif, "beside.gif")), &why);
    ASSERT_TRUE(file) << why.reason;
    const std::unique_ptr<PixelSource> source = OpenPixelSource(file, why);
    ASSERT_TRUE(source) << why.reason;
    // The size asked for is the screen's own, so each output pixel stands for one screen pixel and
    // no averaging can hide a stray opaque one.
    const ScaledStill still = ReadShrunk(*source, QSize(16, 8), nullptr, why);
    ASSERT_FALSE(still.image.isNull()) << why.reason;
    EXPECT_EQ(still.image.size(), QSize(16, 8));
    for (int y = 0; y < still.image.height(); ++y) {
        for (int x = 0; x < still.image.width(); ++x) {
            EXPECT_EQ(qAlpha(still.image.pixel(x, y)), 0) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace pixmetra::test
