// A phone photo stored sideways with an EXIF orientation: the window's pixel
// inputs and preview show it upright, and the command-line calculator counts
// the same file the same way.
#include "calculator/Texts.h"
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/support/CommandRun.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace pixmetra::test {
namespace {

using namespace res;

class UprightPhotoWindowTest : public WindowFixture {
protected:
    // Stored 400 x 300 with a red top-left quarter, tagged as turned.
    QString WritePhoto(const char* name, int orientation)
    {
        QImage stored(400, 300, QImage::Format_RGB32);
        stored.fill(QColor(128, 128, 128));
        QPainter(&stored).fillRect(0, 0, 200, 150, QColor(220, 20, 20));
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WithExifOrientation(EncodeJpeg(stored, JpegKind::Baseline), orientation));
        return path;
    }
};

struct PhotoCase {
    int orientation;
    const char* pixelsH;
    const char* pixelsV;
    QPoint redAt;  // in the preview's own pixels, upright
};

TEST_F(UprightPhotoWindowTest, PixelInputsAndPreviewAreUprightAndAgreeWithTheCommandLine)
{
    // The preview box takes 300 x 300 pixels at most: the upright 300 x 400
    // photo shows as 225 x 300.
    const PhotoCase cases[] = {
        {1, "400", "300", {50, 50}},
        {6, "300", "400", {175, 50}},  // turned clockwise: the stored top-left goes top right
        {8, "300", "400", {50, 250}},
        {3, "400", "300", {250, 200}},
    };
    ApplyMode(kModePixelsAndDpi);
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = WritePhoto("phone.jpg", c.orientation);
        ChooseImage(path);
        EXPECT_EQ(Text(IDC_PIXELS_H), c.pixelsH);
        EXPECT_EQ(Text(IDC_PIXELS_V), c.pixelsV);
        const QImage canvas = window->Picture().CanvasImage();
        const bool portrait = QString(c.pixelsH).toInt() < QString(c.pixelsV).toInt();
        EXPECT_EQ(canvas.width() < canvas.height(), portrait) << canvas.width() << "x" << canvas.height();
        ASSERT_TRUE(canvas.rect().contains(c.redAt));
        const QColor red = canvas.pixelColor(c.redAt);
        EXPECT_GT(red.red(), 180) << red.name().toStdString();
        EXPECT_LT(red.green(), 70) << red.name().toStdString();

        Type(IDC_DPI_H, "100");
        Type(IDC_DPI_V, "100");
        Click(IDC_CALCULATE);
        const CommandRun run =
            RunCommand(PIXMETRA_CALC_PATH, {"--mode", "pixels-dpi", "--dpi", "100", path.toStdString()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string format = "Bildformat: " + Text(IDC_FORMAT_H_TEXT).toStdString() + " x " +
                                   Text(IDC_FORMAT_V_TEXT).toStdString() + " px\n";
        EXPECT_NE(run.out.find(format), std::string::npos) << format << run.out;
        const std::string paper = "Papiergrösse: " + Text(IDC_PAPER_H_TEXT).toStdString() + " x " +
                                  Text(IDC_PAPER_V_TEXT).toStdString() + " cm\n";
        EXPECT_NE(run.out.find(paper), std::string::npos) << paper << run.out;
    }
}

}  // namespace
}  // namespace pixmetra::test
