// Loading GIFs: a one-frame GIF is a still picture; an animated one has each
// frame decoded at its own rectangle, for the player to draw there.
#include "picture/control/CAnimatedPicture.h"
#include "picture/control/GifFrameDecoding.h"
#include "picture/control/PictureLimits.h"

namespace pixmetra {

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
    // An empty logical screen shows nothing at any display size.
    if (m_nWidth == 0 || m_nHeight == 0 || !FitsCanvasLimit(m_nWidth, m_nHeight)) {
        return 0;
    }
    m_scanner.SetData(bytes, length, header.nColorTableSize);
    const std::int32_t frames = m_scanner.CountFrames();
    m_scanner.Clear();
    if (frames == 1) {
        // Decoded whole; the natural size stays the logical screen.
        m_pPicture = DecodedPicture::Decode(data);
        return m_pPicture ? 1 : 0;
    }
    if (frames > 1) {
        return ExtractFrames(data, header);
    }
    return 0;
}

int CAnimatedPicture::ExtractFrames(const QByteArray& data, const GifHeader& header)
{
    std::vector<PictureFrame> frames = DecodeGifFrames(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                                       static_cast<std::uint32_t>(data.size()), header);
    if (frames.empty()) {
        return 0;
    }
    m_player.SetFrames(std::move(frames), QSize(m_nWidth, m_nHeight));
    return 1;
}

}  // namespace pixmetra
