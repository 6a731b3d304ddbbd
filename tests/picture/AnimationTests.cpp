// The animation worker: the waits it asks for, disposal, the end of a
// cycle, stopping, and the widget's life while it plays. The stepped stop
// event holds the worker in each wait, so the canvas is read between frames.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"
#include "tests/picture/support/SteppedStopEvent.h"
#include "tests/picture/support/TestFrames.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace pixmetra::test {
namespace {

using std::chrono::milliseconds;

// These colours all differ, so one pixel tells whether it shows a frame, the canvas fill or the
// animation background. They are opaque, which lets the tests compare pixels for exact equality.
const QColor kFill(10, 120, 10);        // canvas fill (window colour)
const QColor kBackground(90, 90, 200);  // animation background (button colour)
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Window and Button must differ here: the canvas starts in the first, while disposal 2 and the end
// of a cycle paint the second. With equal colours the tests could not tell an untouched area from
// a cleared one.
void UseDistinctColours(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, kFill);
    palette.setColor(QPalette::Button, kBackground);
    widget.setPalette(palette);
}

// Drives one picture in lockstep with its worker. Play starts the worker, First waits until frame
// 0 is up, and each Next moves on by one frame; between these calls the worker sits in a wait, so
// the canvas holds still while a test reads it.
class Animation : public ::testing::Test {
protected:
    Animation() : m_event(std::make_shared<SteppedStopEvent>())
    {
        UseDistinctColours(m_picture);
        // The event has to be handed over before Play, because SetStopEvent is refused while a
        // worker runs.
        m_picture.SetStopEvent(m_event);
    }

    // Loads the frames and starts the worker through Draw. Draw returns 0 for an animation
    // although playing has begun, so success shows in IsPlaying and not in that result.
    void Play(std::vector<PictureFrame> frames, int width = 60, int height = 40)
    {
        ASSERT_EQ(m_picture.LoadFrames(std::move(frames), width, height), 1);
        ASSERT_TRUE(m_picture.IsAnimation());
        EXPECT_EQ(m_picture.Draw(), 0) << "an animation draws nothing itself";
        ASSERT_TRUE(m_picture.IsPlaying());
    }

    // Lets the worker leave its current wait and waits for its next.
    QImage Next()
    {
        // The count is read before the step. Once released, the worker may reach its next wait at
        // once; a count taken afterwards could already include that wait, and the helper would
        // then await one that needs another step.
        const std::size_t waits = m_event->Waits().size();
        m_event->Step();
        EXPECT_TRUE(m_event->AwaitWaits(waits + 1));
        return m_picture.CanvasImage();
    }

    // Takes no step: the worker draws frame 0 before its first wait, so reaching that wait is
    // enough. Call it once after Play and before the first Next, which then returns frame 1.
    QImage First()
    {
        EXPECT_TRUE(m_event->AwaitWaits(1));
        return m_picture.CanvasImage();
    }

    CAnimatedPicture m_picture;
    std::shared_ptr<SteppedStopEvent> m_event;
};

// A frame delay in hundredths of a second and the wait the worker should ask for, in milliseconds.
struct DelayCase {
    int delay;
    long long waitMs;
};

// Delays below 5, the negative one included, become 100 ms; from 5 up each unit is 10 ms, so 5
// gives 50 and 65535 gives 655350.
const DelayCase kDelays[] = {
    {0, 100}, {1, 100},  {2, 100},        {3, 100}, {4, 100}, {-1, 100},  // no graphic control extension
    {5, 50},  {10, 100}, {65535, 655350},
};

// There is one frame per case, so wait i belongs to frame i. First accounts for one wait and the
// eight steps for the rest, which makes nine without starting a second cycle. The stepped event
// only records the durations, so the long delay costs no time.
TEST_F(Animation, WaitsTheFrameDelay)
{
    std::vector<PictureFrame> frames;
    for (const DelayCase& c : kDelays) {
        frames.push_back(SolidPictureFrame(QRect(0, 0, 10, 10), kRed, c.delay));
    }
    Play(frames);
    First();
    for (std::size_t i = 1; i < std::size(kDelays); ++i) {
        Next();
    }
    const auto waits = m_event->Waits();
    ASSERT_EQ(waits.size(), std::size(kDelays));
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_EQ(waits[i].count(), kDelays[i].waitMs) << "delay " << kDelays[i].delay;
    }
}

// A disposal method given to frame 1, with the colour expected once it has been carried out.
struct DisposalCase {
    int disposal;
    QColor left;  // what frame 1's area shows once frame 2 is up
};

class Disposal : public Animation, public ::testing::WithParamInterface<DisposalCase> {};

TEST_P(Disposal, ActsAfterTheDelayBeforeTheNextFrame)
{
    // Pixel (15, 15) lies in frames 0 and 1 but outside frame 2, which covers x 45 to 54 and y 0
    // to 9. Its colour in the third image therefore comes from frame 1's disposal alone. Pixel (5,
    // 5) belongs to frame 0 only and must stay red throughout.
    Play({
        SolidPictureFrame(QRect(0, 0, 60, 40), kRed),
        SolidPictureFrame(QRect(10, 10, 20, 20), kGreen, 10, GetParam().disposal),
        SolidPictureFrame(QRect(45, 0, 10, 10), kBlue),
    });
    EXPECT_EQ(QColor(First().pixel(15, 15)), kRed);
    const QImage second = Next();
    // Still green during frame 1's own wait: the disposal waits for the step that ends the delay.
    EXPECT_EQ(QColor(second.pixel(15, 15)), kGreen);
    EXPECT_EQ(QColor(second.pixel(5, 5)), kRed);
    const QImage third = Next();
    EXPECT_EQ(QColor(third.pixel(50, 5)), kBlue);
    EXPECT_EQ(QColor(third.pixel(15, 15)), GetParam().left);
    EXPECT_EQ(QColor(third.pixel(5, 5)), kRed) << "only the frame's own area is disposed";
}

// Methods 0 and 1 leave the frame standing, 2 clears its area to the background, and 3 brings back
// the red of frame 0. The value 7 is expected to act like 0 and 1.
INSTANTIATE_TEST_SUITE_P(Methods, Disposal,
                         ::testing::Values(DisposalCase{0, kGreen}, DisposalCase{1, kGreen},
                                           DisposalCase{2, kBackground}, DisposalCase{3, kRed},
                                           DisposalCase{7, kGreen}));

// A frame with disposal 3 that reaches past the canvas puts back what lay
// under its part on the canvas.
TEST_F(Animation, RestorePreviousOfAFramePartlyOffTheCanvas)
{
    Play({
        SolidPictureFrame(QRect(0, 0, 60, 40), kRed),
        SolidPictureFrame(QRect(50, 30, 400, 300), kGreen, 10, 3),
        SolidPictureFrame(QRect(0, 0, 5, 5), kBlue),
    });
    First();
    const QImage second = Next();
    EXPECT_EQ(QColor(second.pixel(55, 35)), kGreen);
    const QImage third = Next();
    // On the 60 x 40 canvas the frame covers only x 50 to 59 and y 30 to 39. The checks take a
    // pixel inside that part, its last corner, and (49, 29) just outside it, so a restore that is
    // misplaced or cut wrongly shows up.
    EXPECT_EQ(QColor(third.pixel(55, 35)), kRed);
    EXPECT_EQ(QColor(third.pixel(59, 39)), kRed);
    EXPECT_EQ(QColor(third.pixel(49, 29)), kRed);
}

// The worker disposes frame 0 once before drawing it: a see-through frame 0
// with disposal 2 shows the background, not the canvas fill.
TEST_F(Animation, FirstFrameWithDisposalTwoStartsOnBackground)
{
    Play({
        SolidPictureFrame(QRect(0, 0, 20, 20), Qt::transparent, 10, 2),
        SolidPictureFrame(QRect(30, 0, 20, 20), kGreen),
    });
    const QImage first = First();
    // The frame itself adds nothing at (5, 5), so this pixel shows what the clearing before it
    // left behind.
    EXPECT_EQ(QColor(first.pixel(5, 5)), kBackground);
    EXPECT_EQ(QColor(first.pixel(55, 35)), kFill) << "outside frame 0 the canvas keeps its fill";
}

// Pixel (45, 30) lies in neither frame. It keeps the canvas fill through the first cycle and turns
// to the background at the wrap, which shows that the whole canvas is cleared there and not just
// the last frame's area.
TEST_F(Animation, CycleEndsWithBackgroundThenFrameZero)
{
    Play({
        SolidPictureFrame(QRect(0, 0, 10, 10), kRed),
        SolidPictureFrame(QRect(20, 0, 10, 10), kGreen),
    });
    const QImage first = First();
    EXPECT_EQ(QColor(first.pixel(45, 30)), kFill);
    const QImage second = Next();
    EXPECT_EQ(QColor(second.pixel(5, 5)), kRed);
    EXPECT_EQ(QColor(second.pixel(25, 5)), kGreen);
    const QImage again = Next();
    EXPECT_EQ(QColor(again.pixel(5, 5)), kRed);
    EXPECT_EQ(QColor(again.pixel(25, 5)), kBackground);
    EXPECT_EQ(QColor(again.pixel(45, 30)), kBackground);
    EXPECT_EQ(QColor(Next().pixel(25, 5)), kGreen) << "the two frames keep alternating";
}

// A GIF's frames stay 8-bit indices with their colour table and are drawn
// from them: opaque, transparent and half-transparent entries, and a frame
// reaching past the canvas, come out as Qt draws the same image.
TEST_F(Animation, IndexedFramesDrawAsQtDrawsThem)
{
    QImage indexed(30, 20, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 255), qRgba(0, 0, 0, 0), qRgba(0, 255, 0, 128), qRgb(250, 250, 0)});
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            // Neighbouring pixels in a row run through all four entries. Pixel (0, 0) gets entry
            // 0, opaque blue, and (1, 0) gets entry 1, fully transparent; placed at (40, 30) they
            // are the canvas pixels checked at the end.
            indexed.setPixel(x, y, uint((x + 2 * y) % 4));
        }
    }
    PictureFrame over;
    over.pPicture = DecodedPicture::FromImage(indexed);
    // Placed here, the 30 x 20 frame would reach x 69 and y 49, so only its top left 20 x 10
    // pixels fall on the canvas.
    over.nLeft = 40;
    over.nTop = 30;
    over.nWidth = 30;
    over.nHeight = 20;
    over.nDelay = 10;
    Play({SolidPictureFrame(QRect(0, 0, 60, 40), kRed), over});
    First();
    const QImage drawn = Next();

    QImage expected(60, 40, QImage::Format_RGB32);
    expected.fill(kRed);
    {
        // The painter's scope ends before expected is read, so that all its drawing is finished by
        // then.
        QPainter painter(&expected);
        painter.drawImage(QPoint(40, 30), indexed);
    }
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const QRgb got = drawn.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            // A difference of one per channel is allowed because blending the half-transparent
            // green over red may round either way.
            ASSERT_LE(std::abs(qRed(got) - qRed(want)), 1) << x << "," << y;
            ASSERT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << x << "," << y;
            ASSERT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << x << "," << y;
        }
    }
    EXPECT_EQ(QColor(drawn.pixel(41, 30)), kRed) << "the transparent entry keeps the canvas";
    EXPECT_EQ(QColor(drawn.pixel(40, 30)), kBlue);
}

// What the worker hands over after each frame is the area it changed since
// the last hand-over, not the whole canvas: the frame, the disposal before
// it, and at a cycle's end the whole logical screen.
TEST(AnimationPlayerHandOver, NamesOnlyTheChangedArea)
{
    AnimationPlayer player;
    auto event = std::make_shared<SteppedStopEvent>();
    // Event, frames and canvas are all set before Start, while no worker is running yet.
    ASSERT_TRUE(player.SetStopEvent(event));
    ASSERT_TRUE(player.SetFrames(
        {
            SolidPictureFrame(QRect(0, 0, 10, 10), kRed, 10, 2),
            SolidPictureFrame(QRect(20, 0, 10, 10), kGreen, 10, 3),
            SolidPictureFrame(QRect(40, 20, 10, 10), kBlue),
        },
        QSize(60, 40)));
    ASSERT_TRUE(player.SetCanvas(QSize(60, 40), kFill, kBackground.rgb()));
    // The direct connection below runs its lambda in the thread that emits the signal, so the
    // worker appends to areas while the test owns it; both sides take this lock.
    std::mutex lock;
    std::vector<QRect> areas;
    // A queued connection would need an event loop in this thread to deliver the signal. This test
    // runs none, so areas would stay empty.
    QObject::connect(
        &player, &AnimationPlayer::CanvasChanged, &player,
        [&](QRect area, quint64) {
            std::lock_guard<std::mutex> hold(lock);
            areas.push_back(area);
        },
        Qt::DirectConnection);
    ASSERT_TRUE(player.Start());
    // Each wait reached means one more frame has been drawn. No step follows the fourth, so the
    // worker stays there until Stop and no fifth area gets in.
    for (std::size_t waits = 1; waits <= 4; ++waits) {
        ASSERT_TRUE(event->AwaitWaits(waits));
        if (waits < 4) {
            event->Step();
        }
    }
    player.Stop();
    // Each area is the rectangle enclosing everything changed, gaps included. Frame 0 at x 0 to 9
    // and frame 1 at x 20 to 29 give a width of 30; frames 1 and 2 together span x 20 to 49 and y
    // 0 to 29, hence 30 x 30.
    const std::vector<QRect> expected = {
        QRect(0, 0, 10, 10),   // frame 0, its area cleared first
        QRect(0, 0, 30, 10),   // frame 0's disposal 2 and frame 1
        QRect(20, 0, 30, 30),  // frame 1's restore and frame 2
        QRect(0, 0, 60, 40),   // the end of the cycle, then frame 0
    };
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(areas, expected);
}

// All three loads return 0, yet they leave different states: a missing or empty file keeps the old
// animation, while a file with content that fails to decode has already cost it. The result alone
// does not tell a caller which happened.
TEST_F(Animation, LoadFailingBeforeReadKeepsPlaying)
{
    Play({SolidPictureFrame(QRect(0, 0, 10, 10), kRed), SolidPictureFrame(QRect(0, 0, 10, 10), kGreen)});
    First();
    PictureFiles files;
    EXPECT_EQ(m_picture.Load(files.PathOf("missing.gif")), 0);
    EXPECT_EQ(m_picture.Load(files.Write(QByteArray(), "empty.gif")), 0);
    EXPECT_TRUE(m_picture.IsPlaying());
    // Stepping to the green frame proves that the worker is still running, beyond what IsPlaying
    // reports.
    EXPECT_EQ(QColor(Next().pixel(5, 5)), kGreen);

    EXPECT_EQ(m_picture.Load(files.Write(QByteArray("GIF89a"), "short.gif")), 0);
    EXPECT_FALSE(m_picture.IsPlaying()) << "once read, the old animation is unloaded";
}

// The old frames cover (4, 4) in red or green, so a worker that went on drawing could spoil the
// blue still picture. Draw returns 1 here, unlike for an animation.
TEST_F(Animation, LoadingAnotherPictureStopsTheWorkerFirst)
{
    Play({SolidPictureFrame(QRect(0, 0, 10, 10), kRed), SolidPictureFrame(QRect(0, 0, 10, 10), kGreen)});
    First();
    PictureFiles files;
    const std::string still = files.Save(TwoColourImage(8, 8, kBlue, kBlue), "PNG", "s.png");
    ASSERT_EQ(m_picture.Load(still), 1);
    EXPECT_FALSE(m_picture.IsPlaying());
    ASSERT_EQ(m_picture.Draw(), 1);
    EXPECT_EQ(QColor(m_picture.CanvasImage().pixel(4, 4)), kBlue);
}

TEST_F(Animation, SecondDrawKeepsOneWorker)
{
    Play({SolidPictureFrame(QRect(0, 0, 10, 10), kRed), SolidPictureFrame(QRect(0, 0, 10, 10), kGreen)});
    First();
    EXPECT_EQ(m_picture.Draw(), 0);
    Next();
    // One wait from First and one from Next. A second worker would ask for waits of its own and
    // raise the count.
    EXPECT_EQ(m_event->Waits().size(), 2u);
}

// Refusal has to leave the old event in use: the step on m_event still brings up the green frame.
// After Stop no worker waits on it, and the same call succeeds.
TEST_F(Animation, ChangesWhilePlayingAreRefusedNotDropped)
{
    Play({SolidPictureFrame(QRect(0, 0, 10, 10), kRed), SolidPictureFrame(QRect(0, 0, 10, 10), kGreen)});
    First();
    auto other = std::make_shared<SteppedStopEvent>();
    EXPECT_FALSE(m_picture.SetStopEvent(other)) << "the worker waits on the event it was started with";
    EXPECT_EQ(QColor(Next().pixel(5, 5)), kGreen);
    m_picture.Stop();
    EXPECT_TRUE(m_picture.SetStopEvent(other));
}

// Played GIFs: frames cut to their own rectangle, transparency, the
// frame that does not decode left out, delays read from the file.
class GifAnimation : public Animation {
protected:
    int Load(const GifLayout& layout) { return m_picture.Load(m_files.Write(WriteGif(layout), "a.gif")); }
    PictureFiles m_files;
};

// Frames name their colours by palette index: 0 red, 1 green, 2 blue, 3 black. The tests use no
// black, which leaves index 3 free to mark transparent pixels.
GifLayout Screen(int width, int height)
{
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.palette = {kRed.rgb(), kGreen.rgb(), kBlue.rgb(), qRgb(0, 0, 0)};
    layout.loopExtension = true;
    return layout;
}

TEST_F(GifAnimation, OptimisedFramesAreDrawnInTheirOwnRectangle)
{
    GifLayout layout = Screen(40, 30);
    layout.frames.push_back(SolidFrame(0, 0, 40, 30, 0, 0));
    // Covers canvas x 20 to 29 and y 10 to 19. Its delay is the largest that fits the file's
    // 16-bit field and must come back unsigned, as 655350 ms; frame 0's delay of 0 becomes 100 ms.
    GifFrameLayout patch = SolidFrame(20, 10, 10, 10, 1, 65535);
    for (int y = 0; y < 10; ++y) {
        patch.pixels[static_cast<std::size_t>(y * 10)] = 3;  // left column: transparent
    }
    patch.transparentIndex = 3;
    layout.frames.push_back(patch);
    ASSERT_EQ(Load(layout), 1);
    ASSERT_EQ(m_picture.Draw(), 0);
    First();
    const QImage second = Next();
    EXPECT_EQ(QColor(second.pixel(25, 15)), kGreen);
    EXPECT_EQ(QColor(second.pixel(29, 19)), kGreen);
    EXPECT_EQ(QColor(second.pixel(31, 15)), kRed) << "not stretched beyond its rectangle";
    EXPECT_EQ(QColor(second.pixel(20, 15)), kRed) << "transparent pixels show the canvas";
    const auto waits = m_event->Waits();
    EXPECT_EQ(waits[0].count(), 100);
    EXPECT_EQ(waits[1].count(), 655350);
}

// On a canvas of another size the frames keep their own place and size.
TEST_F(GifAnimation, ScaledCanvasShowsFramesUnscaled)
{
    GifLayout layout = Screen(40, 30);
    layout.frames.push_back(SolidFrame(0, 0, 10, 10, 0));
    layout.frames.push_back(SolidFrame(10, 10, 10, 10, 1));
    // Halved along with the canvas, frame 0 would end at x 4 and miss (5, 5), and frame 1 would
    // cover x 5 to 9 and miss (15, 12). Both pixels take their frame's colour only when nothing is
    // scaled.
    ASSERT_EQ(m_picture.LoadScaled(m_files.Write(WriteGif(layout), "a.gif"), 20, 15), 1);
    EXPECT_EQ(m_picture.DrawScaled(20, 15), 0);
    const QImage first = First();
    ASSERT_EQ(first.size(), QSize(20, 15));
    EXPECT_EQ(QColor(first.pixel(5, 5)), kRed);
    EXPECT_EQ(QColor(first.pixel(15, 12)), kFill);
    EXPECT_EQ(QColor(Next().pixel(15, 12)), kGreen);
}

// The plain text block brings no image, so the load succeeds with two frames. Red, green and red
// again shows that it takes no turn of its own in the cycle.
TEST_F(GifAnimation, FrameThatDoesNotDecodeIsLeftOut)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 0));
    GifFrameLayout text;
    text.width = 20;
    text.height = 10;
    text.plainText = true;
    layout.frames.push_back(text);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 1));
    ASSERT_EQ(Load(layout), 1);
    ASSERT_EQ(m_picture.Draw(), 0);
    EXPECT_EQ(QColor(First().pixel(5, 5)), kRed);
    EXPECT_EQ(QColor(Next().pixel(5, 5)), kGreen);
    EXPECT_EQ(QColor(Next().pixel(5, 5)), kRed);
}

// A frame's place relative to the screen; the name becomes the test's suffix, so it must be unique
// and use only letters, digits and underscores.
struct FrameRectCase {
    const char* name;
    QRect frame;  // on a 40 x 30 screen
};

// The rectangles lie inside, across and beyond the screen's edges. For the one wholly outside,
// every canvas pixel must keep the fill.
const FrameRectCase kFrameRects[] = {
    {"full_size_at_origin", {0, 0, 40, 30}},
    {"full_size_at_offset", {10, 10, 40, 30}},
    {"inside", {5, 4, 20, 12}},
    {"partly_outside", {30, 20, 20, 20}},
    {"larger_than_screen", {0, 0, 60, 50}},
    {"larger_at_offset", {3, 2, 100, 80}},
    {"outside_the_screen", {45, 35, 5, 5}},
    {"one_pixel_in_the_corner", {39, 29, 1, 1}},
};

class FrameRect : public GifAnimation, public ::testing::WithParamInterface<FrameRectCase> {};

// Canvas pixel (left + i, top + j) is frame pixel (i, j), and nothing
// outside the frame's rectangle changes.
TEST_P(FrameRect, DrawsExactlyItsOwnPixelsAtItsPlace)
{
    const QRect rect = GetParam().frame;
    GifLayout layout = Screen(40, 30);
    layout.palette = DistinctPalette(64);
    // The remainder stays below 61 and so within the 64 colours. One step right changes the index
    // by 7 and one step down by 13, so a frame drawn a pixel off in either direction gives wrong
    // colours.
    const auto index = [](int i, int j) { return static_cast<std::uint8_t>((7 * i + 13 * j) % 61); };
    GifFrameLayout frame = SolidFrame(rect.x(), rect.y(), rect.width(), rect.height(), 0);
    for (int j = 0; j < rect.height(); ++j) {
        for (int i = 0; i < rect.width(); ++i) {
            frame.pixels[static_cast<std::size_t>(j * rect.width() + i)] = index(i, j);
        }
    }
    layout.frames.push_back(frame);
    // First reads the canvas before this second frame is drawn, so it cannot disturb the
    // comparison.
    layout.frames.push_back(SolidFrame(0, 0, 1, 1, 1));
    ASSERT_EQ(Load(layout), 1);
    ASSERT_EQ(m_picture.Draw(), 0);
    const QImage canvas = First();
    ASSERT_EQ(canvas.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // For the frame at (30, 20), canvas pixel (39, 29) is frame pixel (9, 9), whose index
            // is (63 + 117) % 61 = 58.
            const QColor expected =
                rect.contains(x, y) ? QColor(layout.palette[index(x - rect.x(), y - rect.y())]) : kFill;
            ASSERT_EQ(QColor(canvas.pixel(x, y)), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rects, FrameRect, ::testing::ValuesIn(kFrameRects),
                         [](const auto& info) { return std::string(info.param.name); });

// With the real stop event: the worker sleeps in its wait, and Stop wakes it.
class PlayingWidget : public ::testing::Test {
protected:
    // Both frames fill the whole 30 x 20 canvas, so once playing has begun any pixel is either red
    // or green.
    static std::vector<PictureFrame> Frames(int delay)
    {
        return {SolidPictureFrame(QRect(0, 0, 30, 20), kRed, delay),
                SolidPictureFrame(QRect(0, 0, 30, 20), kGreen, delay)};
    }
};

TEST_F(PlayingWidget, StopDuringALongDelayReturnsAtOnce)
{
    CAnimatedPicture picture;
    ASSERT_EQ(picture.LoadFrames(Frames(1000), 30, 20), 1);
    picture.Draw();
    ASSERT_TRUE(picture.IsPlaying());
    // Gives the worker time to draw frame 0 and enter its 10 s wait, so that Stop has to wake it.
    std::this_thread::sleep_for(milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    picture.Stop();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_LT(took, std::chrono::seconds(3)) << "the 10 s delay held Stop up";
    // A stopped wait must end the worker without drawing the next frame, which would have turned
    // this green.
    EXPECT_EQ(QColor(picture.CanvasImage().pixel(5, 5)), kRed);
}

// Painting copies the canvas under its lock while the worker draws.
TEST_F(PlayingWidget, PaintsWhilePlaying)
{
    CAnimatedPicture picture;
    // A delay of 0 plays at 100 ms a frame, so the 400 ms loop spans several frame changes.
    ASSERT_EQ(picture.LoadFrames(Frames(0), 30, 20), 1);
    picture.show();
    picture.Draw();
    const auto end = std::chrono::steady_clock::now() + milliseconds(400);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        const QColor shown(picture.grab().toImage().pixel(5, 5));
        // The fill is allowed too, because the first grabs may come before the worker has drawn
        // frame 0.
        EXPECT_TRUE(shown == kRed || shown == kGreen || shown == picture.CanvasFill());
        ++frames;
    }
    EXPECT_GT(frames, 0);
    picture.Stop();
    // The two images can be compared only after Stop, when the canvas no longer changes between
    // the calls. The conversion is needed because QImage's comparison also takes the format into
    // account.
    EXPECT_EQ(picture.grab().toImage().convertToFormat(QImage::Format_RGB32), picture.CanvasImage());
}

// The worker's queued repaints must not reach the widget once it is gone.
TEST_F(PlayingWidget, DestroyedWhilePlaying)
{
    // At 50 ms a frame, the 120 ms sleep lets a few frames pass while no events are processed, so
    // their repaints are still queued when the widget is destroyed. The processEvents call after
    // the reset would deliver any that remained.
    for (int round = 0; round < 3; ++round) {
        auto picture = std::make_unique<CAnimatedPicture>();
        ASSERT_EQ(picture->LoadFrames(Frames(5), 30, 20), 1);
        picture->show();
        picture->Draw();
        std::this_thread::sleep_for(milliseconds(120));
        EXPECT_TRUE(picture->IsPlaying());
        EXPECT_NE(QColor(picture->CanvasImage().pixel(5, 5)), picture->CanvasFill()) << "it was playing";
        picture.reset();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace pixmetra::test
