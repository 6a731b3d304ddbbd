// The picture control on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2,
// set by the test run): the layout stays in logical pixels, a still picture
// is drawn in device pixels, an animation's pixels are doubled.
#include "picture/control/CAnimatedPicture.h"
#include "tests/picture/support/PictureFiles.h"
#include "tests/picture/support/SteppedStopEvent.h"
#include "tests/picture/support/TestFrames.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

class HighDensity : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_picture.devicePixelRatioF() != 2.0) {
            if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
                GTEST_SKIP() << "run with QT_SCALE_FACTOR=2";
            }
            FAIL() << "device pixel ratio " << m_picture.devicePixelRatioF() << ", not 2";
        }
    }

    QImage Shown()
    {
        m_picture.show();
        QCoreApplication::processEvents();
        return m_picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    PictureFiles m_files;
    CAnimatedPicture m_picture;
};

// A one-pixel checkerboard of 400 x 300 shown at 200 x 150 logical pixels
// fills 400 x 300 device pixels with exactly its own pixels.
TEST_F(HighDensity, StillPictureKeepsDistinctDevicePixels)
{
    QImage pattern(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x) {
            pattern.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    const std::string path = m_files.Save(pattern, "PNG", "pattern.png");
    ASSERT_EQ(m_picture.LoadScaled(path, 200, 150), 1);
    ASSERT_EQ(m_picture.DrawScaled(200, 150), 1);
    EXPECT_EQ(m_picture.size(), QSize(200, 150)) << "the layout is in logical pixels";
    EXPECT_EQ(m_picture.GetSize().cx, 400);

    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    int same = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            same += shown.pixel(x, y) == pattern.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(same, 400 * 300) << "neighbouring device pixels ran together";
}

// The "Bild wählen" order: Load decodes the photo for the preview's device
// pixels, so the LoadScaled and DrawScaled after it decode nothing again.
TEST_F(HighDensity, ChosenPhotoIsDecodedOnceForTheDevicePixels)
{
    const std::string path = m_files.Save(TwoColourImage(1600, 1200, Qt::red, Qt::blue), "JPEG", "photo.jpg");
    ASSERT_EQ(m_picture.Load(path), 1);
    const std::shared_ptr<const DecodedPicture> decoded = m_picture.StillPicture();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Image().size(), QSize(800, 600)) << "half scale covers 700 x 524 device pixels";
    const qint64 pixels = decoded->Image().cacheKey();

    ASSERT_EQ(m_picture.LoadScaled(path, 350, 262), 1);
    EXPECT_EQ(m_picture.StillPicture(), decoded);
    ASSERT_EQ(m_picture.DrawScaled(350, 262), 1);
    EXPECT_EQ(decoded->Image().cacheKey(), pixels) << "decoded again to draw";
    EXPECT_EQ(m_picture.CanvasImage().size(), QSize(700, 524));
}

// GIF pixels are logical pixels: each shows as a 2 x 2 block.
TEST_F(HighDensity, AnimationPixelsAreDoubled)
{
    const auto event = std::make_shared<SteppedStopEvent>();
    m_picture.SetStopEvent(event);
    ASSERT_EQ(m_picture.LoadFrames({SolidPictureFrame(QRect(0, 0, 10, 10), Qt::red, 1000),
                                    SolidPictureFrame(QRect(0, 0, 1, 1), Qt::red, 1000)},
                                   30, 20),
              1);
    m_picture.Draw();
    ASSERT_TRUE(m_picture.IsPlaying());
    ASSERT_TRUE(event->AwaitWaits(1)) << "frame 0 was not drawn";
    m_picture.Stop();
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), QSize(60, 40));
    EXPECT_EQ(QColor(shown.pixel(19, 19)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(20, 20)), QColor(Qt::red));
}

}  // namespace
}  // namespace pixmetra::test
