// JPEG photos with an EXIF orientation: counted and shown upright, and
// decoded at a DCT scale chosen in the upright axes.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/JpegDecoder.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PictureFiles.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

// Encodes small pictures in memory, writes an orientation into the bytes and checks the decoded
// result against one of two references. The corner tests compare two coloured blocks with the
// hand-written positions in kTurns, going from CornerImage through BlockCentre to ExpectCorners.
// The pixel-exact tests compare a tagged decode with an untagged decode of the same bytes, turned
// by TurnedByQt. Some tests call DecodeJpeg on bytes; others write a file and go through
// CAnimatedPicture.
const QColor kRed(220, 20, 20);
const QColor kGreen(20, 200, 20);
const QColor kGrey(128, 128, 128);
// Any two of the three colours differ by at least 108 levels in some channel, so this leaves room
// for JPEG loss without taking one for another.
constexpr int kTolerance = 40;
// The blocks start at x 0 and 48, multiples of 16, so they fill whole 8 x 8 DCT blocks even where
// chroma is halved, and grey does not bleed into them.
constexpr int kBlock = 16;

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Stored 64 x 37: a red block in the stored top-left corner, a green one in
// the stored top-right corner; the two corners tell all eight turns apart.
// The height is no multiple of the rows the decoder turns at once.
QImage CornerImage()
{
    QImage image(64, 37, QImage::Format_RGB32);
    image.fill(kGrey);
    QPainter painter(&image);
    painter.fillRect(0, 0, kBlock, kBlock, kRed);
    painter.fillRect(64 - kBlock, 0, kBlock, kBlock, kGreen);
    return image;
}

// The size is the upright one. Far sides mirror the near ones: in a width of 64, left is 8 and
// right is 64 - 8 - 1 = 55, which is where a mirror puts column 8.
QPoint BlockCentre(Corner corner, QSize size)
{
    const int left = kBlock / 2;
    const int right = size.width() - kBlock / 2 - 1;
    const int top = kBlock / 2;
    const int bottom = size.height() - kBlock / 2 - 1;
    switch (corner) {
    case Corner::TopLeft: return {left, top};
    case Corner::TopRight: return {right, top};
    case Corner::BottomLeft: return {left, bottom};
    case Corner::BottomRight: return {right, bottom};
    }
    // Every enumerator returns above; this only keeps control from running off the end.
    return {};
}

// Where the two stored blocks must be seen once the picture is upright, and the size it then has.
struct TurnCase {
    int orientation;
    QSize upright;
    Corner red;
    Corner green;
};

// Orientation 6, for example, is a quarter turn clockwise: the stored top-left goes to the top
// right, the stored top-right to the bottom right, and 64 x 37 becomes 37 x 64. Orientation 1 must
// stay first, as a test below takes kTurns[0] for the unturned picture.
const TurnCase kTurns[] = {
    {1, {64, 37}, Corner::TopLeft, Corner::TopRight},       {2, {64, 37}, Corner::TopRight, Corner::TopLeft},
    {3, {64, 37}, Corner::BottomRight, Corner::BottomLeft}, {4, {64, 37}, Corner::BottomLeft, Corner::BottomRight},
    {5, {37, 64}, Corner::TopLeft, Corner::BottomLeft},     {6, {37, 64}, Corner::TopRight, Corner::BottomRight},
    {7, {37, 64}, Corner::BottomRight, Corner::TopRight},   {8, {37, 64}, Corner::BottomLeft, Corner::TopLeft},
};

void ExpectCorners(const QImage& image, const TurnCase& c)
{
    // Must come before the pixel reads, whose positions are worked out from c.upright and could
    // lie outside an image of another size. A failure leaves only this function, so the caller
    // goes on to its next case.
    ASSERT_EQ(image.size(), c.upright) << "orientation " << c.orientation;
    const QPoint red = BlockCentre(c.red, c.upright);
    const QPoint green = BlockCentre(c.green, c.upright);
    EXPECT_TRUE(Near(image.pixel(red), kRed, kTolerance))
        << "orientation " << c.orientation << ": " << QColor(image.pixel(red)).name().toStdString() << " at " << red.x()
        << "," << red.y();
    EXPECT_TRUE(Near(image.pixel(green), kGreen, kTolerance))
        << "orientation " << c.orientation << ": " << QColor(image.pixel(green)).name().toStdString() << " at "
        << green.x() << "," << green.y();
}

// The "Bild wählen" road: Load for the size, LoadScaled and DrawScaled to show it.
TEST(UprightJpeg, EveryOrientationCountsAndShowsAsSeen)
{
    PictureFiles files;
    const QByteArray stored = EncodeJpeg(CornerImage(), JpegKind::Baseline);
    for (const TurnCase& c : kTurns) {
        for (const JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive}) {
            const QByteArray jpeg = kind == JpegKind::Baseline ? stored : EncodeJpeg(CornerImage(), kind);
            const std::string path =
                files.Write(WithExifOrientation(jpeg, c.orientation), QString("turn%1.jpg").arg(c.orientation));
            CAnimatedPicture picture;
            ASSERT_EQ(picture.Load(path), 1) << c.orientation;
            EXPECT_EQ(picture.GetSize().cx, c.upright.width()) << c.orientation;
            EXPECT_EQ(picture.GetSize().cy, c.upright.height()) << c.orientation;
            // Asking for the full upright size keeps the blocks 16 pixels wide, as BlockCentre
            // expects.
            ASSERT_EQ(picture.LoadScaled(path, c.upright.width(), c.upright.height()), 1);
            ASSERT_EQ(picture.DrawScaled(c.upright.width(), c.upright.height()), 1);
            ExpectCorners(picture.CanvasImage(), c);
        }
    }
}

// The stored picture turned by Qt's own image operations.
QImage TurnedByQt(const QImage& stored, int orientation)
{
    // With y pointing down, rotate(90) turns clockwise. Orientations 5 and 7 add a mirror to it:
    // for 5 the stored top-left goes to the top right, and the horizontal mirror brings it back to
    // the top left, as in kTurns.
    const QImage quarter = stored.transformed(QTransform().rotate(90));
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return quarter.mirrored(true, false);
    case 6: return quarter;
    case 7: return quarter.mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}

// Every pixel, the last rows of an odd height included, lands where the turn puts it.
TEST(UprightJpeg, TurnedPixelsAreTheStoredOnesTurned)
{
    QImage noise(53, 41, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            // qRgb keeps the low eight bits, so x * 5 wraps from 255 to 4 in the last column. That
            // does no harm, as decodes are compared with each other and not with this image.
            noise.setPixel(x, y, qRgb(x * 5, y * 6, (x * y) % 256));
        }
    }
    const QByteArray jpeg = EncodeJpeg(noise, JpegKind::Progressive);
    // Decoding the same bytes without a tag gives both sides the same JPEG loss, so the comparison
    // below can be exact.
    const JpegDecode stored = DecodeJpeg(jpeg, noise.size());
    ASSERT_EQ(stored.image.size(), noise.size());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // The cover stays 53 x 41 for the quarter turns too. Their upright picture is only 41
        // wide, less than the cover asks, so full size is still expected.
        const JpegDecode turned = DecodeJpeg(WithExifOrientation(jpeg, orientation), noise.size());
        // QImage's == also compares formats, and transformed() may return a different one.
        const QImage expected = TurnedByQt(stored.image, orientation).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(turned.image.size(), expected.size()) << orientation;
        EXPECT_TRUE(turned.image == expected) << orientation;
    }
}

TEST(UprightJpeg, CmykPhotoTurnsToo)
{
    const unsigned char inks[4] = {0, 255, 255, 0};  // red
    const JpegDecode decoded = DecodeJpeg(WithExifOrientation(EncodeCmykJpeg(32, 16, inks), 6), QSize(16, 32));
    ASSERT_EQ(decoded.failure, JpegFailure::None);
    EXPECT_EQ(decoded.orientation, 6);
    EXPECT_EQ(decoded.size, QSize(16, 32));
    ASSERT_EQ(decoded.image.size(), QSize(16, 32));
    // The last pixel of the upright picture, so the turn must have filled it to its far corner.
    EXPECT_TRUE(Near(decoded.image.pixel(15, 31), QColor(255, 0, 0), kTolerance));
}

// A 1600 x 1200 photo stored sideways shows as 1200 x 1600: a cover of
// 150 x 200 is one eighth of it. Scaling the stored axes to that cover would
// need a quarter (400 x 300).
TEST(UprightJpeg, QuarterTurnedPhotoDecodesAtTheScaleOfItsUprightCover)
{
    const QByteArray stored = EncodeJpeg(FlatGrey(1600, 1200), JpegKind::Baseline);
    for (const int orientation : {5, 6, 7, 8}) {
        const JpegDecode decoded = DecodeJpeg(WithExifOrientation(stored, orientation), QSize(150, 200));
        EXPECT_EQ(decoded.size, QSize(1200, 1600)) << orientation;
        EXPECT_EQ(decoded.image.size(), QSize(150, 200)) << orientation;
    }
    // A half turn keeps the axes, so here an eighth is 200 x 150.
    const JpegDecode halfTurn = DecodeJpeg(WithExifOrientation(stored, 3), QSize(200, 150));
    EXPECT_EQ(halfTurn.size, QSize(1600, 1200));
    EXPECT_EQ(halfTurn.image.size(), QSize(200, 150));

    PictureFiles files;
    const std::string path = files.Write(WithExifOrientation(stored, 6), "portrait.jpg");
    CAnimatedPicture picture;
    // No Load comes first: LoadScaled alone must report the full upright size while the picture it
    // holds is only 150 x 200.
    ASSERT_EQ(picture.LoadScaled(path, 150, 200), 1);
    EXPECT_EQ(picture.GetSize().cx, 1200);
    EXPECT_EQ(picture.GetSize().cy, 1600);
    ASSERT_NE(picture.StillPicture(), nullptr);
    EXPECT_EQ(picture.StillPicture()->Image().size(), QSize(150, 200));
    EXPECT_EQ(picture.DrawScaled(150, 200), 1);
    EXPECT_EQ(picture.CanvasImage().size(), QSize(150, 200));
}

// A damaged or out-of-range tag leaves the picture as stored.
TEST(UprightJpeg, UnknownOrientationKeepsThePictureAsStored)
{
    const QByteArray stored = EncodeJpeg(CornerImage(), JpegKind::Baseline);
    // 0 and 9 lie just outside the valid 1 to 8.
    for (const int orientation : {0, 9, 255}) {
        const JpegDecode decoded = DecodeJpeg(WithExifOrientation(stored, orientation), QSize(64, 37));
        EXPECT_EQ(decoded.orientation, 1) << orientation;
        ExpectCorners(decoded.image, kTurns[0]);
    }
}

// A progressive photo shown at 1/8 is made from its DC scans and turned
// like any other rows.
TEST(UprightJpeg, AnEighthFromTheDcScansIsTurnedToo)
{
    QImage noise(203, 117, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
        }
    }
    const QByteArray jpeg = EncodeJpeg(noise, JpegKind::Progressive);
    // An eighth rounded up: 203 / 8 = 25.4 gives 26, and 117 / 8 = 14.6 gives 15.
    const QSize eighth(26, 15);
    const JpegDecode stored = DecodeJpeg(jpeg, eighth);
    ASSERT_EQ(stored.image.size(), eighth);
    // Without this the loop could compare turns of an ordinary decode and say nothing about the DC
    // scans.
    ASSERT_TRUE(stored.fromDcScans);
    for (int orientation = 2; orientation <= 8; ++orientation) {
        // Left at 26 x 15, the cover would be too wide for an eighth of the 117 x 203 upright
        // picture, which is only 15 across, and a larger scale would be needed.
        const QSize upright = orientation >= 5 ? eighth.transposed() : eighth;
        const JpegDecode turned = DecodeJpeg(WithExifOrientation(jpeg, orientation), upright);
        EXPECT_TRUE(turned.fromDcScans) << orientation;
        const QImage expected = TurnedByQt(stored.image, orientation).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(turned.image.size(), expected.size()) << orientation;
        EXPECT_TRUE(turned.image == expected) << orientation;
    }
}

}  // namespace
}  // namespace pixmetra::test
