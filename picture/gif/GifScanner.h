// Walks a GIF held in memory block by block and cuts frames out as
// stand-alone one-frame GIFs. Plain C++: no platform calls, no allocation
// while scanning; every read is bounds-checked against the data length.
#pragma once

#include <cstdint>
#include <memory>

namespace pixmetra {

class DecodedPicture;  // defined by the picture layer, which fills pPicture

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

// GIF disposal methods the animation acts on; other values leave the frame.
enum class GifDisposal : int {
    None = 0,
    DoNotDispose = 1,
    RestoreBackground = 2,
    RestorePrevious = 3,
};

// One animation frame. The geometry, delay and disposal come from the file;
// pPicture is left alone here and filled by the picture layer.
struct PictureFrame {
    std::shared_ptr<DecodedPicture> pPicture;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t nLeft = 0;
    std::int32_t nTop = 0;
    std::int32_t nDelay = -1;   // hundredths of a second; -1 without a graphic control extension
    std::int32_t nDisposal = 0; // 0..7
};

// Header facts of a GIF: logical screen size and global colour table size.
struct GifHeader {
    std::int32_t nScreenWidth = 0;
    std::int32_t nScreenHeight = 0;
    std::int32_t nColorTableSize = 0;  // bytes, 0 when there is none
};

class GifScanner {
public:
    static constexpr std::uint32_t kHeaderLength = 13;

    // True when the data starts with "GIF87a" or "GIF89a".
    static bool IsGif(const std::uint8_t* data, std::uint32_t length);

    // Reads the logical screen descriptor. Fails (false) when the data is not
    // a GIF or shorter than the header plus the global colour table it announces.
    static bool ReadHeader(const std::uint8_t* data, std::uint32_t length, GifHeader& header);

    // Holds the data (not owned; must stay valid until Clear) and resets the scan.
    void SetData(const std::uint8_t* data, std::uint32_t length, std::int32_t colorTableSize);
    void Clear();

    void ResetScan();
    GifBlockKind CurrentBlockKind() const;
    std::int32_t SubBlockChainLength(std::uint32_t offset) const;
    std::int32_t CurrentBlockLength() const;
    bool SkipBlock();
    bool SkipFrame();
    std::int32_t CountFrames();

    // Cuts the next frame out as a one-frame GIF of exactly
    // 13 + colour table + span + 1 bytes; null (and length untouched) when
    // there is none.
    std::unique_ptr<std::uint8_t[]> ExtractNextFrame(std::uint32_t& length, PictureFrame& frame);

    const std::uint8_t* Data() const { return m_pData; }
    std::uint32_t DataLength() const { return m_nDataLength; }
    std::int32_t ScanPos() const { return m_nScanPos; }
    std::int32_t ColorTableSize() const { return m_nColorTableSize; }

private:
    const std::uint8_t* m_pData = nullptr;
    std::uint32_t m_nDataLength = 0;
    std::int32_t m_nScanPos = 0;
    std::int32_t m_nColorTableSize = 0;
};

}  // namespace pixmetra
