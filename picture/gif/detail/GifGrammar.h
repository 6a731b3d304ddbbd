// Byte values and field offsets of the GIF87a/GIF89a block stream, named
// once so the scanner's logic reads as the grammar it walks.
#pragma once

#include "picture/header/FormatSignatures.h"

#include <cstdint>

namespace pixmetra::gif {

// File header and logical screen descriptor: named with the signatures.
constexpr std::uint32_t kScreenWidthOffset = kGifScreenWidthOffset;
constexpr std::uint32_t kScreenHeightOffset = kGifScreenHeightOffset;
constexpr std::uint32_t kScreenPackedOffset = kGifScreenPackedOffset;

// Colour tables; the global and the local one share the packed-field layout.
constexpr std::uint8_t kColorTableFlag = 0x80;
constexpr std::uint8_t kColorTableBitsMask = 0x07;
constexpr std::uint32_t kBytesPerColor = 3;

// Block introducers and extension labels.
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kPlainTextLabel = 0x01;
constexpr std::uint32_t kLabelOffset = 1;

// A sub-block chain ends at a size byte of zero.
constexpr std::uint8_t kChainTerminator = 0x00;
constexpr std::uint32_t kSubBlockSizeLength = 1;

// Where each extension's sub-block chain starts, from the block start.
constexpr std::uint32_t kApplicationChainOffset = 14;
constexpr std::uint32_t kCommentChainOffset = 2;
constexpr std::uint32_t kPlainTextChainOffset = 15;

// The graphic control extension is taken as 8 bytes whatever its size byte says.
constexpr std::uint32_t kGraphicControlLength = 8;
constexpr std::uint32_t kGraphicControlPackedOffset = 3;
constexpr std::uint32_t kGraphicControlDelayOffset = 4;
constexpr unsigned kDisposalShift = 2;
constexpr std::uint8_t kDisposalMask = 0x07;
constexpr std::uint8_t kTransparentFlag = 0x01;
constexpr std::uint32_t kGraphicControlTransparentOffset = 6;

constexpr std::uint32_t kTrailerLength = 1;

// Image descriptor, then the optional local colour table, then one byte of
// LZW minimum code size, then the image data chain.
constexpr std::uint32_t kImageLeftOffset = 1;
constexpr std::uint32_t kImageTopOffset = 3;
constexpr std::uint32_t kImageWidthOffset = 5;
constexpr std::uint32_t kImageHeightOffset = 7;
constexpr std::uint32_t kImagePackedOffset = 9;
constexpr std::uint8_t kInterlaceFlag = 0x40;
constexpr std::uint32_t kImageDescriptorLength = 10;
constexpr std::uint32_t kLzwCodeSizeLength = 1;

// LZW image data: codes grow to 12 bits; the minimum code size names the
// literal codes, which are colour indices, so it is at most 8.
constexpr unsigned kMaxLzwBits = 12;
constexpr std::uint8_t kMinLzwCodeSize = 1;
constexpr std::uint8_t kMaxLzwCodeSize = 8;

// Text grid of the plain text extension, used as such a frame's geometry.
constexpr std::uint32_t kTextGridLeftOffset = 3;
constexpr std::uint32_t kTextGridTopOffset = 5;
constexpr std::uint32_t kTextGridWidthOffset = 7;
constexpr std::uint32_t kTextGridHeightOffset = 9;

// Bytes of a colour table announced by a packed field, 0 when its flag is clear.
constexpr std::uint32_t ColorTableBytes(std::uint8_t packed)
{
    return (packed & kColorTableFlag) == 0 ? 0 : kBytesPerColor * (2u << (packed & kColorTableBitsMask));
}

}  // namespace pixmetra::gif
