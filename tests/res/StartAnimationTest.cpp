// The start animation played frame by frame through the picture control:
// whatever its frames leave behind is never the control's own fill, so it
// shows no holes whatever colours the desktop's palette has.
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

TEST_F(StartAnimation, LeavesNoFillOfTheControlVisible)
{
    QPalette palette = m_picture.palette();
    palette.setColor(QPalette::Window, kCanvasFill);
    palette.setColor(QPalette::Button, kDisposalFill);
    m_picture.setPalette(palette);
    LoadAndPlay();
    const std::vector<QImage> steps = Steps(kCycles);
    const std::size_t frames = m_picture.Frames().size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const QImage& canvas = steps[i];
        ASSERT_EQ(canvas.size(), QSize(240, 180));
        int holes = 0;
        QPoint first;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb pixel = canvas.pixel(x, y);
                if (pixel == kCanvasFill.rgb() || pixel == kDisposalFill.rgb()) {
                    first = holes++ ? first : QPoint(x, y);
                }
            }
        }
        EXPECT_EQ(holes, 0) << "cycle " << i / frames << ", frame " << i % frames << ": first at " << first.x() << ","
                            << first.y();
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
