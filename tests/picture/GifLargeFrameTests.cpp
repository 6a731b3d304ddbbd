// One-frame GIFs from a file with more pixels than are shown: shrunk from
// the frame's rows of indices into the size shown, averaged with their
// transparency, placed on the logical screen as the whole-frame decode of
// the same bytes places them, and decoded again from the file for a larger
// draw. The load from memory still decodes the frame whole, so it is the
// picture these are compared with.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QPalette>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace pixmetra::test {
namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kFill = qRgb(10, 120, 10);
constexpr std::uint8_t kRedIndex = 0;
constexpr std::uint8_t kBlueIndex = 1;
constexpr std::uint8_t kClearIndex = 2;

using Painter = std::function<std::uint8_t(int x, int y)>;

GifLayout OneFrame(QSize screen, QRect frame, bool interlaced, const Painter& paint, int transparent = kClearIndex)
{
    GifLayout layout;
    layout.screenWidth = screen.width();
    layout.screenHeight = screen.height();
    // The transparent entry is white, so that its colour leaking into an average shows.
    layout.palette = {kRed, kBlue, qRgb(255, 255, 255), qRgb(0, 0, 0)};
    layout.compress = true;
    GifFrameLayout one = SolidFrame(frame.x(), frame.y(), frame.width(), frame.height(), kRedIndex);
    one.interlaced = interlaced;
    one.transparentIndex = transparent;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            one.pixels[std::size_t(y) * std::size_t(frame.width()) + std::size_t(x)] = paint(x, y);
        }
    }
    layout.frames.push_back(std::move(one));
    return layout;
}

class GifLargeFrame : public ::testing::Test {
protected:
    GifLargeFrame()
    {
        for (CAnimatedPicture* picture : {&m_picture, &m_whole}) {
            QPalette palette = picture->palette();
            palette.setColor(QPalette::Window, QColor(kFill));
            picture->setPalette(palette);
        }
    }

    // The canvas of the file drawn at size after "Bild wählen".
    QImage DrawnFromFile(const std::string& path, QSize size)
    {
        EXPECT_EQ(m_picture.Load(path), 1) << m_picture.LastLoad().reason;
        EXPECT_EQ(m_picture.LoadScaled(path, size.width(), size.height()), 1) << m_picture.LastLoad().reason;
        EXPECT_EQ(m_picture.DrawScaled(size.width(), size.height()), 1);
        return m_picture.CanvasImage();
    }

    // The canvas of the frame decoded whole, from the same bytes in memory.
    QImage DrawnWhole(const QByteArray& bytes, QSize size)
    {
        EXPECT_EQ(m_whole.LoadFromMemoryScaled(bytes, size.width(), size.height()), 1);
        EXPECT_EQ(m_whole.DrawScaled(size.width(), size.height()), 1);
        EXPECT_EQ(m_whole.StillPicture()->Image().format(), QImage::Format_Indexed8) << "decoded whole";
        return m_whole.CanvasImage();
    }

    PictureFiles m_files;
    CAnimatedPicture m_picture;
    CAnimatedPicture m_whole;
};

// Pixels that differ by more than tolerance, leaving out those next to an
// edge of the whole decode, where each scaler blends on its own terms.
int DifferencesAwayFromEdges(const QImage& shrunk, const QImage& whole, int tolerance, QPoint& first)
{
    const auto differ = [](QRgb a, QRgb b, int tolerance) {
        return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
               std::abs(qBlue(a) - qBlue(b)) > tolerance;
    };
    int wrong = 0;
    for (int y = 1; y + 1 < whole.height(); ++y) {
        for (int x = 1; x + 1 < whole.width(); ++x) {
            const QRgb at = whole.pixel(x, y);
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    edge = differ(whole.pixel(x + dx, y + dy), at, 0);
                }
            }
            if (!edge && differ(shrunk.pixel(x, y), at, tolerance)) {
                first = wrong++ == 0 ? QPoint(x, y) : first;
            }
        }
    }
    return wrong;
}

class GifLargeFrameRows : public GifLargeFrame, public ::testing::WithParamInterface<bool> {};

// Red and blue above; below, a transparent quarter and one where one pixel
// in four is red: alpha-weighted, that quarter is a quarter red over the
// fill, not a dark red.
TEST_P(GifLargeFrameRows, AveragesColoursAndTransparencyIntoThePreviewSize)
{
    const QSize screen(2800, 2488);
    const GifLayout layout = OneFrame(screen, QRect(QPoint(0, 0), screen), GetParam(), [](int x, int y) {
        if (y < 1244) {
            return x < 1400 ? kRedIndex : kBlueIndex;
        }
        return x >= 1400 && x % 2 == 0 && y % 2 == 0 ? kRedIndex : kClearIndex;
    });
    const std::string path = m_files.Write(WriteGif(layout), "large.gif");

    ASSERT_EQ(m_picture.Load(path), 1) << m_picture.LastLoad().reason;
    EXPECT_EQ(m_picture.GetSize().cx, 2800);
    EXPECT_EQ(m_picture.GetSize().cy, 2488);
    ASSERT_TRUE(m_picture.StillPicture());
    EXPECT_LE(m_picture.StillPicture()->Image().width(), 2 * 350) << "kept at the first preview's size";
    const std::shared_ptr<const DecodedPicture> kept = m_picture.StillPicture();
    ASSERT_EQ(m_picture.LoadScaled(path, 350, 311), 1) << m_picture.LastLoad().reason;
    EXPECT_EQ(m_picture.StillPicture(), kept) << "the preview's load is served by the first decode";
    ASSERT_EQ(m_picture.DrawScaled(350, 311), 1);
    EXPECT_EQ(kept->Size(), screen);
    EXPECT_EQ(kept->ImageRect(), QRect(QPoint(0, 0), screen));
    EXPECT_GE(kept->Image().width(), 350);
    EXPECT_GE(kept->Image().height(), 311);
    EXPECT_LE(kept->Image().width(), 2 * 350) << "the shown size, not the frame's 2800 x 2488";
    EXPECT_LE(kept->Image().height(), 2 * 311);

    const QColor quarterRed(qRound(0.25 * 255 + 0.75 * 10), qRound(0.75 * 120), qRound(0.75 * 10));
    const auto expectQuarters = [&](const QImage& canvas) {
        const int w = canvas.width();
        const int h = canvas.height();
        EXPECT_TRUE(Near(canvas.pixel(w / 4, h / 4), QColor(kRed), 2)) << w;
        EXPECT_TRUE(Near(canvas.pixel(3 * w / 4, h / 4), QColor(kBlue), 2)) << w;
        EXPECT_TRUE(Near(canvas.pixel(w / 4, 3 * h / 4), QColor(kFill), 2)) << w;
        EXPECT_TRUE(Near(canvas.pixel(3 * w / 4, 3 * h / 4), quarterRed, 3))
            << w << ": " << QColor(canvas.pixel(3 * w / 4, 3 * h / 4)).name().toStdString();
    };
    expectQuarters(m_picture.CanvasImage());

    // A larger "Berechnen" reads the file again at its own size.
    ASSERT_EQ(m_picture.LoadScaled(path, 1400, 1244), 1) << m_picture.LastLoad().reason;
    ASSERT_EQ(m_picture.DrawScaled(1400, 1244), 1);
    EXPECT_GE(m_picture.StillPicture()->Image().width(), 1400);
    EXPECT_GE(m_picture.StillPicture()->Image().height(), 1244);
    expectQuarters(m_picture.CanvasImage());
}

INSTANTIATE_TEST_SUITE_P(Gif, GifLargeFrameRows, ::testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Interlaced" : "Plain"; });

struct Placement {
    const char* name;
    QSize screen;
    QRect frame;  // as the file declares it
    QSize display;
    bool interlaced;
};

void PrintTo(const Placement& c, std::ostream* os)
{
    *os << c.name;
}

const Placement kPlacements[] = {
    {"off_the_origin", {3000, 2400}, {1200, 900, 1500, 1200}, {350, 311}, false},
    {"off_the_origin_interlaced", {3000, 2400}, {1200, 900, 1500, 1200}, {350, 311}, true},
    {"past_the_screen_edge", {3000, 2400}, {2000, 1600, 2000, 1600}, {350, 311}, false},
    {"past_the_screen_edge_interlaced", {3000, 2400}, {2000, 1600, 2000, 1600}, {350, 311}, true},
    {"uneven_factor", {2999, 2401}, {77, 1301, 2901, 1099}, {401, 203}, false},
};

class GifLargeFramePlace : public GifLargeFrame, public ::testing::WithParamInterface<Placement> {};

// Blue with a red bar and transparent holes: every pixel away from an edge
// as the whole decode draws it, so the frame lands where it did.
TEST_P(GifLargeFramePlace, LandsWhereTheWholeDecodePutsIt)
{
    const Placement& c = GetParam();
    const QByteArray bytes = WriteGif(OneFrame(c.screen, c.frame, c.interlaced, [](int x, int y) {
        if ((x / 300 + y / 300) % 5 == 4) {
            return kClearIndex;
        }
        return y % 400 < 100 ? kRedIndex : kBlueIndex;
    }));
    const QImage shrunk = DrawnFromFile(m_files.Write(bytes, "placed.gif"), c.display);
    ASSERT_TRUE(m_picture.StillPicture());
    EXPECT_EQ(m_picture.StillPicture()->Image().format(), QImage::Format_ARGB32_Premultiplied) << "shrunk from rows";
    EXPECT_LE(m_picture.StillPicture()->Image().width(), 2 * c.display.width());
    const QImage whole = DrawnWhole(bytes, c.display);
    ASSERT_EQ(shrunk.size(), whole.size());
    QPoint first;
    EXPECT_EQ(DifferencesAwayFromEdges(shrunk, whole, 3, first), 0)
        << "first at " << first.x() << ", " << first.y() << ": " << QColor(shrunk.pixel(first)).name().toStdString()
        << " for " << QColor(whole.pixel(first)).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, GifLargeFramePlace, ::testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

struct Damage {
    const char* name;
    bool fullPalette;  // 256 colours and no transparency: no index is left for the pixels the data misses
    bool shortData;    // the image data ends half-way down
    bool badCodeSize;
    bool loads;
};

void PrintTo(const Damage& c, std::ostream* os)
{
    *os << c.name;
}

const Damage kDamage[] = {
    {"code_size_out_of_range", false, false, true, false},
    {"short_data_and_no_spare_index", true, true, false, false},
    // What the data misses is transparent, as in the whole decode.
    {"short_data_with_a_spare_index", false, true, false, true},
};

class GifLargeFrameDamage : public GifLargeFrame, public ::testing::WithParamInterface<Damage> {};

TEST_P(GifLargeFrameDamage, FailsOrShowsAsTheWholeDecodeDoes)
{
    const Damage& c = GetParam();
    const QSize screen(2400, 2000);
    GifLayout layout = OneFrame(
        screen, QRect(QPoint(0, 0), screen), false, [](int x, int) { return x < 1200 ? kRedIndex : kBlueIndex; },
        c.fullPalette ? -1 : kClearIndex);
    if (c.fullPalette) {
        const std::vector<QRgb> distinct = DistinctPalette(256);
        layout.palette.resize(2);
        layout.palette.insert(layout.palette.end(), distinct.begin() + 2, distinct.end());
    }
    if (c.shortData) {
        layout.frames.front().pixels.resize(std::size_t(screen.width()) * std::size_t(screen.height() / 2));
    }
    QByteArray bytes = WriteGif(layout);
    if (c.badCodeSize) {
        const int tableBytes = 3 * (2 << (std::uint8_t(bytes[10]) & 7));
        const int image = 13 + tableBytes + 8;
        ASSERT_EQ(std::uint8_t(bytes[image]), 0x2C) << "the image descriptor after the control extension";
        bytes[image + 10] = 12;
    }
    const std::string path = m_files.Write(bytes, "damaged.gif");
    const int wholeLoads = m_whole.LoadFromMemoryScaled(bytes, 350, 311);
    ASSERT_EQ(wholeLoads, c.loads ? 1 : 0);
    if (!c.loads) {
        EXPECT_EQ(m_picture.Load(path), 0);
        EXPECT_EQ(m_picture.LastLoad().failure, LoadFailure::NoFrames);
        EXPECT_EQ(m_picture.LastLoad().failure, m_whole.LastLoad().failure);
        EXPECT_EQ(m_picture.LoadScaled(path, 350, 311), 0);
        EXPECT_EQ(m_picture.LastLoad().failure, LoadFailure::NoFrames);
        return;
    }
    const QImage shrunk = DrawnFromFile(path, QSize(350, 311));
    const QImage whole = DrawnWhole(bytes, QSize(350, 311));
    QPoint first;
    EXPECT_EQ(DifferencesAwayFromEdges(shrunk, whole, 3, first), 0) << "first at " << first.x() << ", " << first.y();
    EXPECT_EQ(shrunk.pixel(100, 250), kFill) << "the rows the data misses are transparent";
}

INSTANTIATE_TEST_SUITE_P(Damaged, GifLargeFrameDamage, ::testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// An 8192 x 8192 frame: "Bild wählen" keeps a preview-size image, where
// the whole decode keeps 64 MiB of indices and scales through 256 MiB of
// 32-bit pixels.
TEST_F(GifLargeFrame, FullScreenFrameLoadsInAFewMiB)
{
    const QSize screen(8192, 8192);
    std::string path;
    {
        const QByteArray bytes = WriteGif(OneFrame(screen, QRect(QPoint(0, 0), screen), false, [](int x, int y) {
            return x < 4096 ? kRedIndex : y < 4096 ? kBlueIndex : kClearIndex;
        }));
        path = m_files.Write(bytes, "huge.gif");
    }
    // Qt's painting set up first.
    const std::string warm = m_files.Write(
        WriteGif(OneFrame(QSize(800, 800), QRect(0, 0, 800, 800), false, [](int, int) { return kRedIndex; })),
        "warm.gif");
    DrawnFromFile(warm, QSize(350, 311));
    m_picture.Unload();

    ResetPeakMemory();
    const long base = ResidentKiB();
    const QImage canvas = DrawnFromFile(path, QSize(350, 311));
    const long growthKiB = PeakResidentKiB() - base;
    EXPECT_LT(growthKiB, 24 * 1024) << "peak growth " << growthKiB << " KiB";
    EXPECT_LE(m_picture.StillPicture()->Image().width(), 2 * 350);
    EXPECT_TRUE(Near(canvas.pixel(80, 150), QColor(kRed), 2));
    EXPECT_TRUE(Near(canvas.pixel(260, 80), QColor(kBlue), 2));
    EXPECT_TRUE(Near(canvas.pixel(260, 240), QColor(kFill), 2));
}

}  // namespace
}  // namespace pixmetra::test
