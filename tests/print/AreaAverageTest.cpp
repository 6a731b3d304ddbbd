/*
 * Checks two pieces of picture handling by worked numbers: averaging rows of RGB down to a smaller
 * size, and mapping an orientation value to where stored pixels stand upright. The averaging tests
 * build small grey or flat pictures, push them through one helper row by row and compare the bytes
 * that come back. The turning tests need no pixels: they compare the turn's terms and the
 * rectangles that it maps back into the stored picture.
 */
#include "print/AreaAverage.h"

#include "print/PictureTurn.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixmetra::test {
namespace {

using Picture = std::vector<std::vector<std::uint8_t>>;  // rows of RGB

Picture Shrink(const Picture& in, int inWidth, int outWidth, int outHeight)
{
    AreaAverage average(inWidth, int(in.size()), outWidth, outHeight);
    Picture out(static_cast<std::size_t>(outHeight));
    int expectedRow = 0;
    for (const auto& row : in) {
        // The callback may run for some input rows and not for others, since an output row needs
        // several. Counting in it proves that rows come out in order from 0, without gaps or
        // repeats; the count after the loop proves that the last one came too.
        average.AddRow(row.data(), [&](int y, const std::uint8_t* pixels) {
            EXPECT_EQ(y, expectedRow++);
            out[std::size_t(y)].assign(pixels, pixels + outWidth * 3);
        });
    }
    EXPECT_EQ(expectedRow, outHeight);
    return out;
}

// One grey value per pixel, as RGB.
Picture Grey(const std::vector<std::vector<int>>& values)
{
    Picture p;
    for (const auto& row : values) {
        std::vector<std::uint8_t> bytes;
        for (int v : row)
            bytes.insert(bytes.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
        p.push_back(bytes);
    }
    return p;
}

TEST(AreaAverage, HalvingAveragesEachBlockOfFour)
{
    // The top left block gives (0 + 40 + 80 + 120) / 4 = 60, the bottom right one (0 + 0 + 0 + 4)
    // / 4 = 1. Index 3 is the red byte of the second pixel.
    const Picture out = Shrink(Grey({{0, 40, 200, 200}, {80, 120, 100, 100}, {10, 10, 0, 0}, {10, 10, 0, 4}}), 4, 2, 2);
    EXPECT_EQ(out[0][0], 60);
    EXPECT_EQ(out[0][3], 150);
    EXPECT_EQ(out[1][0], 10);
    EXPECT_EQ(out[1][3], 1);
}

TEST(AreaAverage, ThreeToTwoSharesTheMiddlePixel)
{
    // Output pixel 0 covers input 0 and half of input 1.
    const Picture out = Shrink(Grey({{0, 90, 180}, {0, 90, 180}, {0, 90, 180}}), 3, 2, 2);
    EXPECT_EQ(out[0][0], 30);   // (0 + 0.5 * 90) / 1.5
    EXPECT_EQ(out[0][3], 150);  // (0.5 * 90 + 180) / 1.5
    EXPECT_EQ(out[1][0], 30);
}

TEST(AreaAverage, KeepsAFlatColourAndTheChannelsApart)
{
    // 11 x 7 to 4 x 3 makes each output pixel cover 2.75 columns and 2.33 rows, so uneven weights
    // must still add up to exactly 200 and 10, without a rounding loss.
    Picture in(7);
    for (auto& row : in) {
        for (int x = 0; x < 11; ++x)
            row.insert(row.end(), {std::uint8_t(200), std::uint8_t(10), std::uint8_t(0)});
    }
    const Picture out = Shrink(in, 11, 4, 3);
    for (const auto& row : out) {
        for (std::size_t i = 0; i < row.size(); i += 3) {
            EXPECT_EQ(row[i], 200);
            EXPECT_EQ(row[i + 1], 10);
            EXPECT_EQ(row[i + 2], 0);
        }
    }
}

TEST(AreaAverage, SameSizeChangesNothing)
{
    const Picture in = Grey({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(Shrink(in, 3, 3, 2), in);
}

struct TurnCase {
    int orientation;
    int topLeftX, topLeftY;  // where the stored top-left corner stands upright (0 or 1)
    bool sides;
};

TEST(PictureTurn, StoredTopLeftCornerStandsWhereTheTagSays)
{
    for (const TurnCase& c :
         {TurnCase{1, 0, 0, false}, TurnCase{2, 1, 0, false}, TurnCase{3, 1, 1, false}, TurnCase{4, 0, 1, false},
          TurnCase{5, 0, 0, true}, TurnCase{6, 1, 0, true}, TurnCase{7, 1, 1, true}, TurnCase{8, 0, 1, true}}) {
        const PictureTurn t = TurnOfOrientation(c.orientation);
        EXPECT_EQ(t.tx, c.topLeftX) << c.orientation;
        EXPECT_EQ(t.ty, c.topLeftY) << c.orientation;
        // Orientations 5 to 8 swap width and height, which shows as a zero ax.
        EXPECT_EQ(t.ax == 0, c.sides) << c.orientation;
    }
}

TEST(PictureTurn, UprightStripComesFromTheRightStoredStrip)
{
    // Stored 400 x 300, orientation 6 (turned a quarter clockwise): upright
    // 300 x 400, and its left 30 columns are the stored picture's bottom rows.
    const PixelRect left = StoredRect(TurnOfOrientation(6), PixelRect{0, 0, 30, 400}, 400, 300);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.top, 270);
    EXPECT_EQ(left.width, 400);
    EXPECT_EQ(left.height, 30);
    const PixelRect whole = StoredRect(TurnOfOrientation(8), PixelRect{0, 0, 300, 400}, 400, 300);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.width, 400);
    EXPECT_EQ(whole.height, 300);
    // A half turn puts the stored bottom rows on top: 300 - 10 = 290.
    const PixelRect top = StoredRect(TurnOfOrientation(3), PixelRect{0, 0, 400, 10}, 400, 300);
    EXPECT_EQ(top.top, 290);
    EXPECT_EQ(top.height, 10);
}

}  // namespace
}  // namespace pixmetra::test
