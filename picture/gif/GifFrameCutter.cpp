/*
 * Cuts a GIF in memory into its frames, one per call. Both methods walk the blocks from the scan
 * position and then move that position, so repeated calls go through the frames in file order. One
 * reports only where the frame's blocks start and stop; the other copies the header, the global
 * colour table and those blocks into a new buffer and closes it with a trailer, so that the chunk
 * reads as a GIF of one frame.
 */
#include "picture/gif/GifScanner.h"
#include "picture/gif/detail/GifBlocks.h"
#include "picture/gif/detail/GifGrammar.h"

#include <cstring>
#include <new>

namespace pixmetra {

bool GifScanner::NextFrameSpan(GifFrameSpan& span, GifFrame& frame)
{
    if (m_pData == nullptr) {
        return false;
    }
    const gif::ByteReader bytes = gif::ScannerBytes(m_pData, m_nDataLength);
    const gif::FrameWalk walk = gif::WalkFrame(bytes, ScanPosition());
    // Moves on an incomplete walk too, so the scan position then shows where the walk stopped.
    MoveTo(walk.nStop);
    if (!walk.bComplete) {
        return false;
    }
    gif::ReadFrameFacts(bytes, walk, frame);
    // Positions stay below 2^31 (ScannerBytes), so they fit.
    span.nStart = static_cast<std::uint32_t>(walk.nStart);
    span.nStop = static_cast<std::uint32_t>(walk.nStop);
    return true;
}

std::unique_ptr<std::uint8_t[]> GifScanner::ExtractNextFrame(std::uint32_t& length, GifFrame& frame)
{
    if (m_pData == nullptr) {
        return nullptr;
    }
    const gif::ByteReader bytes = gif::ScannerBytes(m_pData, m_nDataLength);
    const gif::FrameWalk walk = gif::WalkFrame(bytes, ScanPosition());
    if (!walk.bComplete) {
        MoveTo(walk.nStop);
        return nullptr;
    }

    const std::uint64_t headerLength = std::uint64_t{kHeaderLength} + static_cast<std::uint64_t>(m_nColorTableSize);
    const std::uint64_t spanLength = walk.nStop - walk.nStart;
    const std::uint8_t* header = bytes.Span(0, headerLength);
    const std::uint8_t* span = bytes.Span(walk.nStart, spanLength);
    if (header == nullptr || span == nullptr) {
        return nullptr;
    }

    // At most 781 + 2^31 + 1 bytes, so the length fits its 32-bit out value.
    const std::uint64_t chunkLength = headerLength + spanLength + gif::kTrailerLength;
    std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkLength]);
    if (!chunk) {
        // Stay in front of the frame so that a later call tries it again.
        MoveTo(walk.nStart);
        return nullptr;
    }
    std::memcpy(chunk.get(), header, headerLength);
    std::memcpy(chunk.get() + headerLength, span, spanLength);
    chunk[headerLength + spanLength] = gif::kTrailer;

    // The out values are written only once the chunk exists; a null return leaves length and frame
    // as the caller had them.
    gif::ReadFrameFacts(bytes, walk, frame);
    MoveTo(walk.nStop);
    length = static_cast<std::uint32_t>(chunkLength);
    return chunk;
}

}  // namespace pixmetra
