// The leading bytes that name a picture file's format, told by the format
// table's rows for the header reader, the orientation reader, the decoders
// and the GIF scanner alike.
#pragma once

#include "picture/formats/FormatTable.h"

#include <cstdint>

namespace pixmetra {

// GIF logical screen descriptor: offsets from the file start.
constexpr std::uint32_t kGifScreenWidthOffset = 6;
constexpr std::uint32_t kGifScreenHeightOffset = 8;
constexpr std::uint32_t kGifScreenPackedOffset = 10;

}  // namespace pixmetra
