// The start animation played frame by frame through the picture control:
// its desk is the control's own background, so it stands on the desktop's
// colours, light or dark.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/SteppedStopEvent.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace pixmetra::test {
namespace {

constexpr int kCycles = 2;

class StartAnimation : public ::testing::Test {
protected:
    StartAnimation() : m_event(std::make_shared<SteppedStopEvent>()) { m_picture.SetStopEvent(m_event); }

    void LoadAndPlay()
    {
        ASSERT_EQ(m_picture.Load(PIXMETRA_ANIMATION_SOURCE), 1);
        ASSERT_TRUE(m_picture.IsAnimation());
        m_picture.Draw();
        ASSERT_TRUE(m_picture.IsPlaying());
    }

    // The canvas while each frame is shown, for the given number of cycles.
    std::vector<QImage> Steps(int cycles)
    {
        std::vector<QImage> steps;
        const std::size_t count = m_picture.Frames().size() * static_cast<std::size_t>(cycles);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                m_event->Step();
            }
            EXPECT_TRUE(m_event->AwaitWaits(i + 1));
            steps.push_back(m_picture.CanvasImage());
        }
        return steps;
    }

    CAnimatedPicture m_picture;
    std::shared_ptr<SteppedStopEvent> m_event;
};

// Fill colours that the animation's own palette does not hold.
const QColor kCanvasFill(255, 0, 255);
const QColor kDisposalFill(0, 255, 255);
// The colour the desk has in the file: drawn, it would stand as a light box
// on a dark desktop.
const QRgb kFileDesk = qRgb(239, 239, 239);
// A point of the sheet below the figures, paper white from the first frame on.
const QPoint kOnTheSheet(75, 140);

// The desk is transparent: where it lies the control's own fill shows, and
// nowhere else; the sheet and what lies on it are always drawn.
TEST_F(StartAnimation, StandsOnTheControlsBackground)
{
    QPalette palette = m_picture.palette();
    palette.setColor(QPalette::Window, kCanvasFill);
    palette.setColor(QPalette::Button, kDisposalFill);
    m_picture.setPalette(palette);
    LoadAndPlay();
    const std::vector<QImage> steps = Steps(kCycles);
    const std::size_t frames = m_picture.Frames().size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("cycle " + std::to_string(i / frames) + ", frame " + std::to_string(i % frames));
        const QImage& canvas = steps[i];
        ASSERT_EQ(canvas.size(), QSize(240, 180));
        for (const QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 179), QPoint(239, 179)}) {
            const QRgb pixel = canvas.pixel(corner);
            EXPECT_TRUE(pixel == kCanvasFill.rgb() || pixel == kDisposalFill.rgb()) << corner.x() << "," << corner.y();
        }
        EXPECT_EQ(canvas.pixel(kOnTheSheet), qRgb(255, 255, 255));
        int drawnDesk = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x)
                drawnDesk += canvas.pixel(x, y) == kFileDesk;
        }
        EXPECT_EQ(drawnDesk, 0);
    }
}

// On the palette the program starts with, the colour the control clears to
// is the animation's own desk, so even a clear between frames is unseen.
TEST_F(StartAnimation, DeskIsTheDefaultBackground)
{
    LoadAndPlay();
    const QImage canvas = Steps(1).front();
    EXPECT_EQ(canvas.pixel(0, 0), m_picture.BackgroundColor());
    EXPECT_EQ(canvas.pixel(239, 179), m_picture.BackgroundColor());
    EXPECT_EQ(canvas.pixel(0, 0), m_picture.CanvasFill().rgb());
}

// Still an animation worth the name: several frames, restores, and a frame
// that lets what lies beneath show through.
TEST_F(StartAnimation, KeepsItsFramesDisposalsAndTransparency)
{
    LoadAndPlay();
    const std::vector<PictureFrame>& frames = m_picture.Frames();
    EXPECT_GE(frames.size(), 8u);
    std::set<GifDisposal> disposals;
    bool seeThrough = false;
    for (const PictureFrame& frame : frames) {
        disposals.insert(frame.nDisposal);
        const QImage& image = frame.pPicture->Image();
        for (int y = 0; y < image.height() && !seeThrough; ++y) {
            for (int x = 0; x < image.width() && !seeThrough; ++x) {
                seeThrough = qAlpha(image.pixel(x, y)) == 0;
            }
        }
    }
    EXPECT_TRUE(disposals.count(GifDisposal::RestorePrevious)) << "the sliding photo restores what it covered";
    EXPECT_TRUE(disposals.count(GifDisposal::DoNotDispose));
    EXPECT_TRUE(seeThrough);
}

}  // namespace
}  // namespace pixmetra::test
