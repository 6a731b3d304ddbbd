#include "picture/decode/HeifDecoder.h"

#include "picture/decode/ColourStep.h"
#include "picture/decode/HeifSource.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/shrink/BoxShrink.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace pixmetra {
namespace {

// The source's rows into an image about as large as it is shown: averaged
// by whole squares straight into a small image when the picture is more
// than twice the cover, so that no second whole picture exists beside
// libheif's own.
class PreviewRows : public RowConsumer {
public:
    explicit PreviewRows(const std::function<QSize(QSize)>& coverFor) : m_coverFor(coverFor) {}

    bool Begin(const PictureFacts& facts, const RowShape& shape, LoadResult& why) override
    {
        m_bAlpha = facts.alpha;
        const int width = shape.size.width();
        const int height = shape.size.height();
        const QSize cover = m_coverFor ? m_coverFor(shape.size) : QSize();
        const int factor =
            cover.isEmpty() ? 1 : BoxShrink::FactorFor(width, height, 2 * cover.width(), 2 * cover.height());
        if (factor >= 2) {
            m_shrink.emplace(width, height, factor);
            m_image = QImage(m_shrink->OutWidth(), m_shrink->OutHeight(),
                             m_bAlpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
            m_row.resize(std::size_t(width) * 4);
        } else {
            m_image = QImage(width, height, m_bAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        }
        if (m_image.isNull()) {
            why = LoadFailed(LoadFailure::OverLimits);
            return false;
        }
        return true;
    }

    void Row(int y, const std::uint8_t* in) override
    {
        if (!m_shrink) {
            auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x, in += 4)
                out[x] = m_bAlpha ? qPremultiply(qRgba(in[0], in[1], in[2], in[3])) : qRgb(in[0], in[1], in[2]);
            return;
        }
        std::uint8_t* px = m_row.data();
        const int width = int(m_row.size() / 4);
        for (int x = 0; x < width; ++x, px += 4, in += 4) {
            const int a = m_bAlpha ? in[3] : 255;
            px[0] = std::uint8_t((in[0] * a + 127) / 255);
            px[1] = std::uint8_t((in[1] * a + 127) / 255);
            px[2] = std::uint8_t((in[2] * a + 127) / 255);
            px[3] = std::uint8_t(a);
        }
        m_shrink->AddRow(y, m_row.data(), [this](int outY, const std::uint8_t* shrunk) { Deliver(outY, shrunk); });
    }

    void Pixels(int, int, const std::uint8_t*, int, int) override {}

    bool End(LoadResult& why) override
    {
        if (!m_shrink)
            return true;
        m_shrink->Finish([this](int outY, const std::uint8_t* shrunk) { Deliver(outY, shrunk); });
        m_image = m_image.convertToFormat(m_bAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (m_image.isNull()) {
            why = LoadFailed(LoadFailure::OverLimits);
            return false;
        }
        return true;
    }

    QImage Take() { return std::move(m_image); }

private:
    void Deliver(int y, const std::uint8_t* shrunk)
    {
        std::memcpy(m_image.scanLine(y), shrunk, std::size_t(m_image.width()) * 4);
    }

    std::function<QSize(QSize)> m_coverFor;
    bool m_bAlpha = false;
    std::optional<BoxShrink> m_shrink;
    std::vector<std::uint8_t> m_row;
    QImage m_image;
};

}  // namespace

QImage DecodeHeif(const PictureFile& file, const std::function<QSize(QSize)>& coverFor, QSize& natural,
                  LoadResult& failure, const Operation* operation)
{
    // The decode may outlive this call when it is cancelled: it reads a
    // descriptor of its own, of the same open file.
    const std::unique_ptr<HeifSource> source = HeifSource::OpenDescriptor(file.Descriptor(), failure);
    if (!source)
        return QImage();
    const QSize size = source->Facts().stored;
    // The size after the file's turns; checked before any pixel exists.
    if (!FitsCanvasLimit(size.width(), size.height())) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return QImage();
    }
    // The operation is looked at here, on the caller's thread only: the
    // decode's thread may outlive it.
    HeifSource::Watch watch;
    watch.cancelled = [operation] { return Cancelled(operation); };
    PreviewRows rows(coverFor);
    // The preview shows the file's colours as printing does.
    InSrgb srgb(rows);
    // A thumbnail the file carries stands in when it covers what is shown:
    // a phone's 48 Mpx grid then costs one small decode, not all its tiles.
    RowRequest request;
    request.cover = coverFor ? coverFor(size) : size;
    if (request.cover.isEmpty())
        request.cover = size;
    request.exact = false;
    const LoadResult read = source->ReadWatched(request, srgb, watch);
    if (!read) {
        failure = read;
        return QImage();
    }
    natural = size;
    return rows.Take();
}

}  // namespace pixmetra
