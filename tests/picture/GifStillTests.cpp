// One-frame GIFs as still pictures: the frame is drawn at its place on the
// logical screen scaled to the drawn size, the rest of the screen shows the
// canvas fill, and only the frame's own pixels are kept.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kFill = qRgb(10, 120, 10);

GifLayout Screen(int width, int height)
{
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.palette = {kRed, qRgb(0, 255, 0), kBlue, qRgb(0, 0, 0)};
    return layout;
}

class GifStill : public ::testing::Test {
protected:
    GifStill()
    {
        QPalette palette = m_picture.palette();
        palette.setColor(QPalette::Window, QColor(kFill));
        m_picture.setPalette(palette);
    }
    std::string Write(const GifLayout& layout, const QString& name = "still.gif")
    {
        return m_files.Write(WriteGif(layout), name);
    }

    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

// Every pixel of the canvas: the frame's colour inside where the frame lands,
// the canvas fill everywhere else.
void ExpectFrameAt(const QImage& canvas, const QRect& frame, QRgb colour)
{
    int wrong = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb expected = frame.contains(x, y) ? colour : kFill;
            if (canvas.pixel(x, y) != expected) {
                first = wrong++ == 0 ? QPoint(x, y) : first;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first.x() << ", " << first.y();
}

struct FrameOnScreen {
    const char* name;
    QSize screen;
    QRect frame;    // as the file declares it
    QSize display;  // empty: Draw at the natural size
    QRect expected;
};

const FrameOnScreen kPlaces[] = {
    {"natural_size", {120, 80}, {30, 20, 40, 20}, {}, {30, 20, 40, 20}},
    {"half", {120, 80}, {30, 20, 40, 20}, {60, 40}, {15, 10, 20, 10}},
    {"double", {120, 80}, {30, 20, 40, 20}, {240, 160}, {60, 40, 80, 40}},
    // 22.5 and 52.5 across: each edge rounds on its own.
    {"uneven_scale", {120, 80}, {30, 20, 40, 20}, {90, 40}, {23, 10, 30, 10}},
    {"frame_at_the_corner", {50, 40}, {0, 0, 10, 8}, {25, 20}, {0, 0, 5, 4}},
    // Only the part on the logical screen shows.
    {"frame_past_the_screen_edge", {40, 30}, {30, 20, 20, 20}, {80, 60}, {60, 40, 20, 20}},
    {"frame_covers_the_screen", {16, 12}, {0, 0, 16, 12}, {32, 24}, {0, 0, 32, 24}},
};

void PrintTo(const FrameOnScreen& c, std::ostream* os)
{
    *os << c.name;
}

class GifStillPlace : public GifStill, public ::testing::WithParamInterface<FrameOnScreen> {};

TEST_P(GifStillPlace, DrawsTheFrameAtItsScaledPlace)
{
    const FrameOnScreen& c = GetParam();
    GifLayout layout = Screen(c.screen.width(), c.screen.height());
    layout.frames.push_back(SolidFrame(c.frame.left(), c.frame.top(), c.frame.width(), c.frame.height(), 2));
    const std::string path = Write(layout);
    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_EQ(m_picture.GetSize().cx, c.screen.width());
    EXPECT_EQ(m_picture.GetSize().cy, c.screen.height());
    EXPECT_FALSE(m_picture.IsAnimation());
    if (c.display.isEmpty()) {
        ASSERT_EQ(m_picture.Draw(), 1);
    } else {
        ASSERT_EQ(m_picture.LoadScaled(path, c.display.width(), c.display.height()), 1);
        EXPECT_EQ(m_picture.GetSize().cx, c.screen.width()) << "the natural size stays the logical screen";
        ASSERT_EQ(m_picture.DrawScaled(c.display.width(), c.display.height()), 1);
    }
    const QImage canvas = m_picture.CanvasImage();
    ASSERT_EQ(canvas.size(), c.display.isEmpty() ? c.screen : c.display);
    ExpectFrameAt(canvas, c.expected, kBlue);
    EXPECT_EQ(m_picture.grab().toImage().convertToFormat(QImage::Format_RGB32), canvas) << "the paint shows the canvas";
}

INSTANTIATE_TEST_SUITE_P(Places, GifStillPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GifStill, TransparentPixelsShowTheCanvasFill)
{
    GifLayout layout = Screen(16, 12);
    GifFrameLayout frame;
    frame.left = 4;
    frame.top = 4;
    frame.width = 8;
    frame.height = 4;
    frame.transparentIndex = 3;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            frame.pixels.push_back(x < 4 ? 0 : 3);
        }
    }
    layout.frames.push_back(frame);
    ASSERT_EQ(m_picture.Load(Write(layout)), 1);
    ASSERT_EQ(m_picture.Draw(), 1);
    ExpectFrameAt(m_picture.CanvasImage(), QRect(4, 4, 4, 4), kRed);
}

// A frame lying wholly off the logical screen leaves the screen empty.
TEST_F(GifStill, FrameOffTheScreenShowsOnlyTheFill)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(SolidFrame(30, 0, 8, 8, 2));
    ASSERT_EQ(m_picture.Load(Write(layout)), 1);
    ASSERT_EQ(m_picture.Draw(), 1);
    ExpectFrameAt(m_picture.CanvasImage(), QRect(), kBlue);
}

// The "Bild wählen" order and two "Berechnen" at other sizes: the GIF is
// decoded once, and the still keeps the frame's pixels, not the screen's.
TEST_F(GifStill, ChoosingThenCalculatingDecodesOnce)
{
    GifLayout layout = Screen(120, 80);
    layout.frames.push_back(SolidFrame(30, 20, 40, 20, 2));
    const std::string path = Write(layout);
    ASSERT_EQ(m_picture.Load(path), 1);
    const std::shared_ptr<const DecodedPicture> decoded = m_picture.StillPicture();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Size(), QSize(120, 80));
    EXPECT_EQ(decoded->Image().size(), QSize(40, 20));
    EXPECT_EQ(decoded->ImageRect(), QRect(30, 20, 40, 20));

    const struct {
        QSize size;
        QRect frame;
    } draws[] = {{{60, 40}, {15, 10, 20, 10}}, {{60, 40}, {15, 10, 20, 10}}, {{90, 60}, {23, 15, 30, 15}}};
    for (const auto& draw : draws) {
        const QSize size = draw.size;
        ASSERT_EQ(m_picture.LoadScaled(path, size.width(), size.height()), 1);
        EXPECT_EQ(m_picture.StillPicture(), decoded) << "decoded again for " << size.width() << "x" << size.height();
        ASSERT_EQ(m_picture.DrawScaled(size.width(), size.height()), 1);
        ExpectFrameAt(m_picture.CanvasImage(), draw.frame, kBlue);
    }

    // Another file is decoded afresh.
    ASSERT_EQ(m_picture.LoadScaled(Write(layout, "other.gif"), 60, 40), 1);
    EXPECT_NE(m_picture.StillPicture(), decoded);
}

// A few bytes that claim an 8192 x 8192 screen with one pixel on it: the load
// path of "Bild wählen" and a "Berechnen" stays within a few MiB, where
// a decode of the whole screen takes 256 MiB.
TEST_F(GifStill, HugeScreenWithOnePixelLoadsInAFewMiB)
{
    GifLayout warm = Screen(40, 40);
    warm.frames.push_back(SolidFrame(10, 10, 4, 4, 2));
    const std::string warmPath = Write(warm, "warm.gif");
    ASSERT_EQ(m_picture.LoadScaled(warmPath, 350, 300), 1);  // Qt's painting set up first
    ASSERT_EQ(m_picture.DrawScaled(350, 300), 1);
    m_picture.Unload();

    GifLayout layout = Screen(8192, 8192);
    layout.frames.push_back(SolidFrame(4096, 4096, 1, 1, 2));
    const std::string path = Write(layout, "huge.gif");
    ResetPeakMemory();
    const long base = ResidentKiB();
    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 8192);
    EXPECT_EQ(m_picture.GetSize().cy, 8192);
    ASSERT_EQ(m_picture.LoadScaled(path, 300, 300), 1);
    ASSERT_EQ(m_picture.DrawScaled(300, 300), 1);
    ASSERT_EQ(m_picture.LoadScaled(path, 225, 225), 1);
    ASSERT_EQ(m_picture.DrawScaled(225, 225), 1);
    const long growthKiB = PeakResidentKiB() - base;
    EXPECT_LT(growthKiB, 8 * 1024) << "peak growth " << growthKiB << " KiB";
    EXPECT_EQ(m_picture.StillPicture()->Image().size(), QSize(1, 1));
    ExpectFrameAt(m_picture.CanvasImage(), QRect(), kBlue);  // one pixel of 8192 blends away
}

}  // namespace
}  // namespace pixmetra::test
