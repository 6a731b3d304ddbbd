#include "app/toolkit/FrameShape.h"

#include "app/toolkit/ControlPlacement.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

const QColor kBackground(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);

// A blue parent with one shape at (2, 2, 10, 8), rendered.
QImage Render(FrameShape::Fill fill, bool sunken, int width = 10, int height = 8)
{
    QWidget parent;
    parent.resize(20, 20);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, kBackground);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* shape = new FrameShape(fill, sunken, &parent);
    MoveControl(*shape, 2, 2, width, height);
    return parent.grab().toImage();
}

struct PixelCase {
    const char* name;
    FrameShape::Fill fill;
    bool sunken;
    QPoint point;
    QColor colour;
};

class FrameShapePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(FrameShapePixels, PaintsLikeTheClassicStatics)
{
    const PixelCase& c = GetParam();
    EXPECT_EQ(Render(c.fill, c.sunken).pixelColor(c.point), c.colour) << c.name;
}

using F = FrameShape::Fill;

// Shape spans x 2..11, y 2..9.
INSTANTIATE_TEST_SUITE_P(Cases, FrameShapePixels,
                         ::testing::Values(PixelCase{"white inside", F::WhiteRect, false, {6, 5}, kWhite},
                                           PixelCase{"white corner", F::WhiteRect, false, {2, 2}, kWhite},
                                           PixelCase{"outside", F::WhiteRect, false, {12, 5}, kBackground},
                                           PixelCase{"black edge", F::BlackFrame, false, {2, 5}, kBlack},
                                           PixelCase{"black far edge", F::BlackFrame, false, {11, 9}, kBlack},
                                           PixelCase{"black hollow", F::BlackFrame, false, {6, 5}, kBackground},
                                           PixelCase{"grey edge", F::GrayFrame, false, {6, 2}, kGrey},
                                           PixelCase{"sunken top", F::BlackFrame, true, {6, 2}, kGrey},
                                           PixelCase{"sunken bottom", F::BlackFrame, true, {6, 9}, kWhite},
                                           PixelCase{"frame inside edge", F::BlackFrame, true, {6, 3}, kBlack},
                                           PixelCase{"grey inside edge", F::GrayFrame, true, {10, 5}, kGrey},
                                           PixelCase{"sunken hollow", F::GrayFrame, true, {6, 5}, kBackground}));

TEST(FrameShape, TwoPixelSunkenLineIsEtched)
{
    const QImage image = Render(F::BlackFrame, true, 10, 2);
    EXPECT_EQ(image.pixelColor(6, 2), kGrey);
    EXPECT_EQ(image.pixelColor(6, 3), kWhite);
    EXPECT_EQ(image.pixelColor(6, 4), kBackground);
}

struct ExtentCase {
    int width, height;
};

class EmptyExtent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(EmptyExtent, ShowsNothing)
{
    const ExtentCase& c = GetParam();
    const QImage image = Render(F::WhiteRect, false, c.width, c.height);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixelColor(x, y), kBackground) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyExtent,
                         ::testing::Values(ExtentCase{0, 0}, ExtentCase{0, 8}, ExtentCase{10, 0}, ExtentCase{-54, -60},
                                           ExtentCase{-1, 8}, ExtentCase{10, -1}));

TEST(MoveControl, NegativeExtentCountsAsZero)
{
    QWidget parent;
    QWidget child(&parent);
    MoveControl(child, 54, 60, -54, -60);
    EXPECT_EQ(child.geometry(), QRect(54, 60, 0, 0));
    MoveControl(child, 29, 34, 350, 300);
    EXPECT_EQ(child.geometry(), QRect(29, 34, 350, 300));
}

}  // namespace
}  // namespace pixmetra::test
