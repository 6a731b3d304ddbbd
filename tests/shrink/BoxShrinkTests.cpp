// Whole-factor shrinking: the means of the squares, partial squares at the
// right and bottom edges, rows bottom up, and pixels in any order.
#include "picture/shrink/BoxShrink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pixmetra {
namespace {

// Pixel (x, y) of a test picture: four channels that tell the place apart.
std::vector<std::uint8_t> Pixel(int x, int y)
{
    // The values tell places apart only while they fit a byte: the widest case reaches x = 19,
    // giving 190, but x = 26 would wrap to 4.
    return {std::uint8_t(x * 10), std::uint8_t(y * 10), std::uint8_t(x + y), 255};
}

std::vector<std::uint8_t> Row(int width, int y)
{
    std::vector<std::uint8_t> row;
    for (int x = 0; x < width; ++x) {
        const auto p = Pixel(x, y);
        row.insert(row.end(), p.begin(), p.end());
    }
    return row;
}

// The mean of the square of input pixels that output pixel (ox, oy) covers.
std::vector<int> ExpectedMean(int width, int height, int factor, int ox, int oy)
{
    int sums[4] = {};
    int count = 0;
    // std::min clips the square at the right and bottom edges, so count holds just the pixels that
    // exist. In a 7 x 5 picture with factor 3, output pixel (2, 1) covers x = 6 and y = 3 to 4:
    // two pixels, not nine.
    for (int y = oy * factor; y < std::min(height, (oy + 1) * factor); ++y) {
        for (int x = ox * factor; x < std::min(width, (ox + 1) * factor); ++x) {
            const auto p = Pixel(x, y);
            for (int c = 0; c < 4; ++c)
                sums[c] += p[c];
            ++count;
        }
    }
    // Adding half the count rounds to the nearest value, halves upward. For those two pixels the
    // third channel sums to 9 + 10 = 19, and (19 + 1) / 2 gives 10.
    return {(sums[0] + count / 2) / count, (sums[1] + count / 2) / count, (sums[2] + count / 2) / count,
            (sums[3] + count / 2) / count};
}

using Output = std::vector<std::vector<std::uint8_t>>;

void ExpectMeans(const Output& out, int width, int height, int factor)
{
    // Rounded up, so that a partial square still gets its output pixel: 7 columns with factor 3
    // give (7 + 2) / 3 = 3.
    const int outWidth = (width + factor - 1) / factor;
    const int outHeight = (height + factor - 1) / factor;
    ASSERT_EQ(int(out.size()), outHeight);
    for (int oy = 0; oy < outHeight; ++oy) {
        ASSERT_EQ(int(out[oy].size()), outWidth * 4) << "row " << oy << " was never delivered";
        for (int ox = 0; ox < outWidth; ++ox) {
            const auto want = ExpectedMean(width, height, factor, ox, oy);
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(out[oy][ox * 4 + c], want[c]) << "pixel " << ox << "," << oy << " channel " << c;
            }
        }
    }
}

struct ShrinkCase {
    const char* name;
    int width, height, factor;
};

class Shrinks : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(Shrinks, RowsTopDownBottomUpAndScattered)
{
    const ShrinkCase& c = GetParam();
    const auto collect = [](Output& out) {
        // The callback is told no row length, so the copy takes it from the capacity that fresh()
        // reserved. A row without that reservation would receive nothing.
        return [&out](int y, const std::uint8_t* pixels) { out[y].assign(pixels, pixels + out[y].capacity()); };
    };
    const int outWidth = (c.width + c.factor - 1) / c.factor;
    const int outHeight = (c.height + c.factor - 1) / c.factor;
    // Rows start with room but no elements, which lets ExpectMeans tell a row that never arrived
    // from a delivered one.
    const auto fresh = [&] {
        Output out(outHeight);
        for (auto& row : out)
            row.reserve(std::size_t(outWidth) * 4);
        return out;
    };
    {
        BoxShrink shrink(c.width, c.height, c.factor);
        Output out = fresh();
        for (int y = 0; y < c.height; ++y)
            shrink.AddRow(y, Row(c.width, y).data(), collect(out));
        shrink.Finish(collect(out));
        SCOPED_TRACE("top down");
        ExpectMeans(out, c.width, c.height, c.factor);
    }
    {
        BoxShrink shrink(c.width, c.height, c.factor);
        Output out = fresh();
        // The partial square now comes first: with 5 rows and factor 3, rows 4 and 3 fill output
        // row 1 before rows 2 to 0 fill output row 0.
        for (int y = c.height - 1; y >= 0; --y)
            shrink.AddRow(y, Row(c.width, y).data(), collect(out));
        shrink.Finish(collect(out));
        SCOPED_TRACE("bottom up, as a BMP stores its rows");
        ExpectMeans(out, c.width, c.height, c.factor);
    }
    {
        // Odd columns first, then even ones, each row in two halves.
        BoxShrink shrink(c.width, c.height, c.factor, true);
        Output out = fresh();
        for (int start = 1; start >= 0; --start) {
            for (int y = c.height - 1; y >= 0; --y) {
                std::vector<std::uint8_t> pixels;
                for (int x = start; x < c.width; x += 2) {
                    const auto p = Pixel(x, y);
                    pixels.insert(pixels.end(), p.begin(), p.end());
                }
                // The last two arguments are the pixel count and the step in x. Width 7 sends x =
                // 1, 3, 5 in the first pass and 0, 2, 4, 6 in the second. No callback is passed
                // here, so the output arrives through Finish.
                shrink.AddPixels(start, y, pixels.data(), int(pixels.size() / 4), 2);
            }
        }
        shrink.Finish(collect(out));
        SCOPED_TRACE("scattered");
        ExpectMeans(out, c.width, c.height, c.factor);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Shrinks,
                         ::testing::Values(ShrinkCase{"Unchanged", 5, 3, 1}, ShrinkCase{"Halved", 8, 6, 2},
                                           ShrinkCase{"PartialEdges", 7, 5, 3},
                                           ShrinkCase{"FactorOverTheSize", 3, 2, 4}, ShrinkCase{"OneRow", 20, 1, 5}),
                         [](const testing::TestParamInfo<ShrinkCase>& info) { return info.param.name; });

TEST(BoxShrinkFactor, IsTheLargestThatStillCovers)
{
    // 9000 / 338 and 8000 / 300 both round down to 26; factor 27 would leave 334 columns where 338
    // are wanted.
    EXPECT_EQ(BoxShrink::FactorFor(9000, 8000, 338, 300), 26);  // 9000 / 26 = 347 columns
    EXPECT_EQ(BoxShrink::FactorFor(9000, 8000, 9000, 8000), 1);
    EXPECT_EQ(BoxShrink::FactorFor(100, 100, 400, 400), 1) << "never enlarges";
    // The height allows 100 / 2 = 50, the width 30000 / 350 = 85, and the smaller must win.
    EXPECT_EQ(BoxShrink::FactorFor(30000, 100, 350, 2), 50) << "the tighter axis decides";
    EXPECT_EQ(BoxShrink::FactorFor(1 << 20, 1 << 20, 1, 1), BoxShrink::kMaxFactor) << "the sums must not overflow";
}

// The largest factor over the brightest pixels: the 32-bit sums hold.
TEST(BoxShrinkFactor, TheLargestSquareOfWhiteStaysWhite)
{
    // Picture and square have the same side, so a single output pixel takes in the whole input and
    // each channel sums to 255 * side * side.
    const int side = BoxShrink::kMaxFactor;
    BoxShrink shrink(side, side, side);
    const std::vector<std::uint8_t> white(std::size_t(side) * 4, 255);
    std::vector<std::uint8_t> got;
    const auto keep = [&got](int, const std::uint8_t* p) { got.assign(p, p + 4); };
    for (int y = 0; y < side; ++y)
        shrink.AddRow(y, white.data(), keep);
    shrink.Finish(keep);
    EXPECT_EQ(got, white.size() >= 4 ? std::vector<std::uint8_t>(4, 255) : got);
}

}  // namespace
}  // namespace pixmetra
