// Walks a GIF held in memory block by block and cuts frames out as
// stand-alone one-frame GIFs. Plain C++: no platform calls, no allocation
// while scanning; every read is bounds-checked against the data length.
#pragma once

#include <cstdint>
#include <memory>

namespace pixmetra {

// Kind of the block at the scan position.
enum class GifBlockKind : int {
    Unrecognised = 0,
    ApplicationExtension = 1,
    CommentExtension = 2,
    GraphicControlExtension = 3,
    PlainTextExtension = 4,
    ImageDescriptor = 5,
    Trailer = 6,
};

// GIF disposal method, bits 2..4 of the graphic control extension's packed
// byte: the animation acts on 2 and 3, and every other value (4 to 7 are
// reserved) leaves the frame in place.
enum class GifDisposal : std::int32_t {
    None = 0,
    DoNotDispose = 1,
    RestoreBackground = 2,
    RestorePrevious = 3,
};

// One animation frame's facts from the file: geometry, delay and disposal.
// The picture layer adds the decoded pixels. A plain text frame has no
// image descriptor; its geometry is the text grid (left, top, width,
// height) of its plain text extension.
struct GifFrame {
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nLeft = 0;
    std::int32_t nTop = 0;
    std::int32_t nDelay = -1;                   // hundredths of a second; -1 without a graphic control extension
    GifDisposal nDisposal = GifDisposal::None;  // any of 0..7
};

// Where a frame's bytes lie in the data: from its graphic control extension
// (or its graphic block when it has none) to the end of its graphic block,
// exactly what ExtractNextFrame copies into a chunk.
struct GifFrameSpan {
    std::uint32_t nStart = 0;
    std::uint32_t nStop = 0;
};

// Header facts of a GIF: logical screen size and global colour table size.
struct GifHeader {
    std::int32_t nScreenWidth = 0;
    std::int32_t nScreenHeight = 0;
    std::int32_t nColorTableSize = 0;  // bytes, 0 when there is none
};

// Scan positions are byte offsets from the start of the data; they never pass
// the data length, and only ResetScan moves them backwards. Being 32-bit
// signed, they never reach data beyond 2^31 - 1 bytes: a block reaching past
// that does not fit.
class GifScanner {
public:
    static constexpr std::uint32_t kHeaderLength = 13;

    // True when the data starts with "GIF87a" or "GIF89a".
    static bool IsGif(const std::uint8_t* data, std::uint32_t length);

    // Reads the logical screen descriptor. Fails (false, header untouched)
    // when the data is not a GIF or shorter than the header plus the global
    // colour table it announces.
    static bool ReadHeader(const std::uint8_t* data, std::uint32_t length, GifHeader& header);

    // Holds the data (not owned; must stay valid until Clear) and resets the
    // scan. colorTableSize is the header's nColorTableSize.
    void SetData(const std::uint8_t* data, std::uint32_t length, std::int32_t colorTableSize);
    void Clear();

    // Puts the scan position on the first block, after header and global
    // colour table. When the data does not hold them (or the table size is
    // negative) the position goes to the end of the data and nothing is found.
    void ResetScan();

    GifBlockKind CurrentBlockKind() const;

    // Length of the sub-block chain at offset: the size bytes and their
    // sub-blocks plus the closing 0, so an empty chain is 1. 0 when the chain
    // is not closed within the data.
    std::int32_t SubBlockChainLength(std::uint32_t offset) const;

    // Length of the block at the scan position; -1 when it is unrecognised,
    // 0 when it has no valid length (its chain or image packed byte lies
    // beyond the data). A graphic control extension is always 8.
    std::int32_t CurrentBlockLength() const;

    // Moves over the current block when all of it lies within the data; a
    // block ending exactly at the end is accepted. False leaves the position.
    bool SkipBlock();

    // Moves over one frame: leading application and comment extensions, the
    // optional graphic control extension, any blocks up to the graphic block
    // (image or plain text), the graphic block. False leaves the position
    // after the last block passed.
    bool SkipFrame();

    // Resets, then skips frames until one fails; the position stays there.
    std::int32_t CountFrames();

    // Cuts the next frame out as a one-frame GIF of exactly
    // 13 + colour table + span + 1 bytes: the file's header and global colour
    // table, the frame's bytes from its graphic control extension (or graphic
    // block) to the end of its graphic block, and the trailer 0x3B.
    // On success sets length and every field of frame, and
    // leaves the position after the graphic block. Returns null when there is
    // none, leaving length and frame untouched: at the trailer or a block that
    // is unrecognised or does not fit the position stays there, so the next
    // call fails the same way; when memory runs out it stays in front of the
    // frame, so a later call tries that frame again.
    std::unique_ptr<std::uint8_t[]> ExtractNextFrame(std::uint32_t& length, GifFrame& frame);

    // Walks the next frame as ExtractNextFrame does, without copying it:
    // span says where its bytes lie in the data. False where ExtractNextFrame
    // returns null for a frame that is not there.
    bool NextFrameSpan(GifFrameSpan& span, GifFrame& frame);

    const std::uint8_t* Data() const { return m_pData; }
    std::uint32_t DataLength() const { return m_nDataLength; }
    std::int32_t ScanPos() const { return m_nScanPos; }

private:
    bool HeaderFits() const;
    std::uint64_t ScanPosition() const;
    void MoveTo(std::uint64_t pos);

    const std::uint8_t* m_pData = nullptr;
    std::uint32_t m_nDataLength = 0;
    std::int32_t m_nScanPos = 0;
    std::int32_t m_nColorTableSize = 0;
};

}  // namespace pixmetra
