#include "picture/decode/JpegDecoder.h"

#include "picture/decode/JpegSource.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/UprightPixels.h"
#include "picture/header/FormatSignatures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pixmetra {
namespace {

// Rows turned upright together: a quarter turn writes each stored column as
// an upright row, so a batch writes runs of neighbouring pixels, not single ones.
constexpr int kTurnedRows = 16;

// One row of sRGB R, G, B, A, as the colour step gives it, as RGB32.
void ToRgb32(const std::uint8_t* rgba, QRgb* out, int width)
{
    for (int x = 0; x < width; ++x, rgba += 4) {
        out[x] = qRgb(rgba[0], rgba[1], rgba[2]);
    }
}

// The rows into an upright RGB32 picture, turned on the way in batches, so
// that the stored picture is never held beside it.
class UprightCollector : public RowConsumer {
public:
    explicit UprightCollector(QImage& image) : m_image(image) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override
    {
        m_orientation = facts.orientation;
        m_stored = shape.size;
        if (!FitsCanvasLimit(m_stored.width(), m_stored.height())) {
            why = LoadFailed(LoadFailure::OverLimits, JpegFailure::TooLarge);
            return false;
        }
        m_image = QImage(UprightSize(m_stored, m_orientation), QImage::Format_RGB32);
        if (m_image.isNull()) {
            why = LoadFailed(LoadFailure::OverLimits, JpegFailure::TooLarge);
            return false;
        }
        if (m_orientation != 1) {
            m_rows.resize(std::size_t(m_stored.width()) * kTurnedRows);
        }
        return true;
    }

    void Row(int y, const std::uint8_t* pixels) override
    {
        const bool turned = m_orientation != 1;
        QRgb* out = turned ? m_rows.data() + std::ptrdiff_t{m_batched} * m_stored.width()
                           : reinterpret_cast<QRgb*>(m_image.scanLine(y));
        ToRgb32(pixels, out, m_stored.width());
        if (turned && (++m_batched == kTurnedRows || y + 1 == m_stored.height())) {
            PlaceStoredRows(m_rows.data(), m_batched, y + 1 - m_batched, m_stored, m_orientation, m_image);
            m_batched = 0;
        }
    }

    void Pixels(int, int, const std::uint8_t*, int, int) override {}

    bool End(LoadResult&) override { return true; }

private:
    QImage& m_image;
    int m_orientation = 1;
    QSize m_stored;
    std::vector<QRgb> m_rows;  // stored rows waiting to be turned
    int m_batched = 0;
};

JpegDecode Collect(JpegSource* source, const LoadResult& opened, const std::function<QSize(QSize)>& coverFor,
                   Operation* operation)
{
    JpegDecode result;
    if (source == nullptr) {
        result.failure = opened.jpegFailure != JpegFailure::None ? opened.jpegFailure : JpegFailure::Corrupt;
        return result;
    }
    const PictureFacts& facts = source->Facts();
    result.orientation = facts.orientation;
    result.size = UprightSize(facts.stored, facts.orientation);
    RowRequest request;
    // The cover is asked for upright; the decoder scales the stored axes.
    request.cover = UprightSize(coverFor(result.size), facts.orientation);
    UprightCollector collector(result.image);
    const LoadResult read = ReadPixels(*source, request, collector, operation);
    result.scansRead = source->ScansRead();
    result.fromDcScans = source->ReadFromDcScans();
    if (!read) {
        result.image = QImage();
        result.failure = read.failure == LoadFailure::Unsupported ? JpegFailure::Unsupported
                         : read.jpegFailure != JpegFailure::None  ? read.jpegFailure
                                                                  : JpegFailure::Corrupt;
    }
    return result;
}

}  // namespace

bool LooksLikeJpeg(const QByteArray& data)
{
    return FormatFromSignature(reinterpret_cast<const std::uint8_t*>(data.constData()),
                               static_cast<std::size_t>(data.size())) == ImageFormat::Jpeg;
}

int JpegScaleEighths(QSize size, QSize cover)
{
    const auto scaled = [](int length, int eighths) { return (std::int64_t{length} * eighths + 7) / 8; };
    for (int eighths = 1; eighths < 8; ++eighths) {
        if (scaled(size.width(), eighths) >= cover.width() && scaled(size.height(), eighths) >= cover.height()) {
            return eighths;
        }
    }
    return 8;
}

JpegDecode DecodeJpeg(const QByteArray& data, QSize cover, Operation* operation)
{
    return DecodeJpeg(
        data, [cover](QSize) { return cover; }, operation);
}

JpegDecode DecodeJpeg(const QByteArray& data, const std::function<QSize(QSize)>& coverFor, Operation* operation)
{
    LoadResult opened;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(data, opened);
    return Collect(source.get(), opened, coverFor, operation);
}

JpegDecode DecodeJpeg(const PictureFile& file, const std::function<QSize(QSize)>& coverFor, Operation* operation)
{
    LoadResult opened;
    // The decode ends before this returns: the source may borrow the file.
    std::shared_ptr<const PictureFile> borrowed(&file, [](const PictureFile*) {});
    const std::unique_ptr<JpegSource> source = JpegSource::Open(std::move(borrowed), opened);
    return Collect(source.get(), opened, coverFor, operation);
}

}  // namespace pixmetra
