/*
 * Recognises a GIF by its signature and reads the logical screen's size together with the byte
 * count of the global colour table. Neither function keeps state; the table size found here is
 * what SetData later needs to place the scan on the first block.
 */
#include "picture/gif/GifScanner.h"
#include "picture/gif/detail/ByteReader.h"
#include "picture/gif/detail/GifGrammar.h"

namespace pixmetra {

bool GifScanner::IsGif(const std::uint8_t* data, std::uint32_t length)
{
    return FormatFromSignature(data, length) == ImageFormat::Gif;
}

bool GifScanner::ReadHeader(const std::uint8_t* data, std::uint32_t length, GifHeader& header)
{
    if (!IsGif(data, length)) {
        return false;
    }
    const gif::ByteReader bytes(data, length);
    const std::optional<std::uint16_t> width = bytes.U16(gif::kScreenWidthOffset);
    const std::optional<std::uint16_t> height = bytes.U16(gif::kScreenHeightOffset);
    const std::optional<std::uint8_t> packed = bytes.Byte(gif::kScreenPackedOffset);
    if (!width || !height || !packed) {
        return false;
    }
    // A packed byte of 0x91 has the table flag set and size bits 1, giving 3 * (2 << 1) = 12
    // bytes.
    const std::uint32_t tableSize = gif::ColorTableBytes(*packed);
    // The header and the table it announces are copied into every frame.
    if (!bytes.Contains(0, std::uint64_t{kHeaderLength} + tableSize)) {
        return false;
    }
    header.nScreenWidth = *width;
    header.nScreenHeight = *height;
    header.nColorTableSize = static_cast<std::int32_t>(tableSize);
    return true;
}

}  // namespace pixmetra
