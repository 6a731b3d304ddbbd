// Where a GIF's bytes come from: memory the caller holds (a resource), or
// bounded reads of an opened file, so that a file's frames are walked and
// decoded without the whole file ever being in memory.
#pragma once

#include "picture/gif/GifScanner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pixmetra {

namespace gif {
class ByteWindow;
}

// Up to count bytes from pos into out: the number read, 0 at the end, or -1
// on a failure. Called from several threads at once while frames decode.
using GifReadAt = std::function<long long(std::uint64_t pos, std::uint8_t* out, std::size_t count)>;

class GifInput {
public:
    // Not owned: data must outlive the input.
    static GifInput InMemory(const std::uint8_t* data, std::uint32_t length);
    // length is the file's size when it was opened; a read beyond it is never made.
    static GifInput FromReads(GifReadAt read, std::uint64_t length);

    std::uint64_t Length() const { return m_nLength; }
    // The bytes when they are in memory, else null.
    const std::uint8_t* Memory() const { return m_pData; }

    // Exactly count bytes from pos into out; false when they do not all lie
    // within the length or the file no longer holds them.
    bool Read(std::uint64_t pos, std::uint8_t* out, std::size_t count) const;

private:
    GifInput() = default;

    const std::uint8_t* m_pData = nullptr;
    GifReadAt m_read;
    std::uint64_t m_nLength = 0;
};

// Walks the frames of a GIF as GifScanner::NextFrameSpan does, reading the
// input through a small window: only the header, the blocks' fixed parts
// and the sub-blocks' size bytes are looked at.
class GifFrameWalker {
public:
    explicit GifFrameWalker(const GifInput& input);
    ~GifFrameWalker();
    GifFrameWalker(const GifFrameWalker&) = delete;
    GifFrameWalker& operator=(const GifFrameWalker&) = delete;

    // Reads the header and the global colour table and puts the walk on the
    // first block; false as GifScanner::ReadHeader fails, or when the read fails.
    bool Start(GifHeader& header);

    // The next frame's span and facts, and whether its graphic block is an
    // image; false at the end of the frames, as NextFrameSpan ends them.
    bool NextFrame(GifFrameSpan& span, GifFrame& frame, bool& isImage);

    // Where the walk stands: after the last frame once NextFrame failed.
    std::uint64_t Position() const { return m_nPos; }

    // The kind of the block at Position(), as GifScanner::CurrentBlockKind
    // has it: once NextFrame failed, what the walk stopped at. It is read
    // from the input, so a failure shows in ReadFailed().
    GifBlockKind CurrentBlockKind();

    // A read failed or came short during the walk: the file is not what it
    // was when opened, and the frames found so far end there.
    bool ReadFailed() const;

    // The header and global colour table read by Start.
    const std::vector<std::uint8_t>& HeaderBytes() const { return m_header; }

private:
    const GifInput& m_input;
    std::vector<std::uint8_t> m_header;
    std::uint64_t m_nPos = 0;
    bool m_bReadFailed = false;
    std::unique_ptr<gif::ByteWindow> m_pWindow;  // for an input that is read, not held
};

// Reads one frame as the one-frame GIF ExtractNextFrame cuts: headerBytes
// (the header and global colour table), the frame's span, the trailer.
// inChunk is where the span lies in chunk. chunk grows as needed and is
// reused, so decoding many frames allocates only for the largest. False
// when the span cannot be read whole (the file got shorter) or memory runs out.
bool ReadGifFrameChunk(const GifInput& input, const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span,
                       std::vector<std::uint8_t>& chunk, GifFrameSpan& inChunk);

// The same into out, which holds GifFrameChunkLength(headerBytes, span) bytes.
bool ReadGifFrameChunk(const GifInput& input, const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span,
                       std::uint8_t* out);
std::uint64_t GifFrameChunkLength(const std::vector<std::uint8_t>& headerBytes, const GifFrameSpan& span);

// Where a still GIF's picture lies: the first frame whose graphic block is
// an image declaring at most maxPixels pixels, the frame a still is made of.
struct GifStillFrame {
    enum class Found { Image, NoImage, NotGif, ReadFailed };
    Found found = Found::NotGif;
    GifHeader header;
    std::vector<std::uint8_t> headerBytes;
    GifFrameSpan span;
    GifFrame frame;
};

// Walks input for its still frame; headerBytes are the header and table
// once they were read, so that the frame can be read as its own one-frame GIF.
GifStillFrame FindGifStillFrame(const GifInput& input, std::int64_t maxPixels);

}  // namespace pixmetra
