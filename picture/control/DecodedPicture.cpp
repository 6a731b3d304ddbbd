#include "picture/control/DecodedPicture.h"

#include "picture/decode/ColourStep.h"
#include "picture/decode/HeifDecoder.h"
#include "picture/decode/JpegDecoder.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/RawPreview.h"
#include "picture/decode/RowDecoders.h"
#include "picture/decode/UprightPixels.h"
#include "picture/header/FormatSignatures.h"
#include "picture/header/RegularFile.h"
#include "picture/shrink/BoxShrink.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pixmetra {
namespace {

// Bytes in memory that stop giving any once the load they belong to was
// ended, so that a long decode of Qt's ends at its next read.
class CancellableBuffer : public QBuffer {
public:
    explicit CancellableBuffer(const Operation* operation) : m_pOperation(operation) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        return Cancelled(m_pOperation) ? -1 : QBuffer::readData(data, maxSize);
    }

private:
    const Operation* m_pOperation;
};

// Smooth scaling works on 32-bit pixels; scaling a 1-bit or indexed picture
// in its own format dithers it.
QImage ToScalable(QImage image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied: return image;
    default:
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        return image;
    }
}

// The picture fitted into the first preview box, rounded up so that the
// box's own truncated fit is never larger.
QSize FirstPreviewCover(QSize size)
{
    if (size.isEmpty()) {
        return size;
    }
    const double scale =
        std::min({1.0, double(kFirstPreviewWidth) / size.width(), double(kFirstPreviewHeight) / size.height()});
    return QSize(std::min(size.width(), int(std::ceil(size.width() * scale))),
                 std::min(size.height(), int(std::ceil(size.height() * scale))));
}

}  // namespace

DecodedPicture::DecodedPicture(QByteArray data, std::optional<PictureOrigin> origin, QSize size, QImage image,
                               bool jpeg)
    : m_data(std::move(data)), m_origin(std::move(origin)), m_size(size), m_bJpeg(jpeg), m_image(std::move(image))
{
}

namespace {

LoadResult JpegLoadFailure(JpegFailure failure)
{
    return JpegLoadResult(failure);
}

// Qt's reader over device: the picture whole, in a format that scales
// smoothly, or null with the reason.
QImage ReadWhole(QIODevice& device, LoadResult& failure, const Operation* operation)
{
    QImageReader reader(&device);
    // Pixels as stored: only a JPEG's EXIF orientation turns a picture,
    // as the command-line calculator counts it too.
    reader.setAutoTransform(false);
    reader.setAllocationLimit(kMaxDecodeMiB);
    QImage image = reader.read();
    if (image.isNull()) {
        failure = LoadFailed(Cancelled(operation)                                     ? LoadFailure::Cancelled
                             : reader.error() == QImageReader::UnsupportedFormatError ? LoadFailure::NotAPicture
                                                                                      : LoadFailure::Undecodable);
        return QImage();
    }
    if (!FitsCanvasLimit(image.width(), image.height())) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return QImage();
    }
    image = ToScalable(InSrgbImage(std::move(image)));
    if (image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
    }
    return image;
}

// What is kept of a picture decoded far larger than it is shown (a JPEG at
// 1/8, its smallest DCT scale, or one decoded whole): squares of whole pixels averaged, to no less than
// twice the cover on each axis, so that a load holds a few times what the
// preview shows, not megabytes more. Whole squares and the margin keep the
// drawn preview as sharp as one drawn from the decode itself. A larger draw
// decodes again.
QImage KeptForCover(QImage image, QSize cover)
{
    // Averaging premultiplied pixels is what keeps edges against
    // transparency right.
    const QImage::Format format = image.format();
    if (cover.isEmpty() || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)) {
        return image;
    }
    const int factor = BoxShrink::FactorFor(image.width(), image.height(), 2 * cover.width(), 2 * cover.height());
    if (factor < 2) {
        return image;
    }
    BoxShrink shrink(image.width(), image.height(), factor);
    QImage kept(shrink.OutWidth(), shrink.OutHeight(), format);
    if (kept.isNull()) {
        return image;
    }
    const auto deliver = [&kept](int y, const std::uint8_t* pixels) {
        std::memcpy(kept.scanLine(y), pixels, std::size_t(kept.width()) * 4);
    };
    for (int y = 0; y < image.height(); ++y) {
        shrink.AddRow(y, image.constScanLine(y), deliver);
    }
    shrink.Finish(deliver);
    return kept;
}

std::function<QSize(QSize)> CoverFor(std::optional<QSize> displaySize, qreal pixelRatio)
{
    if (displaySize) {
        const QSize cover = *displaySize * pixelRatio;
        return [cover](QSize) { return cover; };
    }
    return [pixelRatio](QSize size) { return FirstPreviewCover(size) * pixelRatio; };
}

// What the stored picture must cover for the upright one to cover what
// is shown.
std::function<QSize(QSize)> UprightCover(std::optional<QSize> displaySize, qreal pixelRatio, int orientation)
{
    const std::function<QSize(QSize)> upright = CoverFor(displaySize, pixelRatio);
    return [upright, orientation](QSize stored) {
        return UprightSize(upright(UprightSize(stored, orientation)), orientation);
    };
}

}  // namespace

std::shared_ptr<DecodedPicture> DecodedPicture::FromRows(const ScaledStill& rows, ScaledStillDecoder decoder,
                                                         const PictureOrigin& origin, int orientation,
                                                         LoadResult& failure)
{
    if (rows.image.isNull()) {
        return nullptr;
    }
    QImage image = ToScalable(rows.image);
    if (orientation != 1) {
        image = UprightImage(image, orientation);
    }
    if (image.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return nullptr;
    }
    std::shared_ptr<DecodedPicture> picture(
        new DecodedPicture(QByteArray(), origin, UprightSize(rows.stored, orientation), std::move(image), true));
    picture->m_nOrientation = orientation;
    picture->m_rowDecoder = decoder;
    return picture;
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromData(const QByteArray& data, std::optional<QSize> displaySize,
                                                         qreal pixelRatio, LoadResult* why, Operation* operation)
{
    LoadResult ignored;
    LoadResult& failure = why ? *why : ignored;
    if (LooksLikeJpeg(data)) {
        JpegDecode decoded = DecodeJpeg(data, CoverFor(displaySize, pixelRatio), operation);
        if (decoded.image.isNull() || decoded.size.isEmpty()) {
            failure = JpegLoadFailure(decoded.failure);
            return nullptr;
        }
        return std::shared_ptr<DecodedPicture>(
            new DecodedPicture(data, std::nullopt, decoded.size, std::move(decoded.image), true));
    }
    CancellableBuffer buffer(operation);
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImage image = ReadWhole(buffer, failure, operation);
    if (image.isNull()) {
        return nullptr;
    }
    const QSize size = image.size();
    return std::shared_ptr<DecodedPicture>(new DecodedPicture(data, std::nullopt, size, std::move(image), false));
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromFile(const PictureFile& file, std::optional<QSize> displaySize,
                                                         qreal pixelRatio, LoadResult* why, int orientation,
                                                         Operation* operation)
{
    LoadResult ignored;
    LoadResult& failure = why ? *why : ignored;
    std::uint8_t head[kSignatureBytes] = {};
    const long long got = file.ReadAt(0, head, sizeof head);
    if (got < 0) {
        failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.LastError()));
        return nullptr;
    }
    if (FormatFromSignature(head, static_cast<std::size_t>(got)) == ImageFormat::Jpeg) {
        const std::function<QSize(QSize)> coverFor = CoverFor(displaySize, pixelRatio);
        JpegDecode decoded = DecodeJpeg(file, coverFor, operation);
        if (decoded.image.isNull() || decoded.size.isEmpty()) {
            failure = JpegLoadFailure(decoded.failure);
            return nullptr;
        }
        return std::shared_ptr<DecodedPicture>(
            new DecodedPicture(QByteArray(), file.Origin(), decoded.size,
                               KeptForCover(std::move(decoded.image), coverFor(decoded.size)), true));
    }
    const std::optional<ImageFormat> format = FormatFromSignature(head, static_cast<std::size_t>(got));
    if (format == ImageFormat::Tiff || format == ImageFormat::Raw) {
        // A camera raw file shows its embedded JPEG, turned by the camera's flip.
        if (std::optional<QByteArray> preview = RawPreviewJpeg(file, failure)) {
            if (preview->isEmpty())
                return nullptr;
            JpegDecode decoded = DecodeJpeg(*preview, UprightCover(displaySize, pixelRatio, orientation), operation);
            if (decoded.image.isNull() || decoded.size.isEmpty()) {
                failure = JpegLoadFailure(decoded.failure);
                return nullptr;
            }
            QImage image = std::move(decoded.image);
            if (decoded.orientation == 1 && orientation != 1) {
                image = UprightImage(image, orientation);
                if (image.isNull()) {
                    failure = LoadFailed(LoadFailure::OverLimits);
                    return nullptr;
                }
            }
            const QSize size = image.size();
            return std::shared_ptr<DecodedPicture>(
                new DecodedPicture(QByteArray(), file.Origin(), size, std::move(image), false));
        }
    }
    if (const ScaledStillDecoder decoder = format ? RowDecoderFor(*format) : nullptr) {
        // Row by row into the size shown: the whole picture never exists.
        const std::optional<ScaledStill> rows =
            decoder(file, UprightCover(displaySize, pixelRatio, orientation), failure, operation);
        if (rows) {
            return FromRows(*rows, decoder, file.Origin(), orientation, failure);
        }
    }
    // libheif turns the picture by the file's own transformations.
    const bool heif = format == ImageFormat::Heif || format == ImageFormat::Avif;
    if (heif) {
        orientation = 1;
    }
    QSize size;
    const std::function<QSize(QSize)> coverFor = CoverFor(displaySize, pixelRatio);
    QImage image = DecodeWhole(file, heif, orientation, coverFor, size, failure, operation);
    if (image.isNull()) {
        return nullptr;
    }
    // Decoded whole, kept about as large as it is shown.
    const bool shrunk = image.size() != size;
    std::shared_ptr<DecodedPicture> picture(
        new DecodedPicture(QByteArray(), file.Origin(), size, std::move(image), shrunk));
    picture->m_bWhole = true;
    picture->m_bHeif = heif;
    picture->m_nOrientation = orientation;
    return picture;
}

QImage DecodedPicture::DecodeWhole(const PictureFile& file, bool heif, int orientation,
                                   const std::function<QSize(QSize)>& coverFor, QSize& natural, LoadResult& failure,
                                   Operation* operation)
{
    if (heif) {
        // Shrunk from libheif's rows: the cover is known from the header.
        return DecodeHeif(file, coverFor, natural, failure, operation);
    }
    PictureFileDevice device(file, operation);
    QImage image = ReadWhole(device, failure, operation);
    if (!image.isNull() && orientation != 1) {
        image = UprightImage(image, orientation);
        if (image.isNull()) {
            failure = LoadFailed(LoadFailure::OverLimits);
        }
    }
    natural = image.size();
    return image.isNull() ? image : KeptForCover(std::move(image), coverFor(natural));
}

ScaledStillDecoder DecodedPicture::RowDecoder(ImageFormat format)
{
    return RowDecoderFor(format);
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromImage(QImage image)
{
    if (image.isNull()) {
        return nullptr;
    }
    const QSize size = image.size();
    return std::shared_ptr<DecodedPicture>(
        new DecodedPicture(QByteArray(), std::nullopt, size, std::move(image), false));
}

std::shared_ptr<DecodedPicture> DecodedPicture::FromFrameOnScreen(const QByteArray& data,
                                                                  const std::optional<PictureOrigin>& origin,
                                                                  QSize screen, QImage frame, QPoint place)
{
    if (frame.isNull() || screen.isEmpty()) {
        return nullptr;
    }
    const QRect onScreen = QRect(place, frame.size()) & QRect(QPoint(0, 0), screen);
    if (onScreen.isEmpty()) {
        // Nothing of the frame shows; keep one transparent pixel, not the frame.
        frame = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        if (frame.isNull()) {
            return nullptr;
        }
        frame.fill(Qt::transparent);
    } else if (onScreen.size() != frame.size()) {
        frame = frame.copy(onScreen.translated(-place));
        if (frame.isNull()) {
            return nullptr;
        }
    }
    std::shared_ptr<DecodedPicture> picture(new DecodedPicture(data, origin, screen, std::move(frame), false));
    picture->m_frameRect = onScreen;
    return picture;
}

QRect DecodedPicture::ImageRect() const
{
    return m_frameRect.value_or(QRect(QPoint(0, 0), m_size));
}

bool DecodedPicture::Serves(const QByteArray& data, std::optional<QSize> displaySize, qreal pixelRatio) const
{
    if (m_data.isEmpty() || data.constData() != m_data.constData() || data.size() != m_data.size()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    return Covers(displaySize.value_or(FirstPreviewCover(m_size)) * pixelRatio);
}

bool DecodedPicture::Serves(const PictureOrigin& origin, std::optional<QSize> displaySize, qreal pixelRatio) const
{
    if (!m_origin || m_origin->name != origin.name || m_origin->identity != origin.identity) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    return Covers(displaySize.value_or(FirstPreviewCover(m_size)) * pixelRatio);
}

QImage DecodedPicture::DecodeAgain(const QSize& cover) const
{
    if (!m_data.isEmpty()) {
        return DecodeJpeg(m_data, cover).image;
    }
    // The same file, the same version of it, or nothing: a file replaced
    // since is another picture.
    const std::unique_ptr<PictureFile> file = m_origin ? PictureFile::Reopen(*m_origin) : nullptr;
    if (!file) {
        return QImage();
    }
    if (m_bWhole) {
        LoadResult failure;
        QSize natural;
        return DecodeWhole(
            *file, m_bHeif, m_nOrientation, [cover](QSize) { return cover; }, natural, failure, nullptr);
    }
    if (m_rowDecoder) {
        LoadResult failure;
        const std::optional<ScaledStill> rows = m_rowDecoder(
            *file, [cover, this](QSize) { return UprightSize(cover, m_nOrientation); }, failure, nullptr);
        if (!rows || rows->image.isNull()) {
            return QImage();
        }
        QImage image = ToScalable(rows->image);
        return m_nOrientation == 1 ? image : UprightImage(image, m_nOrientation);
    }
    return DecodeJpeg(*file, [cover](QSize) { return cover; }).image;
}

bool DecodedPicture::Covers(const QSize& size) const
{
    return !m_bJpeg || (m_image.width() >= std::min(size.width(), m_size.width()) &&
                        m_image.height() >= std::min(size.height(), m_size.height()));
}

QImage DecodedPicture::ImageAt(const QSize& size) const
{
    if (size.isEmpty() || !FitsCanvasLimit(size.width(), size.height())) {
        return QImage();
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_drawn.size() == size) {
        return m_drawn;
    }
    if (m_frameRect) {
        m_drawn = QImage();  // released before the new size needs its memory
        m_drawn = FrameAt(size);
        return m_drawn;
    }
    if (!Covers(size)) {
        QImage decoded = DecodeAgain(size);
        if (decoded.isNull()) {
            return QImage();
        }
        m_image = m_rowDecoder ? std::move(decoded) : KeptForCover(std::move(decoded), size);
    }
    if (m_image.size() == size) {
        m_drawn = m_image;
    } else {
        const QImage scaled = ToScalable(m_image).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull()) {
            return QImage();
        }
        m_drawn = scaled;
    }
    return m_drawn;
}

QImage DecodedPicture::FrameAt(const QSize& size) const
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        return QImage();
    }
    picture.fill(Qt::transparent);
    // Each edge is scaled and rounded on its own, so the frame lands where a
    // stretch of the whole screen puts it; a frame under half a pixel wide
    // at this size does not show, as the stretch would blend it away.
    const auto scale = [](int at, int from, int to) { return int(std::lround(double(at) * to / from)); };
    const QRect& frame = *m_frameRect;
    const int left = scale(frame.left(), m_size.width(), size.width());
    const int top = scale(frame.top(), m_size.height(), size.height());
    const int right = scale(frame.left() + frame.width(), m_size.width(), size.width());
    const int bottom = scale(frame.top() + frame.height(), m_size.height(), size.height());
    if (right <= left || bottom <= top) {
        return picture;
    }
    const QSize target(right - left, bottom - top);
    const QImage scaled = m_image.size() == target
                              ? ToScalable(m_image)
                              : ToScalable(m_image).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        return QImage();
    }
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(left, top), scaled);
    return picture;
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

std::shared_ptr<DecodedPicture> DecodedPicture::FromScaledStill(const ScaledStill& rows, ScaledStillDecoder decoder,
                                                                const PictureOrigin& origin, LoadResult* why)
{
    LoadResult ignored;
    return FromRows(rows, decoder, origin, 1, why ? *why : ignored);
}

QSize DecodedPicture::ShownCover(QSize stored, std::optional<QSize> displaySize, qreal pixelRatio)
{
    return CoverFor(displaySize, pixelRatio)(stored);
}

}  // namespace pixmetra
