// How far into a file a GIF reaches, so that a reader takes the GIF's blocks
// and not whatever follows them: a GIF is read in growing steps until the
// scanner's walk ends inside what was read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixmetra {

// The first step; each further one doubles what was read, so a file costs
// at most twice what its blocks span.
constexpr std::size_t kGifFirstRead = 64 * 1024;

// True when the walk over data ends at a block that lies wholly inside it
// (the trailer or an unrecognised block): more of the file would show
// nothing more. False for data that is no GIF or whose walk runs off its end.
bool GifWalkEndsInside(const std::uint8_t* data, std::uint32_t length);

// The next amount to have read after have bytes, capped at the file's size.
std::uint64_t NextGifRead(std::uint64_t have, std::uint64_t fileSize);

}  // namespace pixmetra
