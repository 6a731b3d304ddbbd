#include "app/help/BookImage.h"

#include "app/help/HelpLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace pixmetra::help {

QImage DecodeBookImage(const QByteArray& bytes, std::int64_t& budgetBytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // A book's pictures are ordinary ones; other readers (vector drawings,
    // multi-page formats) could cost what their declared size does not say.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "gif" && format != "bmp")
        return {};
    reader.setAllocationLimit(kMaxImageDecodeMiB);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    if (pixels > kMaxImagePixels || pixels * 4 > budgetBytes)
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.sizeInBytes() > budgetBytes)
        return {};
    budgetBytes -= image.sizeInBytes();
    return image;
}

}  // namespace pixmetra::help
