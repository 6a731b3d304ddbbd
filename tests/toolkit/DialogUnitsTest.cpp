/*
 * Checks the conversion from dialog units to pixels with tables of cases. MulDiv, the rounding
 * multiply and divide, is tested first, including its failure value; then come the horizontal and
 * vertical conversions with their fixed factors 6 / 4 and 13 / 8, and last a whole rectangle.
 */
#include "app/toolkit/DialogUnits.h"

#include <gtest/gtest.h>

#include <climits>

namespace pixmetra::test {
namespace {

struct MulDivCase {
    int number, numerator, denominator, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

// 7 * 6 / 4 = 10.5 gives 11 and -7 gives -11, whichever operand carries the sign. A zero
// denominator or a result beyond int gives -1. INT_MAX * INT_MAX / INT_MAX must still work, so the
// product needs more than an int.
TEST_P(MulDivTest, RoundsHalfAwayFromZero)
{
    const MulDivCase& c = GetParam();
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivTest,
                         ::testing::Values(MulDivCase{0, 6, 4, 0}, MulDivCase{7, 6, 4, 11}, MulDivCase{5, 6, 4, 8},
                                           MulDivCase{3, 13, 8, 5}, MulDivCase{-7, 6, 4, -11},
                                           MulDivCase{7, -6, 4, -11}, MulDivCase{7, 6, -4, -11},
                                           MulDivCase{-7, -6, -4, -11}, MulDivCase{1, 1, 3, 0}, MulDivCase{2, 1, 3, 1},
                                           MulDivCase{5, 3, 0, -1}, MulDivCase{INT_MAX, INT_MAX, 1, -1},
                                           MulDivCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX}));

struct UnitCase {
    int units, pixelsX, pixelsY;
};

class DialogUnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(DialogUnitTest, UsesFixedBaseUnits)
{
    const UnitCase& c = GetParam();
    EXPECT_EQ(DialogUnitsToPixelsX(c.units), c.pixelsX);
    EXPECT_EQ(DialogUnitsToPixelsY(c.units), c.pixelsY);
}

// x * 6 / 4 and y * 13 / 8, halves rounded up.
INSTANTIATE_TEST_SUITE_P(Cases, DialogUnitTest,
                         ::testing::Values(UnitCase{0, 0, 0}, UnitCase{1, 2, 2}, UnitCase{2, 3, 3}, UnitCase{4, 6, 7},
                                           UnitCase{7, 11, 11}, UnitCase{8, 12, 13}, UnitCase{14, 21, 23},
                                           UnitCase{217, 326, 353}, UnitCase{268, 402, 436}, UnitCase{422, 633, 686},
                                           UnitCase{-4, -6, -7}));

TEST(DialogUnitsToPixels, ConvertsPositionAndExtentEachOnItsOwn)
{
    // Mapping the right edge (8 du -> 12 px) would leave a width of 1 px;
    // the extent alone rounds 1.5 px up to 2.
    const PixelRect rect = DialogUnitsToPixels(7, 7, 1, 1);
    EXPECT_EQ(rect.x, 11);
    EXPECT_EQ(rect.y, 11);
    EXPECT_EQ(rect.width, 2);
    // 1 * 13 / 8 = 1.625 rounds to 2. Subtracting mapped edges would also give 13 - 11 = 2, so
    // only the width tells the two ways apart.
    EXPECT_EQ(rect.height, 2);
}

}  // namespace
}  // namespace pixmetra::test
