// Loading GIFs: frame counts, frames that do not decode, damaged files and
// the limits that keep a hostile file from exhausting memory.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QCoreApplication>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// Writes small synthetic GIFs to files, loads them through the picture control and checks the
// return value, the kept frames, the canvas and the painted pixels. Screen and the frame helpers
// describe a GIF, WriteGif turns that into bytes, and the GifLoad fixture hands the resulting path
// to its one control. Two tables feed damaged bytes and oversized dimensions through the same
// fixture. The Repaint fixture instead puts a counting control inside a filled parent window and
// compares paint counts before and after the picture goes away. A load has to succeed before a
// draw has anything to show.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

GifLayout Screen(int width, int height)
{
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    // Tests choose colours by index into this list: 0 red, 1 green, 2 blue, 3 black. Reordering it
    // would break the pixel checks.
    layout.palette = {kRed, kGreen, kBlue, qRgb(0, 0, 0)};
    return layout;
}

// Stands for a frame that counts as one but never decodes. It carries no pixels, and tests mix it
// with solid frames to see what a load does with the rest.
GifFrameLayout PlainTextFrame()
{
    GifFrameLayout frame;
    frame.left = 0;
    frame.top = 0;
    frame.width = 16;
    frame.height = 8;
    frame.plainText = true;
    return frame;
}

class GifLoad : public ::testing::Test {
protected:
    GifLoad()
    {
        QPalette palette = m_picture.palette();
        // This fill differs from every palette entry of Screen, so a pixel showing the background
        // cannot be mistaken for a frame's colour.
        palette.setColor(QPalette::Window, QColor(10, 120, 10));
        m_picture.setPalette(palette);
    }
    // Gives back the control's own result, 1 for loaded and 0 for failed. The name is fixed, so a
    // test that needs a second file writes it itself under another name.
    int Load(const GifLayout& layout) { return m_picture.Load(m_files.Write(WriteGif(layout), "a.gif")); }

    // Declared before the control, so it is destroyed after it and outlives any use the control
    // makes of the files.
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

TEST_F(GifLoad, NoFrameFailsWithoutDecoding)
{
    EXPECT_EQ(Load(Screen(20, 10)), 0);
    EXPECT_TRUE(m_picture.CanvasImage().isNull());
}

// One frame is a still picture of the whole file at the logical screen size.
TEST_F(GifLoad, OneFrameIsAStillPictureOfTheLogicalScreen)
{
    GifLayout layout = Screen(120, 80);
    layout.loopExtension = true;
    // The frame spans x 10 to 39 and y 20 to 39, smaller than the screen, so a canvas sized by the
    // frame would be caught. The loop extension must not turn a single frame into an animation.
    layout.frames.push_back(SolidFrame(10, 20, 30, 20, 2));
    ASSERT_EQ(Load(layout), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 120);
    EXPECT_EQ(m_picture.GetSize().cy, 80);
    EXPECT_FALSE(m_picture.IsAnimation());
    ASSERT_EQ(m_picture.Draw(), 1);
    const QImage canvas = m_picture.CanvasImage();
    ASSERT_EQ(canvas.size(), QSize(120, 80));
    EXPECT_EQ(canvas.pixel(25, 30), kBlue);
}

TEST_F(GifLoad, OneFrameThatDoesNotDecodeFails)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(PlainTextFrame());
    EXPECT_EQ(Load(layout), 0);
}

// Two counted frames of which one decodes: loaded, nothing to draw.
TEST_F(GifLoad, TwoFramesOneFailingLoadsButDrawsNothing)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 0));
    layout.frames.push_back(PlainTextFrame());
    ASSERT_EQ(Load(layout), 1);
    EXPECT_FALSE(m_picture.IsAnimation());
    EXPECT_EQ(m_picture.Draw(), 0);
    EXPECT_FALSE(m_picture.IsPlaying());
    // The first frame did decode and is red; seeing the fill here proves it was not shown as a
    // still picture instead.
    EXPECT_EQ(QColor(m_picture.grab().toImage().pixel(5, 5)), QColor(10, 120, 10));
}

// Two of the three frames remain, which is enough to animate; in the test above only one of two
// remained.
TEST_F(GifLoad, ThreeFramesOneFailingIsAnAnimation)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 0));
    layout.frames.push_back(PlainTextFrame());
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 1));
    ASSERT_EQ(Load(layout), 1);
    EXPECT_TRUE(m_picture.IsAnimation());
    EXPECT_EQ(m_picture.size(), QSize(20, 10));
}

TEST_F(GifLoad, NoFrameDecodingFails)
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(PlainTextFrame());
    layout.frames.push_back(PlainTextFrame());
    EXPECT_EQ(Load(layout), 0);
}

// GetSize reports the file's own 40 by 30, while the widget's size follows the requested 20 by 15.
TEST_F(GifLoad, ScaledAnimationKeepsTheLogicalScreenAsNaturalSize)
{
    GifLayout layout = Screen(40, 30);
    layout.frames.push_back(SolidFrame(0, 0, 40, 30, 0));
    layout.frames.push_back(SolidFrame(0, 0, 40, 30, 1));
    ASSERT_EQ(m_picture.LoadScaled(m_files.Write(WriteGif(layout), "a.gif"), 20, 15), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 40);
    EXPECT_EQ(m_picture.GetSize().cy, 30);
    EXPECT_EQ(m_picture.size(), QSize(20, 15));
}

TEST_F(GifLoad, LoadScaledOfTheSameFileKeepsTheDecodedFrames)
{
    GifLayout layout = Screen(40, 30);
    layout.frames.push_back(SolidFrame(0, 0, 40, 30, 0));
    layout.frames.push_back(SolidFrame(0, 0, 40, 30, 1));
    const std::string path = m_files.Write(WriteGif(layout), "a.gif");
    ASSERT_EQ(m_picture.Load(path), 1);
    ASSERT_EQ(m_picture.Frames().size(), 2u);
    // The later checks compare addresses. Holding this reference keeps the first picture's address
    // from being reused, so an equal pointer means the frame was kept and a different one means a
    // new decode.
    const std::shared_ptr<DecodedPicture> first = m_picture.Frames()[0].pPicture;  // kept alive

    ASSERT_EQ(m_picture.LoadScaled(path, 20, 15), 1);
    ASSERT_EQ(m_picture.Frames().size(), 2u);
    EXPECT_EQ(m_picture.Frames()[0].pPicture, first);
    EXPECT_EQ(m_picture.size(), QSize(20, 15));
    EXPECT_EQ(m_picture.GetSize().cx, 40);

    // Another file is decoded afresh.
    const std::string other = m_files.Write(WriteGif(layout), "b.gif");
    // The bytes equal those of a.gif and only the path differs, so equal content alone must not
    // make the old frames count as this file's.
    ASSERT_EQ(m_picture.LoadScaled(other, 20, 15), 1);
    EXPECT_NE(m_picture.Frames()[0].pPicture, first);
}

struct DamagedGif {
    const char* name;
    // A function rather than ready bytes, so the GIF is built when the test runs and not while the
    // static table is initialised.
    QByteArray (*bytes)();
};

// The intact file the damage starts from. Its header and screen descriptor take 13 bytes and the
// four-colour table 4 * 3 = 12, so the first frame's blocks begin at offset 25.
QByteArray TwoFrames()
{
    GifLayout layout = Screen(20, 10);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 0));
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 1));
    return WriteGif(layout);
}
QByteArray HeaderCut()
{
    // Ten of the 13 bytes remain: the signature and the screen's width and height, but not the
    // fields after them.
    return TwoFrames().left(10);
}
QByteArray ColourTableCut()
{
    // Keeps 5 of the table's 12 bytes, one whole colour and part of the second.
    return TwoFrames().left(13 + 5);
}
QByteArray FirstFrameCut()
{
    return TwoFrames().left(13 + 12 + 8 + 20);
}
QByteArray BadBlock()
{
    QByteArray gif = TwoFrames();
    // Overwrites offsets 25 and 26, the first bytes after the colour table. The second frame
    // further on stays intact, yet the load is still expected to fail.
    gif[13 + 12] = 0x21;
    gif[13 + 12 + 1] = 0x02;  // no such extension label
    return gif;
}

const DamagedGif kDamaged[] = {
    {"header_cut", HeaderCut},
    {"colour_table_cut", ColourTableCut},
    {"first_frame_cut", FirstFrameCut},
    {"unknown_block", BadBlock},
};

class DamagedGifFile : public GifLoad, public ::testing::WithParamInterface<DamagedGif> {};

TEST_P(DamagedGifFile, FailsToLoad)
{
    EXPECT_EQ(m_picture.Load(m_files.Write(GetParam().bytes(), "bad.gif")), 0);
    EXPECT_TRUE(m_picture.CanvasImage().isNull());
    EXPECT_EQ(m_picture.Draw(), 0);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedGifFile, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// A last frame cut short is not counted; the frames before it play.
TEST_F(GifLoad, TruncatedLastFrameLeavesTheOthers)
{
    GifLayout layout = Screen(20, 10);
    for (std::uint8_t i = 0; i < 3; ++i) {
        layout.frames.push_back(SolidFrame(0, 0, 20, 10, i));
    }
    const QByteArray gif = WriteGif(layout);
    // The five bytes removed reach past the trailer into the third frame. Two whole frames are
    // left, enough for an animation.
    ASSERT_EQ(m_picture.Load(m_files.Write(gif.left(gif.size() - 5), "cut.gif")), 1);
    EXPECT_TRUE(m_picture.IsAnimation());
}

struct HugeGif {
    const char* name;
    int screenWidth;
    int screenHeight;
    int frameWidth;
    int frameHeight;
    int frames;
};

// Frames carry only a few pixels of data: the sizes alone must be refused.
// (The limits on all frames together are covered where frames are decoded.)
const HugeGif kHuge[] = {
    {"screen_one_frame", 65535, 65535, 4, 4, 1}, {"screen_animated", 65535, 65535, 4, 4, 2},
    {"frame_rect", 100, 100, 60000, 60000, 2},   {"empty_screen", 0, 0, 4, 4, 2},
    {"empty_screen_one_frame", 0, 0, 4, 4, 1},
};

class HugeGifFile : public GifLoad, public ::testing::WithParamInterface<HugeGif> {};

// At four bytes a pixel, a 65535 by 65535 screen would need about 16 GiB. In the frame_rect case
// both frames are oversized, so no usable frame remains; a single oversized one among good frames
// is tested further down.
TEST_P(HugeGifFile, FailsToLoad)
{
    const HugeGif& huge = GetParam();
    GifLayout layout = Screen(huge.screenWidth, huge.screenHeight);
    for (int i = 0; i < huge.frames; ++i) {
        GifFrameLayout frame;
        frame.width = huge.frameWidth;
        frame.height = huge.frameHeight;
        // Sixteen indices fill a 4 by 4 frame exactly, but are nowhere near what a 60000 by 60000
        // frame declares.
        frame.pixels.assign(16, 1);
        layout.frames.push_back(frame);
    }
    EXPECT_EQ(Load(layout), 0);
    EXPECT_TRUE(m_picture.CanvasImage().isNull());
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeGifFile, ::testing::ValuesIn(kHuge),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame over the per-frame limit is left out like one that does not decode.
TEST_F(GifLoad, FrameOverTheLimitIsLeftOut)
{
    GifLayout layout = Screen(20, 10);
    // The last argument is the delay. The good frames get 1 and 3, so the checks below can tell
    // which frames survived and in what order.
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 0, 1));
    GifFrameLayout huge;
    huge.width = 60000;
    huge.height = 60000;
    huge.pixels.assign(16, 1);
    layout.frames.push_back(huge);
    layout.frames.push_back(SolidFrame(0, 0, 20, 10, 2, 3));
    ASSERT_EQ(Load(layout), 1);
    ASSERT_TRUE(m_picture.IsAnimation());
    ASSERT_EQ(m_picture.Frames().size(), 2u);
    EXPECT_EQ(m_picture.Frames()[0].nDelay, 1);
    EXPECT_EQ(m_picture.Frames()[1].nDelay, 3);
}

// Counts the paints that reach the control, to see that a repaint was asked for.
class CountingPicture : public CAnimatedPicture {
public:
    // Never reset, so tests compare it with an earlier reading.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CAnimatedPicture::paintEvent(event);
    }
};

// Unloading, and a load that fails once its file was read, repaint the
// control, so the screen shows it empty instead of the picture before.
class Repaint : public ::testing::Test {
protected:
    Repaint()
    {
        QPalette palette = m_parent.palette();
        palette.setColor(QPalette::Window, QColor(10, 120, 10));
        m_parent.setPalette(palette);
        m_parent.setAutoFillBackground(true);
        m_parent.resize(60, 40);
        m_picture = new CountingPicture;
        // The parent takes ownership and deletes the control. This has to happen before show,
        // because a child added to a window already visible stays hidden until shown itself.
        m_picture->setParent(&m_parent);
        m_parent.show();
    }

    // Shows a blue still picture and returns the paints so far.
    int ShowPicture()
    {
        GifLayout layout = Screen(20, 10);
        layout.frames.push_back(SolidFrame(0, 0, 20, 10, 2));
        EXPECT_EQ(m_picture->Load(m_files.Write(WriteGif(layout), "still.gif")), 1);
        EXPECT_EQ(m_picture->Draw(), 1);
        // Delivers the pending paints now, so they are part of the count returned and cannot pass
        // for a later repaint.
        QCoreApplication::processEvents();
        EXPECT_EQ(QColor(m_parent.grab().toImage().pixel(5, 5)), QColor(kBlue));
        // Read after the grab, because grabbing the parent paints the control too.
        return m_picture->paints;
    }

    void ExpectRepaintedEmpty(int paintsBefore)
    {
        QCoreApplication::processEvents();
        // Has to come before the grab below, which would raise the count by itself and hide a
        // missing repaint.
        EXPECT_GT(m_picture->paints, paintsBefore) << "no repaint was asked for";
        EXPECT_EQ(QColor(m_parent.grab().toImage().pixel(5, 5)), QColor(10, 120, 10));
    }

    PictureFiles m_files;
    QWidget m_parent;
    CountingPicture* m_picture = nullptr;
};

TEST_F(Repaint, Unload)
{
    const int paints = ShowPicture();
    m_picture->Unload();
    ExpectRepaintedEmpty(paints);
}

TEST_F(Repaint, LoadThatFailsAfterTheRead)
{
    const int paints = ShowPicture();
    // The file exists and can be read, so the failure comes from its content.
    EXPECT_EQ(m_picture->Load(m_files.Write(QByteArray("not a picture"), "bad.jpg")), 0);
    ExpectRepaintedEmpty(paints);
}

TEST_F(Repaint, GifOverTheLimits)
{
    const int paints = ShowPicture();
    GifLayout layout = Screen(65535, 65535);
    layout.frames.push_back(SolidFrame(0, 0, 4, 4, 1));
    layout.frames.push_back(SolidFrame(0, 0, 4, 4, 0));
    EXPECT_EQ(m_picture->Load(m_files.Write(WriteGif(layout), "huge.gif")), 0);
    ExpectRepaintedEmpty(paints);
}

// A GIF with an empty logical screen fails, also when loaded again at a
// display size, and never plays in the place of the picture before.
TEST_F(GifLoad, EmptyScreenNeverPlaysInPlaceOfThePreviousPicture)
{
    GifLayout shown = Screen(20, 10);
    shown.frames.push_back(SolidFrame(0, 0, 20, 10, 0));
    shown.frames.push_back(SolidFrame(0, 0, 20, 10, 1));
    ASSERT_EQ(Load(shown), 1);
    m_picture.Draw();
    // Without a playing animation first, the later check that nothing plays would prove nothing.
    ASSERT_TRUE(m_picture.IsPlaying());

    GifLayout empty = Screen(0, 0);
    empty.frames.push_back(SolidFrame(0, 0, 8, 8, 2));
    empty.frames.push_back(SolidFrame(0, 0, 8, 8, 1));
    const std::string path = m_files.Write(WriteGif(empty), "empty.gif");
    EXPECT_EQ(m_picture.Load(path), 0);
    // Loading the same path again may reuse decoded frames, so this checks that a failed file is
    // not taken for one already loaded.
    EXPECT_EQ(m_picture.LoadScaled(path, 20, 15), 0);
    EXPECT_EQ(m_picture.DrawScaled(20, 15), 0);
    EXPECT_FALSE(m_picture.IsPlaying());
    EXPECT_TRUE(m_picture.Frames().empty());
    EXPECT_TRUE(m_picture.CanvasImage().isNull());
}

// Frames show unscaled from the top-left corner, so of a GIF larger than
// the screen only the screen's part can ever show: only that is kept.
TEST_F(GifLoad, AnimationLargerThanTheScreenKeepsWhatCanShow)
{
    const QSize screen = m_picture.screen()->size();
    // Twice the longer edge, so the GIF exceeds the screen both ways: a 1920 by 1080 screen gives
    // a side of 3840.
    const int side = std::max(screen.width(), screen.height()) * 2;
    const std::string path = m_files.Write(GifOfHonestSolidFrames(side, 3, 0), "big.gif");
    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_EQ(m_picture.GetSize().cx, side) << "the natural size is the logical screen's";
    ASSERT_EQ(m_picture.Frames().size(), 3u);
    for (const PictureFrame& frame : m_picture.Frames()) {
        const QImage& image = frame.pPicture->Image();
        EXPECT_EQ(image.size(), screen);
        // The last pixel kept, at the bottom right; it shows that the decode reached the far
        // corner of the cropped image.
        EXPECT_EQ(image.pixel(screen.width() - 1, screen.height() - 1), qRgb(255, 0, 0)) << "honest pixels";
    }
    ASSERT_EQ(m_picture.LoadScaled(path, 350, 300), 1);
    EXPECT_EQ(m_picture.Frames().front().pPicture->Image().size(), screen) << "the frames serve the preview too";
}

}  // namespace
}  // namespace pixmetra::test
