#include "picture/control/DecodedPicture.h"

#include "picture/control/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRect>

namespace pixmetra {
namespace {

// A reader over bytes in memory; the buffer shares the bytes, no copy.
class MemoryReader {
public:
    explicit MemoryReader(const QByteArray& data, const char* format = nullptr)
    {
        m_buffer.setData(data);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        if (format) {
            m_reader.setFormat(format);
        }
        // Pixels as stored: the print size counts the file's own rows and columns.
        m_reader.setAutoTransform(false);
        m_reader.setAllocationLimit(kMaxDecodeMiB);
    }
    QImageReader& operator*() { return m_reader; }
    QImageReader* operator->() { return &m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

}  // namespace

DecodedPicture::DecodedPicture(QByteArray data, QSize size, QImage image)
    : m_data(std::move(data)), m_size(size), m_image(std::move(image))
{
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromData(const QByteArray& data)
{
    MemoryReader reader(data);
    if (!reader->canRead()) {
        return nullptr;
    }
    const QSize size = reader->size();
    if (!size.isValid()) {
        // This reader cannot tell its size from the header: decode it whole.
        return Decode(data);
    }
    if (size.isEmpty()) {
        return nullptr;
    }
    return std::shared_ptr<DecodedPicture>(new DecodedPicture(data, size, QImage()));
}

std::shared_ptr<DecodedPicture> DecodedPicture::Decode(const QByteArray& data, const char* format)
{
    MemoryReader reader(data, format);
    QImage image = reader->read();
    if (image.isNull()) {
        return nullptr;
    }
    return FromImage(std::move(image));
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromImage(QImage image)
{
    if (image.isNull()) {
        return nullptr;
    }
    const QSize size = image.size();
    return std::shared_ptr<DecodedPicture>(new DecodedPicture(QByteArray(), size, std::move(image)));
}

QImage DecodedPicture::ImageAt(const QSize& size) const
{
    if (size.isEmpty()) {
        return QImage();
    }
    if (!m_image.isNull()) {
        if (size == m_image.size()) {
            return m_image;
        }
        if (!FitsCanvasLimit(size.width(), size.height())) {
            return QImage();
        }
        return m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    MemoryReader reader(m_data);
    if (size != m_size) {
        // JPEG readers scale in the DCT domain; others decode whole, then scale.
        reader->setScaledSize(size);
    }
    return reader->read();
}

bool DecodedPicture::Draw(QPainter& painter, const QRect& target) const
{
    const QImage image = ImageAt(target.size());
    if (image.isNull()) {
        return false;
    }
    painter.drawImage(target.topLeft(), image);
    return true;
}

}  // namespace pixmetra
