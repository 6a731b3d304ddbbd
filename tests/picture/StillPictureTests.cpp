// Still pictures: natural and scaled loads, drawing, painting and the loads
// that fail before or after the file was read.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/GifWriter.h"
#include "tests/picture/support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// The two colours are each other with red and blue exchanged. A mirrored canvas, or one with those
// channels swapped, is off by 170 in two channels, far past kTolerance.
const QColor kLeft(200, 30, 30);
const QColor kRight(30, 30, 200);

// Compressed formats blur the colours a little.
constexpr int kTolerance = 24;

// Samples the middle row at 1/8 and 7/8 of the width, for example x = 15 and x = 105 of 120, well
// away from the seam where a scale blends the halves. A wrong size returns before the pixels are
// read, but only from this helper: the calling test goes on.
void ExpectTwoColours(const QImage& image, QSize size)
{
    ASSERT_EQ(image.size(), size);
    const int y = size.height() / 2;
    EXPECT_TRUE(Near(image.pixel(size.width() / 8, y), kLeft, kTolerance));
    EXPECT_TRUE(Near(image.pixel(size.width() * 7 / 8, y), kRight, kTolerance));
}

class StillFormat : public ::testing::TestWithParam<const char*> {
protected:
    std::string Picture()
    {
        // The parameter names both the encoder and the extension, so "PNG" is saved as
        // picture.PNG. The file is written again on each call.
        return m_files.Save(TwoColourImage(120, 80, kLeft, kRight), GetParam(), QString("picture.") + GetParam());
    }
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

TEST_P(StillFormat, LoadsAtNaturalSizeAndDraws)
{
    // Moved away from the origin first, so that a load which also set the position would show.
    m_picture.move(5, 7);
    ASSERT_EQ(m_picture.Load(Picture()), 1);
    EXPECT_EQ(m_picture.pos(), QPoint(5, 7)) << "a load resizes, it does not move";
    EXPECT_EQ(m_picture.GetSize().cx, 120);
    EXPECT_EQ(m_picture.GetSize().cy, 80);
    // size() is the widget's size and GetSize() the picture's natural one. They agree after a
    // plain Load and part after LoadScaled, as the next test shows.
    EXPECT_EQ(m_picture.size(), QSize(120, 80));
    EXPECT_FALSE(m_picture.IsAnimation());
    ASSERT_EQ(m_picture.Draw(), 1);
    ExpectTwoColours(m_picture.CanvasImage(), QSize(120, 80));
}

// The "Bild wählen" order: Load for the size, then LoadScaled and DrawScaled.
TEST_P(StillFormat, ScaledLoadKeepsNaturalSizeAndDrawsShrunk)
{
    // Kept in a variable because a second Picture() call would rewrite the file between the two
    // loads.
    const std::string path = Picture();
    ASSERT_EQ(m_picture.Load(path), 1);
    ASSERT_EQ(m_picture.LoadScaled(path, 60, 40), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 120);
    EXPECT_EQ(m_picture.GetSize().cy, 80);
    EXPECT_EQ(m_picture.size(), QSize(60, 40));
    ASSERT_EQ(m_picture.DrawScaled(60, 40), 1);
    ExpectTwoColours(m_picture.CanvasImage(), QSize(60, 40));
}

INSTANTIATE_TEST_SUITE_P(Formats, StillFormat, ::testing::Values("BMP", "JPEG", "PNG"));

class StillPicture : public ::testing::Test {
protected:
    // The window colour is a green that the test pictures do not contain, so a grab shows whether
    // the fill or the canvas was painted.
    StillPicture()
    {
        QPalette palette = m_picture.palette();
        palette.setColor(QPalette::Window, QColor(10, 120, 10));
        m_picture.setPalette(palette);
    }
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

TEST_F(StillPicture, PaintShowsTheFillUntilDrawnThenTheCanvas)
{
    const std::string path = m_files.Save(TwoColourImage(40, 20, kLeft, kRight), "PNG", "p.png");
    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_TRUE(m_picture.CanvasImage().isNull()) << "no canvas pixels before a draw";
    // grab() renders the widget through its paint code without showing it on a screen.
    const QImage before = m_picture.grab().toImage();
    ASSERT_EQ(before.size(), QSize(40, 20));
    EXPECT_EQ(QColor(before.pixel(5, 5)), QColor(10, 120, 10));

    ASSERT_EQ(m_picture.Draw(), 1);
    // QImage equality also compares the formats, so the grab is converted before it is held
    // against the canvas.
    const QImage after = m_picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(after, m_picture.CanvasImage());
}

// Covers both ways to have no picture: nothing loaded yet, and a loaded picture dropped by
// Unload().
TEST_F(StillPicture, DrawWithoutAPictureFails)
{
    EXPECT_EQ(m_picture.Draw(), 0);
    EXPECT_EQ(m_picture.DrawScaled(20, 10), 0);
    const std::string path = m_files.Save(TwoColourImage(40, 20, kLeft, kRight), "PNG", "p.png");
    ASSERT_EQ(m_picture.Load(path), 1);
    m_picture.Unload();
    EXPECT_EQ(m_picture.Draw(), 0);
    EXPECT_TRUE(m_picture.CanvasImage().isNull());
}

TEST_F(StillPicture, ChangedFileIsReadAgain)
{
    const std::string path = m_files.Save(TwoColourImage(40, 20, kLeft, kRight), "PNG", "p.png");
    ASSERT_EQ(m_picture.Load(path), 1);
    // Same name, but another size and the colours exchanged. No Load follows, so LoadScaled itself
    // has to notice the change and update the natural size.
    m_files.Save(TwoColourImage(64, 48, kRight, kLeft), "PNG", "p.png");
    ASSERT_EQ(m_picture.LoadScaled(path, 32, 24), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 64);
    EXPECT_EQ(m_picture.GetSize().cy, 48);
    ASSERT_EQ(m_picture.DrawScaled(32, 24), 1);
    // x = 2 lies in the left half of 32 columns, far from the seam at 16, and now has the right
    // colour. PNG is lossless, so the tolerance is 0.
    EXPECT_TRUE(Near(m_picture.CanvasImage().pixel(2, 12), kRight, 0));
}

// The largest photo the pixel fields take: it loads, reports its size and
// shows scaled without ever being decoded whole.
TEST_F(StillPicture, HugeJpegLoadsAndShowsScaled)
{
    // One byte per pixel makes this image 300 million bytes; 32-bit pixels would take four times
    // that.
    QImage image(20000, 15000, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        std::fill(line, line + 10000, uchar{40});
        std::fill(line + 10000, line + 20000, uchar{220});
    }
    const std::string path = m_files.Save(image, "JPEG", "huge.jpg");
    // Frees the source pixels, so they do not occupy memory during the load.
    image = QImage();

    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 20000);
    EXPECT_EQ(m_picture.GetSize().cy, 15000);
    ASSERT_EQ(m_picture.LoadScaled(path, 350, 262), 1);
    ASSERT_EQ(m_picture.DrawScaled(350, 262), 1);
    const QImage canvas = m_picture.CanvasImage();
    ASSERT_EQ(canvas.size(), QSize(350, 262));
    EXPECT_TRUE(Near(canvas.pixel(40, 130), QColor(40, 40, 40), kTolerance));
    EXPECT_TRUE(Near(canvas.pixel(310, 130), QColor(220, 220, 220), kTolerance));
}

// The "Bild wählen" order, then "Berechnen" at the same size: the photo is
// decoded once, by Load, at the scale the preview needs, and the second draw
// at the same size reuses the first one's pixels.
// A photo far larger than the preview keeps its 1/8 decode shrunk by whole
// squares to about twice the preview's cover: the memory a chosen picture
// holds stays small.
TEST_F(StillPicture, KeepsAboutTwiceThePreviewOfAHugePhoto)
{
    const std::string path = m_files.Save(TwoColourImage(12000, 9000, kLeft, kRight), "JPEG", "huge.jpg");
    ASSERT_EQ(m_picture.Load(path), 1);
    // Holding the pointer keeps this object alive, so a later picture cannot reuse its address and
    // pass the equality check below by chance.
    const std::shared_ptr<const DecodedPicture> decoded = m_picture.StillPicture();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Size(), QSize(12000, 9000));
    // An eighth of 12000 x 9000 is 1500 x 1125, and halving gives 750 x 562.5, rounded up to 563.
    // Squares of 3 would leave 500 x 375, less than the 700 x 526 that twice the preview needs.
    EXPECT_EQ(decoded->Image().size(), QSize(750, 563)) << "1500 x 1125 halved: at least twice 350 x 263";
    ASSERT_EQ(m_picture.LoadScaled(path, 350, 262), 1);
    EXPECT_EQ(m_picture.StillPicture(), decoded);
    ASSERT_EQ(m_picture.DrawScaled(350, 262), 1);
    ExpectTwoColours(m_picture.CanvasImage(), QSize(350, 262));
}

TEST_F(StillPicture, ChoosingThenCalculatingDecodesOnce)
{
    const std::string path = m_files.Save(TwoColourImage(1600, 1200, kLeft, kRight), "JPEG", "photo.jpg");
    ASSERT_EQ(m_picture.Load(path), 1);
    const std::shared_ptr<const DecodedPicture> decoded = m_picture.StillPicture();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Size(), QSize(1600, 1200));
    // A quarter of 1600 x 1200 is 400 x 300, which covers the preview; an eighth, 200 x 150, would
    // not.
    EXPECT_EQ(decoded->Image().size(), QSize(400, 300)) << "the quarter scale covers 350 x 262";

    ASSERT_EQ(m_picture.LoadScaled(path, 350, 262), 1);
    EXPECT_EQ(m_picture.StillPicture(), decoded);
    ASSERT_EQ(m_picture.DrawScaled(350, 262), 1);
    // Copies that share a QImage's pixels have the same cache key, while a newly made image gets
    // another. An equal key after the second draw therefore means the pixels were reused.
    const qint64 drawn = decoded->ImageAt(QSize(350, 262)).cacheKey();
    ExpectTwoColours(m_picture.CanvasImage(), QSize(350, 262));

    ASSERT_EQ(m_picture.LoadScaled(path, 350, 262), 1);
    EXPECT_EQ(m_picture.StillPicture(), decoded);
    ASSERT_EQ(m_picture.DrawScaled(350, 262), 1);
    EXPECT_EQ(decoded->ImageAt(QSize(350, 262)).cacheKey(), drawn) << "the same size was drawn again";
    ExpectTwoColours(m_picture.CanvasImage(), QSize(350, 262));

    // 175 x 131 fits inside the kept 400 x 300, so the same decoded object must still serve.
    ASSERT_EQ(m_picture.LoadScaled(path, 175, 131), 1);
    EXPECT_EQ(m_picture.StillPicture(), decoded) << "a smaller size needs no new decode";
    ASSERT_EQ(m_picture.DrawScaled(175, 131), 1);
    ExpectTwoColours(m_picture.CanvasImage(), QSize(175, 131));
}

TEST_F(StillPicture, LargerDrawDecodesAtALargerScale)
{
    const std::string path = m_files.Save(TwoColourImage(1600, 1200, kLeft, kRight), "JPEG", "photo.jpg");
    ASSERT_EQ(m_picture.Load(path), 1);
    ASSERT_EQ(m_picture.LoadScaled(path, 1200, 900), 1);
    // Three quarters of the natural size. The 400 x 300 that Load keeps of such a photo would have
    // to be enlarged for this draw, so the picture has to be decoded again.
    EXPECT_EQ(m_picture.StillPicture()->Image().size(), QSize(1200, 900));
    ASSERT_EQ(m_picture.DrawScaled(1200, 900), 1);
    ExpectTwoColours(m_picture.CanvasImage(), QSize(1200, 900));

    // The decode for 1200 x 900 is smaller than the natural size, so Draw must still come out at
    // 1600 x 1200 after it.
    ASSERT_EQ(m_picture.Load(path), 1);
    ASSERT_EQ(m_picture.Draw(), 1) << "the natural size after a scaled decode";
    ExpectTwoColours(m_picture.CanvasImage(), QSize(1600, 1200));
}

// Ink and paper differ by 220 in red, 140 in green and 100 in blue, so IsBlend can take its mixing
// ratio from red and check it against the other two channels.
const QColor kInk(20, 60, 140);
const QColor kPaper(240, 200, 40);

// True when colour lies on the line from a to b, as a smooth scale blends.
bool IsBlend(QRgb colour, QColor a, QColor b, int tolerance)
{
    // One row per channel: the pixel's value, then that of a, then that of b.
    const int channels[3][3] = {
        {qRed(colour), a.red(), b.red()}, {qGreen(colour), a.green(), b.green()}, {qBlue(colour), a.blue(), b.blue()}};
    // Stays -1 when no channel of a and b differs by more than 50, and the range check below then
    // answers false.
    double t = -1;
    for (const auto& c : channels) {
        // Takes the ratio from the first channel with a wide span, since a small divisor would
        // magnify rounding errors.
        if (std::abs(c[2] - c[1]) > 50) {
            // For ink and paper, a pixel with red 130 gives (130 - 20) / (240 - 20) = 0.5. Green
            // must then be near 60 + 0.5 * 140 = 130 and blue near 140 - 0.5 * 100 = 90.
            t = double(c[0] - c[1]) / (c[2] - c[1]);
            break;
        }
    }
    // The 0.02 beyond either end allows for rounding: about 4 levels over red's span of 220.
    if (t < -0.02 || t > 1.02) {
        return false;
    }
    for (const auto& c : channels) {
        if (std::abs(c[0] - (c[1] + t * (c[2] - c[1]))) > tolerance) {
            return false;
        }
    }
    return true;
}

class MonoPicture : public ::testing::TestWithParam<const char*> {
protected:
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

// A 1-bit picture shrunk by an odd factor: its halves keep their two
// colours, and the seam between them blends them, with no dither of other
// colours anywhere.
TEST_P(MonoPicture, DrawnScaledShowsOnlyItsTwoColours)
{
    QImage mono(150, 100, QImage::Format_Mono);
    // Pixels of a mono image are indexes into this table: 0 is ink and 1 is paper.
    mono.setColorTable({kInk.rgb(), kPaper.rgb()});
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < mono.width(); ++x) {
            mono.setPixel(x, y, x < 75 ? 0 : 1);
        }
    }
    const std::string path = m_files.Save(mono, GetParam(), QString("mono.") + GetParam());
    ASSERT_EQ(m_picture.Load(path), 1);
    EXPECT_EQ(m_picture.GetSize().cx, 150);
    // 150 / 61 and 100 / 41 are both about 2.4, so target pixels do not line up with whole source
    // pixels.
    const QSize size(61, 41);
    ASSERT_EQ(m_picture.LoadScaled(path, size.width(), size.height()), 1);
    ASSERT_EQ(m_picture.DrawScaled(size.width(), size.height()), 1);
    const QImage canvas = m_picture.CanvasImage();
    ASSERT_EQ(canvas.size(), size);
    // Wrong pixels are counted and reported once, instead of in up to 61 * 41 = 2501 separate
    // failures.
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            // The seam at source column 75 falls at 75 * 61 / 150 = 30.5. Columns 28 to 32 may
            // therefore blend, while those outside must match their own colour within 2.
            const bool ok = x < 28   ? Near(pixel, kInk, 2)
                            : x > 32 ? Near(pixel, kPaper, 2)
                                     : IsBlend(pixel, kInk, kPaper, 3);
            wrong += ok ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels neither of its colours nor a blend of them";
}

// Both formats store the two colours without loss, which the narrow tolerance of 2 depends on.
INSTANTIATE_TEST_SUITE_P(Formats, MonoPicture, ::testing::Values("BMP", "PNG"));

// Selects what the test expects of the previous picture after the failed loads: still there and
// drawable, or gone.
enum class Failure { BeforeRead, AfterRead };

struct BadFile {
    const char* name;
    QByteArray (*bytes)(const QByteArray& goodJpeg);  // null: no file at all
    Failure failure;
};

QByteArray NoBytes(const QByteArray&)
{
    return QByteArray();
}
QByteArray CutJpeg(const QByteArray& jpeg)
{
    // The first 20 bytes still begin like a JPEG but end before any picture data.
    return jpeg.left(20);
}
QByteArray Text(const QByteArray&)
{
    return QByteArray("not a picture, only words\n");
}
QByteArray Gif90a(const QByteArray&)
{
    GifLayout layout;
    layout.screenWidth = 8;
    layout.screenHeight = 8;
    layout.palette = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
    layout.frames.push_back(SolidFrame(0, 0, 8, 8, 1));
    QByteArray gif = WriteGif(layout);
    // Bytes 3 to 5 of a GIF hold its version. Only these change, so the rest stays a well-formed
    // GIF and the version alone sets this file apart.
    gif.replace(3, 3, "90a");
    return gif;
}

// The name serves as file name and as test name suffix, so it must be unique and free of spaces or
// punctuation. Both rows without a byte maker depend on it too: the test creates a directory for
// "folder" and nothing for "missing".
const BadFile kBadFiles[] = {
    {"missing", nullptr, Failure::BeforeRead}, {"folder", nullptr, Failure::BeforeRead},
    {"empty", NoBytes, Failure::BeforeRead},   {"truncated", CutJpeg, Failure::AfterRead},
    {"text", Text, Failure::AfterRead},        {"gif90a", Gif90a, Failure::AfterRead},
};

class BadPictureFile : public ::testing::TestWithParam<BadFile> {
protected:
    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

// A load that fails before the data was read leaves the picture shown; one
// that fails after leaves the control empty.
TEST_P(BadPictureFile, FailsAndKeepsOrDropsThePreviousPicture)
{
    const QImage good = TwoColourImage(48, 32, kLeft, kRight);
    const std::string goodPath = m_files.Save(good, "JPEG", "good.jpg");
    // Scaled to half, so the natural size 48 x 32 and the widget size 24 x 16 differ and the
    // checks below can tell which of them a failed load touched.
    ASSERT_EQ(m_picture.LoadScaled(goodPath, 24, 16), 1);
    ASSERT_EQ(m_picture.DrawScaled(24, 16), 1);
    const QImage shown = m_picture.CanvasImage();

    const BadFile& bad = GetParam();
    std::string path = m_files.PathOf(bad.name);
    if (bad.bytes) {
        // The good JPEG is handed to each byte maker, though only CutJpeg uses it.
        QFile goodFile(QString::fromStdString(goodPath));
        ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
        path = m_files.Write(bad.bytes(goodFile.readAll()), bad.name);
    } else if (std::string(bad.name) == "folder") {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    }

    EXPECT_EQ(m_picture.Load(path), 0);
    // The second failure follows directly on the first, through the other entry point. Its 10 x 10
    // differs from 24 x 16, so a failed load that still resized the widget would be noticed.
    EXPECT_EQ(m_picture.LoadScaled(path, 10, 10), 0);
    if (bad.failure == Failure::BeforeRead) {
        EXPECT_EQ(m_picture.GetSize().cx, 48);
        EXPECT_EQ(m_picture.GetSize().cy, 32);
        EXPECT_EQ(m_picture.size(), QSize(24, 16));
        EXPECT_EQ(m_picture.CanvasImage(), shown);
        // The old picture is not just left on the canvas: it can still be drawn anew.
        EXPECT_EQ(m_picture.DrawScaled(24, 16), 1);
    } else {
        EXPECT_TRUE(m_picture.CanvasImage().isNull());
        EXPECT_EQ(m_picture.Draw(), 0);
        EXPECT_EQ(m_picture.size(), QSize(24, 16)) << "the window keeps its size";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BadPictureFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
