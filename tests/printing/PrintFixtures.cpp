/*
 * Draws the test pictures in memory and encodes them as JPEG bytes, so that tests can work out
 * beforehand which colour belongs at which place.
 */
#include "tests/printing/PrintFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace pixmetra::test {

QImage LinedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    // Rounded down to an even number, so that half lies on each side of the mark: 3000 wide gives
    // 30, 550 gives 4.
    const int thickness = std::max(4, width / 100) / 2 * 2;
    QPainter painter(&image);
    painter.fillRect(int(width * kLineAt) - thickness / 2, 0, thickness, height, Qt::black);
    painter.fillRect(0, int(height * kLineAt) - thickness / 2, width, thickness, Qt::black);
    return image;
}

QImage GreenPatches(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(0, 255, 0));
    // Takes the spare column of an odd width.
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(64, 128, 64));
    return image;
}

QByteArray JpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

}  // namespace pixmetra::test
