// The EXIF orientation tag (IFD0, tag 0x0112) on its own, for showing a
// turned photo upright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pixmetra {

// The orientation 1..8 of a JPEG file's bytes (from its APP1 EXIF segment),
// of an EXIF block starting "Exif\0\0", or of TIFF data; 1 when there is
// none or it is damaged or out of range.
int ExifOrientation(const std::uint8_t* data, std::size_t length);

// Fills up to count bytes from pos; the number filled, or -1 on a failure.
using ByteFetch = std::function<long long(std::uint64_t pos, std::uint8_t* out, std::size_t count)>;

// The orientation of a JPEG file of length bytes read through fetch, in
// small chunks and within the header reader's budget.
int JpegFileOrientation(std::uint64_t length, const ByteFetch& fetch);

}  // namespace pixmetra
