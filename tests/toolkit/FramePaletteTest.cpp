// The frames, separator lines and group frames of the main dialog follow
// the palette: on a dark one nothing is painted in the light one's colours.
#include "app/toolkit/FrameShape.h"
#include "app/toolkit/GroupFrame.h"
#include "tests/toolkit/BuiltMainDialog.h"

#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>

namespace pixmetra::test {
namespace {

// The area is clipped to the image first, so no pixel outside it is read; an empty overlap gives
// an empty set. QRect's bottom() and right() are the last pixels inside, hence the <= in both
// loops.
std::set<QRgb> ColoursIn(const QImage& image, const QRect& area)
{
    std::set<QRgb> colours;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

// QColor::rgb() gives an opaque value, which makes the results comparable with the pixels of a
// grabbed image.
std::set<QRgb> Rgb(std::initializer_list<QColor> colours)
{
    std::set<QRgb> out;
    for (const QColor& colour : colours) {
        out.insert(colour.rgb());
    }
    return out;
}

// A palette is kept as the function that makes it, called only when the fixture of a running test
// is built.
struct PaletteCase {
    const char* name;
    QPalette (*make)();
};

// Builds the main dialog under the palette of the case and keeps one picture of its client area,
// which the tests then search control by control.
class MainDialogFrames : public ::testing::TestWithParam<PaletteCase> {
protected:
    MainDialogFrames()
    {
        // Must come before the grab: the controls inherit the palette from the dialog, and the
        // picture is not taken again.
        m_main.dialog->setPalette(GetParam().make());
        m_image = m_main.built.client->grab().toImage();
    }

    // The control's rectangle in client coordinates, the ones m_image uses, even if the control
    // lies inside another widget.
    QRect Area(const QWidget& control) const
    {
        return QRect(control.mapTo(m_main.built.client, QPoint(0, 0)), control.size());
    }

    BuiltMainDialog m_main;
    QImage m_image;
};

TEST_P(MainDialogFrames, ShapesPaintOnlyTheirPaletteColours)
{
    int shapes = 0;
    for (QWidget* control : m_main.built.controls) {
        const auto* shape = qobject_cast<FrameShape*>(control);
        // A shape without any extent paints nothing, so the check for its edge colour below could
        // not hold.
        if (!shape || shape->width() < 1 || shape->height() < 1) {
            continue;
        }
        ++shapes;
        const FrameColours colours = FrameColoursOf(shape->palette());
        const QColor own = FrameShape::FillColour(shape->fill(), colours);
        // The window colour is allowed because a frame is hollow and lets the background show
        // through.
        std::set<QRgb> allowed = Rgb({own, shape->palette().color(QPalette::Window)});
        if (shape->sunken()) {
            allowed.insert(colours.shadow.rgb());
            allowed.insert(colours.highlight.rgb());
        }
        const std::set<QRgb> painted = ColoursIn(m_image, Area(*shape));
        for (QRgb colour : painted) {
            EXPECT_TRUE(allowed.count(colour))
                << GetParam().name << ": " << shape->objectName().toStdString() << " at " << shape->x() << ","
                << shape->y() << " paints " << QColor(colour).name().toStdString();
        }
        // A sunken line two pixels high is all edge and has no room for its own colour, so sunken
        // shapes are checked for the highlight instead.
        const QColor edge = shape->sunken() ? colours.highlight : own;
        EXPECT_TRUE(painted.count(edge.rgb())) << shape->objectName().toStdString();
    }
    // Guards against a loop that finds no shapes and so passes without checking anything.
    EXPECT_EQ(shapes, 6) << "the two separators and the four preview shapes";
}

// An etched frame is a shadow line with a highlight line one pixel further in at the left, and one
// pixel further out at the bottom right.
TEST_P(MainDialogFrames, GroupFramesAreEtchedInTheirPaletteColours)
{
    int groups = 0;
    for (QWidget* control : m_main.built.controls) {
        const auto* group = qobject_cast<GroupFrame*>(control);
        if (!group) {
            continue;
        }
        ++groups;
        const FrameColours colours = FrameColoursOf(group->palette());
        const QRect area = Area(*group);
        // The left edge below the title: the shadow column, then the highlight one.
        const int top = area.top() + QFontMetrics(group->font()).height() + 2;
        // Stops short of the bottom corner, where the two lines cross and a column would hold both
        // colours.
        const int bottom = area.bottom() - 2;
        // Comparing whole sets demands that the one-pixel column has this colour throughout, not
        // just somewhere.
        EXPECT_EQ(ColoursIn(m_image, QRect(area.left(), top, 1, bottom - top)), Rgb({colours.shadow}))
            << GetParam().name << ": " << group->title().toStdString();
        EXPECT_EQ(ColoursIn(m_image, QRect(area.left() + 1, top, 1, bottom - top)), Rgb({colours.highlight}))
            << GetParam().name << ": " << group->title().toStdString();
        EXPECT_EQ(m_image.pixel(area.right(), area.bottom()), colours.highlight.rgb());
        EXPECT_EQ(m_image.pixel(area.right() - 1, area.bottom() - 1), colours.shadow.rgb());
    }
    EXPECT_EQ(groups, 4);
}

QPalette LightPalette()
{
    // A default palette takes the application's colours, so the light case relies on these being
    // light.
    return QPalette();
}

// What a dark desktop hands the program: light text on dark grey.
QPalette DarkPalette()
{
    // Qt derives the other roles from this one colour; only the input background is then set
    // apart.
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    return palette;
}

// The palette's name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Palettes, MainDialogFrames,
                         ::testing::Values(PaletteCase{"light", LightPalette}, PaletteCase{"dark", DarkPalette}),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

// The dark palette's frames are not the light one's: a fixed colour fails.
TEST(FrameColours, DarkAndLightPalettesDiffer)
{
    const FrameColours light = FrameColoursOf(LightPalette());
    const FrameColours dark = FrameColoursOf(DarkPalette());
    EXPECT_NE(light.blackFrame.rgb(), dark.blackFrame.rgb());
    EXPECT_EQ(light.whiteRect.rgb(), dark.whiteRect.rgb()) << "the paper stays white";
    EXPECT_NE(light.shadow.rgb(), dark.shadow.rgb());
    EXPECT_NE(light.highlight.rgb(), dark.highlight.rgb());
    // Lightness runs from 0 to 255, so this bars a highlight near white while leaving room for a
    // mid grey.
    EXPECT_LT(dark.highlight.lightness(), 160) << "no glaring white on a dark palette";
}

}  // namespace
}  // namespace pixmetra::test
