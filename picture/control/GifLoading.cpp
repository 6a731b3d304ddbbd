// Loading GIFs: every frame is decoded at its own rectangle by our bounded
// decoder. A one-frame GIF is a still picture of its logical screen that
// keeps only the frame's pixels; an animated one goes to the player, which
// draws each frame at its place.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/GifFrameDecoding.h"
#include "picture/control/PictureLimits.h"

namespace pixmetra {

int CAnimatedPicture::LoadGif(const QByteArray& data, std::optional<QSize> displaySize,
                              std::shared_ptr<DecodedPicture> previous)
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
    // An empty logical screen shows nothing at any display size.
    if (m_nWidth == 0 || m_nHeight == 0 || !FitsCanvasLimit(m_nWidth, m_nHeight)) {
        return 0;
    }
    m_scanner.SetData(bytes, length, header.nColorTableSize);
    const std::int32_t frames = m_scanner.CountFrames();
    m_scanner.Clear();
    if (frames == 1) {
        return LoadGifStill(data, header, displaySize, std::move(previous));
    }
    if (frames > 1) {
        return ExtractFrames(data, header);
    }
    return 0;
}

int CAnimatedPicture::LoadGifStill(const QByteArray& data, const GifHeader& header, std::optional<QSize> displaySize,
                                   std::shared_ptr<DecodedPicture> previous)
{
    // The Load that learned the size, or the last "Berechnen", decoded these
    // bytes already.
    if (previous && previous->Serves(data, displaySize)) {
        m_pPicture = std::move(previous);
        return 1;
    }
    previous.reset();
    std::vector<PictureFrame> frames = DecodeGifFrames(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                       static_cast<std::uint32_t>(data.size()), header, {}, 1);
    if (frames.empty()) {
        return 0;
    }
    const PictureFrame& frame = frames.front();
    // The natural size stays the logical screen; the frame keeps its place on it.
    m_pPicture = DecodedPicture::FromFrameOnScreen(data, QSize(m_nWidth, m_nHeight), frame.pPicture->Image(),
                                                   QPoint(frame.nLeft, frame.nTop));
    return m_pPicture ? 1 : 0;
}

int CAnimatedPicture::ExtractFrames(const QByteArray& data, const GifHeader& header)
{
    std::vector<PictureFrame> frames = DecodeGifFrames(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                       static_cast<std::uint32_t>(data.size()), header);
    if (frames.empty()) {
        return 0;
    }
    return m_player.SetFrames(std::move(frames), QSize(m_nWidth, m_nHeight)) ? 1 : 0;
}

}  // namespace pixmetra
