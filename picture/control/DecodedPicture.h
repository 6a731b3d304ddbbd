// A picture decoded by Qt's image readers from a whole file held in memory:
// its pixel size and a stretching draw.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

class QPainter;
class QRect;

namespace pixmetra {

class DecodedPicture {
public:
    // Reads only the header for the pixel size, and keeps the data: the
    // pixels are decoded when drawn, at the size drawn, so a big photo shown
    // small is never decoded whole. Null when no reader takes the data.
    static std::shared_ptr<DecodedPicture> FromData(const QByteArray& data);

    // Decodes all of the data now; a known format saves the reader's guess.
    // Null when that fails.
    static std::shared_ptr<DecodedPicture> Decode(const QByteArray& data, const char* format = nullptr);

    // Wraps pixels decoded elsewhere; null for a null image.
    static std::shared_ptr<DecodedPicture> FromImage(QImage image);

    // The picture's size in pixels.
    QSize Size() const { return m_size; }

    // The pixels at the natural size; null while they are not decoded.
    const QImage& Image() const { return m_image; }

    // The whole picture at the given size: a scaled decode of the data when
    // the pixels are not decoded, else the pixels stretched. Null on failure.
    QImage ImageAt(const QSize& size) const;

    // Stretches the whole picture into target; false when it cannot be decoded.
    bool Draw(QPainter& painter, const QRect& target) const;

private:
    DecodedPicture(QByteArray data, QSize size, QImage image);

    QByteArray m_data;
    QSize m_size;
    QImage m_image;
};

}  // namespace pixmetra
