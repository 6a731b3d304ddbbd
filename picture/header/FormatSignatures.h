// The leading bytes that name a picture file's format, tested in one place
// for the header reader, the orientation reader, the decoders and the GIF
// scanner alike.
#pragma once

#include "picture/header/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace pixmetra {

// Enough leading bytes for every signature below.
constexpr std::size_t kSignatureBytes = 16;

// The format whose signature data begins with; none when no known one fits
// in length bytes.
std::optional<ImageFormat> FormatFromSignature(const std::uint8_t* data, std::size_t length);

// GIF logical screen descriptor: offsets from the file start.
constexpr std::uint32_t kGifSignatureLength = 6;  // "GIF" + version
constexpr std::uint32_t kGifScreenWidthOffset = 6;
constexpr std::uint32_t kGifScreenHeightOffset = 8;
constexpr std::uint32_t kGifScreenPackedOffset = 10;

}  // namespace pixmetra
