/*
 * Builds the bytes of a DNG from an in-memory picture: the pixels are unpacked to tight RGB rows,
 * joined by the orientation and the JPEG preview in a DngPicture, and the bytes Dng returns are
 * copied into a QByteArray.
 */
#include "tests/printing/RawFixtures.h"

#include "tests/header/DngFixtures.h"

namespace pixmetra::test {

QByteArray DngOf(const QImage& stored, int orientation, const QByteArray& jpegPreview, int previewWidth,
                 int previewHeight)
{
    const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
    DngPicture picture;
    picture.width = std::uint32_t(rgb.width());
    picture.height = std::uint32_t(rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* line = rgb.constScanLine(y);
        // QImage pads its scan lines to four bytes, so width * 3 bytes are taken: 15 of 16 for
        // five pixels.
        picture.rgb.insert(picture.rgb.end(), line, line + std::size_t(rgb.width()) * 3);
    }
    picture.orientation = orientation;
    picture.jpegPreview.assign(jpegPreview.begin(), jpegPreview.end());
    picture.previewWidth = std::uint32_t(previewWidth);
    picture.previewHeight = std::uint32_t(previewHeight);
    const Bytes bytes = Dng(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

}  // namespace pixmetra::test
