/*
 * Gives GIF bytes one interface, whether they lie in memory or come from a read callback, and
 * finds and copies frames through it. GifFrameWalker reads the header in Start, which must succeed
 * before NextFrame yields frames; each call goes on from where the last one stopped. Callback
 * input is walked through a window, memory in place. The chunk functions join the saved header
 * bytes, a frame's blocks and a trailer into a GIF of one frame, and FindGifStillFrame runs the
 * walker up to the first image within a pixel limit.
 */
#include "picture/gif/GifInput.h"

#include "picture/gif/detail/ByteWindow.h"
#include "picture/gif/detail/GifBlocks.h"
#include "picture/gif/detail/GifGrammar.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace pixmetra {
namespace {

// Scan positions are 32-bit signed, as the scanner's are.
constexpr std::uint64_t kMaxWalkLength = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

// The header, the logical screen descriptor and the largest global colour table.
constexpr std::size_t kMaxHeaderBytes = GifScanner::kHeaderLength + 3 * 256;

}  // namespace

// The bytes are not copied, so data must outlive the input. Null data counts as empty whatever
// length says.
GifInput GifInput::InMemory(const std::uint8_t* data, std::uint32_t length)
{
    GifInput input;
    input.m_pData = data;
    input.m_nLength = data == nullptr ? 0 : length;
    return input;
}

GifInput GifInput::FromReads(GifReadAt read, std::uint64_t length)
{
    GifInput input;
    input.m_read = std::move(read);
    // An empty callback gets length 0, so Read never reaches the point of calling it.
    input.m_nLength = input.m_read ? length : 0;
    return input;
}

bool GifInput::Read(std::uint64_t pos, std::uint8_t* out, std::size_t count) const
{
    // Compared in two steps because pos + count could overflow. At length 100 and pos 90, a count
    // of 10 passes and 11 is refused.
    if (pos > m_nLength || count > m_nLength - pos) {
        return false;
    }
    if (m_pData != nullptr) {
        std::memcpy(out, m_pData + pos, count);
        return true;
    }
    // The callback may return fewer bytes than asked for, so reading goes on until count is
    // reached. On failure out may already hold the first part.
    std::size_t done = 0;
    while (done < count) {
        const long long n = m_read(pos + done, out + done, count - done);
        if (n <= 0) {
            return false;  // a failure, or the file ends before the length it had
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

GifFrameWalker::GifFrameWalker(const GifInput& input) : m_input(input)
{
}

// Destroying the window needs the complete type ByteWindow, which this file includes.
GifFrameWalker::~GifFrameWalker() = default;

bool GifFrameWalker::Start(GifHeader& header)
{
    // A file shorter than the largest header is read as far as it goes; ReadHeader then judges
    // what is there.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(m_input.Length(), kMaxHeaderBytes));
    std::uint8_t head[kMaxHeaderBytes];
    if (!m_input.Read(0, head, count)) {
        m_bReadFailed = true;
        return false;
    }
    GifHeader read;
    if (!GifScanner::ReadHeader(head, static_cast<std::uint32_t>(count), read)) {
        return false;
    }
    const std::size_t headerLength = GifScanner::kHeaderLength + static_cast<std::size_t>(read.nColorTableSize);
    try {
        m_header.assign(head, head + headerLength);
        if (m_input.Memory() == nullptr) {
            m_pWindow = std::make_unique<gif::ByteWindow>(m_input, std::min(m_input.Length(), kMaxWalkLength));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a failed read, so that callers do not take the file
        // for something other than a GIF.
        m_bReadFailed = true;
        return false;
    }
    m_nPos = headerLength;
    header = read;
    return true;
}

bool GifFrameWalker::NextFrame(GifFrameSpan& span, GifFrame& frame, bool& isImage)
{
    // Both tests are needed: when making the window fails, m_header is already filled but there is
    // nothing to read through.
    if (m_header.empty() || m_bReadFailed) {
        return false;
    }
    const gif::ByteReader bytes =
        m_pWindow ? gif::ByteReader(*m_pWindow)
                  : gif::ScannerBytes(m_input.Memory(), static_cast<std::uint32_t>(m_input.Length()));
    const gif::FrameWalk walk = gif::WalkFrame(bytes, m_nPos);
    // Moves even when no frame is complete, so CurrentBlockKind can then tell which block the walk
    // stopped at.
    m_nPos = walk.nStop;
    if (!walk.bComplete) {
        return false;
    }
    GifFrame facts;
    gif::ReadFrameFacts(bytes, walk, facts);
    if (ReadFailed()) {
        return false;  // the facts were read from a file that changed
    }
    frame = facts;
    isImage = walk.graphicKind == GifBlockKind::ImageDescriptor;
    // Positions stay below 2^31, so they fit.
    span.nStart = static_cast<std::uint32_t>(walk.nStart);
    span.nStop = static_cast<std::uint32_t>(walk.nStop);
    return true;
}

GifBlockKind GifFrameWalker::CurrentBlockKind()
{
    if (m_pWindow) {
        return gif::BlockKindAt(gif::ByteReader(*m_pWindow), m_nPos);
    }
    return gif::BlockKindAt(gif::ScannerBytes(m_input.Memory(), static_cast<std::uint32_t>(m_input.Length())), m_nPos);
}

bool GifFrameWalker::ReadFailed() const
{
    return m_bReadFailed || (m_pWindow && m_pWindow->Failed());
}

std::uint64_t GifFrameChunkLength(const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span)
{
    // A reversed span counts as empty instead of wrapping to a huge length. A header of 781 bytes
    // and a span of 1000 give 1782 with the trailer.
    const std::uint64_t spanLength = span.nStop >= span.nStart ? span.nStop - span.nStart : 0;
    return headerBytes.size() + spanLength + gif::kTrailerLength;
}

// The buffer at out must hold GifFrameChunkLength bytes. The header is copied before the read, so
// out is partly written when the read fails.
bool ReadGifFrameChunk(const GifInput& input, const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span,
                       std::uint8_t* out)
{
    if (span.nStop < span.nStart) {
        return false;
    }
    const std::size_t spanLength = span.nStop - span.nStart;
    std::copy(headerBytes.begin(), headerBytes.end(), out);
    if (!input.Read(span.nStart, out + headerBytes.size(), spanLength)) {
        return false;
    }
    out[headerBytes.size() + spanLength] = gif::kTrailer;
    return true;
}

bool ReadGifFrameChunk(const GifInput& input, const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span,
                       std::vector<std::uint8_t>& chunk, GifFrameSpan& inChunk)
{
    if (span.nStop < span.nStart) {
        return false;
    }
    const auto length = static_cast<std::size_t>(GifFrameChunkLength(headerBytes, span));
    try {
        // The buffer only grows, so one vector can serve frame after frame without a new
        // allocation each time. It may be longer than the chunk; inChunk bounds the frame's
        // blocks, and the trailer sits at its nStop.
        if (chunk.size() < length) {
            chunk.resize(length);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ReadGifFrameChunk(input, headerBytes, span, chunk.data())) {
        return false;
    }
    // The span is moved to follow the header: 5000 to 6000 in the input becomes 781 to 1781 behind
    // a header of 781 bytes.
    inChunk.nStart = static_cast<std::uint32_t>(headerBytes.size());
    inChunk.nStop = static_cast<std::uint32_t>(headerBytes.size() + (span.nStop - span.nStart));
    return true;
}

GifStillFrame FindGifStillFrame(const GifInput& input, std::int64_t maxPixels)
{
    GifStillFrame still;
    GifFrameWalker walker(input);
    if (!walker.Start(still.header)) {
        still.found = walker.ReadFailed() ? GifStillFrame::Found::ReadFailed : GifStillFrame::Found::NotGif;
        return still;
    }
    still.found = GifStillFrame::Found::NoImage;
    still.headerBytes = walker.HeaderBytes();
    bool isImage = false;
    while (walker.NextFrame(still.span, still.frame, isImage)) {
        // Multiplied in 64 bits, as 65535 x 65535 does not fit in 32. Larger images are passed
        // over, and after the loop span and frame may describe a frame that did not qualify, so
        // found has to be checked first.
        if (isImage && std::int64_t{still.frame.nWidth} * still.frame.nHeight <= maxPixels) {
            still.found = GifStillFrame::Found::Image;
            break;
        }
    }
    // NextFrame returns true only while no read has failed, so this replaces NoImage and not an
    // image already found.
    if (walker.ReadFailed()) {
        still.found = GifStillFrame::Found::ReadFailed;
    }
    return still;
}

}  // namespace pixmetra
