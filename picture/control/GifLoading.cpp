// Loading GIFs: a one-frame GIF is a still picture; an animated one is cut
// into one-frame GIFs, each decoded on its own.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/PictureLimits.h"

#include <QPainter>

namespace pixmetra {
namespace {

// Qt decodes a one-frame GIF to its whole logical screen; the animation
// draws a frame into its own rectangle, so cut that out (transparent where
// the decode does not cover it).
QImage FrameImage(QImage decoded, const PictureFrame& frame)
{
    const QSize size(frame.nWidth, frame.nHeight);
    if (decoded.size() != size) {
        if (size.isEmpty()) {
            return QImage();
        }
        QImage cut(size, QImage::Format_ARGB32_Premultiplied);
        if (cut.isNull()) {
            return QImage();
        }
        cut.fill(Qt::transparent);
        QPainter painter(&cut);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(-frame.nLeft, -frame.nTop), decoded);
        return cut;
    }
    // Premultiplied pixels are what QPainter blends fastest.
    decoded.convertTo(decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return decoded;
}

}  // namespace

int CAnimatedPicture::LoadGif(const QByteArray& data)
{
    m_bIsGif = true;
    if (data.size() > qsizetype{UINT32_MAX}) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    const auto length = static_cast<std::uint32_t>(data.size());
    GifHeader header;
    if (!GifScanner::ReadHeader(bytes, length, header)) {
        return 0;
    }
    m_nWidth = header.nScreenWidth;
    m_nHeight = header.nScreenHeight;
    if (!FitsCanvasLimit(m_nWidth, m_nHeight)) {
        return 0;
    }
    m_scanner.SetData(bytes, length, header.nColorTableSize);
    const std::int32_t frames = m_scanner.CountFrames();
    int result = 0;
    if (frames == 1) {
        // Decoded whole; the natural size stays the logical screen.
        m_pPicture = DecodedPicture::Decode(data);
        result = m_pPicture ? 1 : 0;
    } else if (frames > 1) {
        result = ExtractFrames();
    }
    m_scanner.Clear();
    return result;
}

int CAnimatedPicture::ExtractFrames()
{
    struct Chunk {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint32_t length = 0;
        PictureFrame frame;
    };
    // Cut every frame first, so that the memory their pixels will need is
    // known, and refused, before anything is decoded.
    std::vector<Chunk> chunks;
    std::int64_t totalBytes = 0;
    m_scanner.ResetScan();
    for (;;) {
        Chunk chunk;
        chunk.bytes = m_scanner.ExtractNextFrame(chunk.length, chunk.frame);
        if (!chunk.bytes) {
            break;
        }
        if (!FitsCanvasLimit(chunk.frame.nWidth, chunk.frame.nHeight)) {
            return 0;
        }
        totalBytes += std::int64_t{chunk.frame.nWidth} * chunk.frame.nHeight * kBytesPerPixel;
        if (totalBytes > kMaxAnimationBytes) {
            return 0;
        }
        chunks.push_back(std::move(chunk));
    }
    std::vector<PictureFrame> frames;
    for (Chunk& chunk : chunks) {
        const auto decoded =
            DecodedPicture::Decode(QByteArray::fromRawData(reinterpret_cast<const char*>(chunk.bytes.get()),
                                                           static_cast<qsizetype>(chunk.length)),
                                   "gif");
        chunk.bytes.reset();
        if (!decoded) {
            continue;  // a frame that does not decode is left out
        }
        chunk.frame.pPicture = DecodedPicture::FromImage(FrameImage(decoded->Image(), chunk.frame));
        if (chunk.frame.pPicture) {
            frames.push_back(std::move(chunk.frame));
        }
    }
    if (frames.empty()) {
        return 0;
    }
    m_player.SetFrames(std::move(frames), QSize(m_nWidth, m_nHeight));
    return 1;
}

}  // namespace pixmetra
