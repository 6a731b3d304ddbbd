/*
 * Renders a single FrameShape on a small parent widget and reads back pixels to see which colour
 * was painted where. Palettes with one colour per role show where each colour comes from, and a
 * switch to a dark palette shows that colours follow at the next paint. The last tests cover
 * shapes without extent and the MoveControl function that places them.
 */
#include "app/toolkit/FrameShape.h"

#include "app/toolkit/ControlPlacement.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// One colour per role, so a pixel names the role that painted it; the roles
// a frame must not take get colours of their own too.
const QColor kBackground(0, 0, 255);  // Window
const QColor kText(250, 240, 10);     // WindowText
const QColor kBase(20, 200, 30);      // Base
// Set for no role in DistinctPalette, so a pixel in this white can only be the fixed paper colour.
const QColor kPaper(255, 255, 255);
const QColor kDark(140, 20, 20);     // Dark
const QColor kLight(200, 160, 230);  // Light

QPalette DistinctPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Base, kBase);
    palette.setColor(QPalette::Dark, kDark);
    palette.setColor(QPalette::Light, kLight);
    palette.setColor(QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Mid, QColor(7, 8, 9));
    palette.setColor(QPalette::Midlight, QColor(10, 11, 12));
    palette.setColor(QPalette::Shadow, QColor(13, 14, 15));
    return palette;
}

// A parent in the palette with one shape at (2, 2, 10, 8), rendered.
QImage Render(FrameShape::Fill fill, bool sunken, const QPalette& palette, int width = 10, int height = 8)
{
    // The parent fills its own background, so pixels outside the shape or in a hollow frame read
    // as the palette's window colour. It also owns the shape and deletes it on return.
    QWidget parent;
    parent.resize(20, 20);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* shape = new FrameShape(fill, sunken, &parent);
    // Placing goes through MoveControl because the extent tests pass negative sizes.
    MoveControl(*shape, 2, 2, width, height);
    return parent.grab().toImage();
}

QImage Render(FrameShape::Fill fill, bool sunken, int width = 10, int height = 8)
{
    return Render(fill, sunken, DistinctPalette(), width, height);
}

// A point in the parent's coordinates and the colour expected there.
struct PixelCase {
    const char* name;
    FrameShape::Fill fill;
    bool sunken;
    QPoint point;
    QColor colour;
};

class FrameShapePixels : public ::testing::TestWithParam<PixelCase> {};

// A plain frame colours its outermost pixels. A sunken one spends that ring on the shadow at the
// top and the highlight at the bottom, and its own edge moves in by one: at x 6 the black frame
// shows the shadow at y 2, its own colour at y 3 and the highlight at y 9.
TEST_P(FrameShapePixels, PaintsThePaletteRoleOfTheClassicStatic)
{
    const PixelCase& c = GetParam();
    EXPECT_EQ(Render(c.fill, c.sunken).pixelColor(c.point), c.colour) << c.name;
}

using F = FrameShape::Fill;

// Shape spans x 2..11, y 2..9.
INSTANTIATE_TEST_SUITE_P(Cases, FrameShapePixels,
                         ::testing::Values(PixelCase{"white inside", F::WhiteRect, false, {6, 5}, kPaper},
                                           PixelCase{"white corner", F::WhiteRect, false, {2, 2}, kPaper},
                                           PixelCase{"outside", F::WhiteRect, false, {12, 5}, kBackground},
                                           PixelCase{"black edge", F::BlackFrame, false, {2, 5}, kText},
                                           PixelCase{"black far edge", F::BlackFrame, false, {11, 9}, kText},
                                           PixelCase{"black hollow", F::BlackFrame, false, {6, 5}, kBackground},
                                           PixelCase{"grey edge", F::GrayFrame, false, {6, 2}, kDark},
                                           PixelCase{"sunken top", F::BlackFrame, true, {6, 2}, kDark},
                                           PixelCase{"sunken bottom", F::BlackFrame, true, {6, 9}, kLight},
                                           PixelCase{"frame inside edge", F::BlackFrame, true, {6, 3}, kText},
                                           PixelCase{"grey inside edge", F::GrayFrame, true, {10, 5}, kDark},
                                           PixelCase{"sunken hollow", F::GrayFrame, true, {6, 5}, kBackground}));

// With a height of 2 the shadow row and the highlight row use up the shape, so its own black never
// appears, and y 4 is already background.
TEST(FrameShape, TwoPixelSunkenLineIsEtched)
{
    const QImage image = Render(F::BlackFrame, true, 10, 2);
    EXPECT_EQ(image.pixelColor(6, 2), kDark);
    EXPECT_EQ(image.pixelColor(6, 3), kLight);
    EXPECT_EQ(image.pixelColor(6, 4), kBackground);
}

// The grey frame and the shadow share the Dark role. The paper is the exception that ignores the
// palette: Base is green here, yet the rectangle stays white.
TEST(FrameColours, TakesEachFromItsPaletteRole)
{
    const FrameColours colours = FrameColoursOf(DistinctPalette());
    EXPECT_EQ(colours.blackFrame, kText);
    EXPECT_EQ(colours.grayFrame, kDark);
    EXPECT_EQ(colours.whiteRect, kPaper) << "paper is white in any palette";
    EXPECT_EQ(colours.shadow, kDark);
    EXPECT_EQ(colours.highlight, kLight);
    EXPECT_EQ(FrameShape::FillColour(F::WhiteRect, colours), kPaper);
    EXPECT_EQ(FrameShape::FillColour(F::BlackFrame, colours), kText);
    EXPECT_EQ(FrameShape::FillColour(F::GrayFrame, colours), kDark);
}

// A dark desktop's palette: light text on dark grey, black inputs.
QPalette DarkPalette()
{
    // Qt works out the remaining roles from this single colour.
    return QPalette(QColor(53, 53, 53));
}

// The colour is a pointer to a member of FrameColours, so the same spot can be looked up in the
// light set, the dark set or the shape's own.
struct ShapeSpot {
    const char* name;
    FrameShape::Fill fill;
    bool sunken;
    QPoint point;
    QColor FrameColours::*colour;
};

// No white rectangle is listed: its colour is the same in both palettes and could not show a
// switch.
const ShapeSpot kSpots[] = {
    {"black edge", F::BlackFrame, false, {2, 5}, &FrameColours::blackFrame},
    {"grey edge", F::GrayFrame, false, {6, 9}, &FrameColours::grayFrame},
    {"sunken top", F::BlackFrame, true, {6, 2}, &FrameColours::shadow},
    {"sunken bottom", F::GrayFrame, true, {6, 9}, &FrameColours::highlight},
};

// The same shape before and after its parent switches from the light to a
// dark palette: every spot takes the colour of the palette in force.
TEST(FrameShape, SwitchesToADarkPalette)
{
    const FrameColours light = FrameColoursOf(QPalette());
    const FrameColours dark = FrameColoursOf(DarkPalette());
    for (const ShapeSpot& spot : kSpots) {
        // If both palettes gave the same colour here, the comparisons after the switch would prove
        // nothing, so the test stops.
        ASSERT_NE((light.*spot.colour).rgb(), (dark.*spot.colour).rgb())
            << spot.name << ": the palettes must tell apart";
        QWidget parent;
        parent.resize(20, 20);
        parent.setAutoFillBackground(true);
        auto* shape = new FrameShape(spot.fill, spot.sunken, &parent);
        MoveControl(*shape, 2, 2, 10, 8);
        // The first grab paints the shape under the old palette; without it, a colour remembered
        // from that painting would go unnoticed below.
        EXPECT_EQ(parent.grab().toImage().pixel(spot.point), (FrameColoursOf(shape->palette()).*spot.colour).rgb())
            << spot.name;
        // Set on the parent only; the shape has to pick it up through inheritance.
        parent.setPalette(DarkPalette());
        const QRgb painted = parent.grab().toImage().pixel(spot.point);
        EXPECT_EQ(painted, (dark.*spot.colour).rgb()) << spot.name;
        EXPECT_NE(painted, (light.*spot.colour).rgb()) << spot.name;
    }
}

TEST(FrameShape, PaperStaysWhiteOnADarkPalette)
{
    const QImage image = Render(F::WhiteRect, true, DarkPalette());
    EXPECT_EQ(QColor(image.pixel(6, 5)), kPaper);
    EXPECT_EQ(image.pixel(6, 2), FrameColoursOf(DarkPalette()).shadow.rgb()) << "its sunken edge follows the palette";
}

// Sizes of which at least one side is zero or negative.
struct ExtentCase {
    int width, height;
};

class EmptyExtent : public ::testing::TestWithParam<ExtentCase> {};

// Uses the white rectangle because it fills its whole area, so even one stray pixel would stand
// out from the blue background. The entire picture is searched, as a negative size might paint to
// the left of or above the position.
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

// Only the extent is raised to zero; the position stays as given. The second call shows that a
// usual size passes unchanged and that a child once collapsed can be enlarged again.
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
