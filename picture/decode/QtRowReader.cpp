/*
 * Decodes a picture whole with QImageReader and passes it on as four-byte rows from the top down.
 * Sizes are checked before and after decoding, then the facts are filled in, since the consumer's
 * Begin reads them. Every exit returns a LoadResult, so the optional is never empty, and the row
 * request is not used: the consumer gets all rows.
 */
#include "picture/decode/QtRowReader.h"

#include "picture/decode/PictureLimits.h"

#include <QColorSpace>
#include <QImage>
#include <QImageReader>

namespace pixmetra {

std::optional<LoadResult> ReadWithQt(const PictureFile& file, const RowRequest&, RowConsumer& consumer,
                                     PictureFacts& facts, Operation* operation)
{
    PictureFileDevice device(file, operation);
    QImageReader reader(&device);
    // Pixels as stored: the orientation is the consumer's to apply.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kMaxDecodeMiB);
    // Not every format can tell its size before decoding. An invalid size passes here and the
    // decoded image is checked again below.
    const QSize size = reader.size();
    if (size.isValid() && !FitsCanvasLimit(size.width(), size.height())) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // A cancelled read also ends in a null image, so the operation is asked before the
        // reader's own error.
        return LoadFailed(Cancelled(operation)                                     ? LoadFailure::Cancelled
                          : reader.error() == QImageReader::UnsupportedFormatError ? LoadFailure::NotAPicture
                                                                                   : LoadFailure::Undecodable);
    }
    if (!FitsCanvasLimit(image.width(), image.height())) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        facts.icc = image.colorSpace().iccProfile();
    }
    facts.stored = image.size();
    // Alpha is noted before the conversion, which picks its format by it. Both formats hold four
    // bytes in the order R, G, B and then alpha or filler, so one row layout fits both.
    facts.alpha = image.hasAlphaChannel();
    image.convertTo(facts.alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
        return LoadFailed(LoadFailure::OverLimits);
    }
    LoadResult failure;
    if (!consumer.Begin(facts, RowShape{image.size(), RowLayout::Rgba, RowOrder::TopDown}, failure)) {
        // failure still reads as success when the consumer refused without naming a reason; it
        // then gets one here, so that a refusal is not returned as a success.
        return failure ? LoadFailed(LoadFailure::OverLimits) : failure;
    }
    for (int y = 0; y < image.height(); ++y) {
        // Asked for each row, so a stop takes effect between rows and End is not called.
        if (Cancelled(operation)) {
            return LoadFailed(LoadFailure::Cancelled);
        }
        consumer.Row(y, image.constScanLine(y));
    }
    if (!consumer.End(failure)) {
        return failure ? LoadFailed(LoadFailure::Undecodable) : failure;
    }
    return LoadResult{};
}

}  // namespace pixmetra
