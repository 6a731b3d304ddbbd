// The pixel size of a picture file from its header alone: JPEG (with its
// EXIF orientation), PNG, GIF, BMP, TIFF (with its orientation), WebP and
// HEIF/AVIF (with their turns), camera raw files (NEF, CR2, CR3, ARW, RAF,
// ORF, RW2, PEF, DNG) through LibRaw with the camera's flip, and the
// resolution the file states (JFIF, EXIF, PNG pHYs, TIFF, BMP). No pixel is
// decoded and only the bytes the size and the resolution need are read.
#pragma once

#include "picture/formats/ImageFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pixmetra {

// Dots per inch of each axis, as stored.
struct StoredDpi {
    double h = 0.0;
    double v = 0.0;
};

struct ImageHeader {
    ImageFormat format = ImageFormat::Jpeg;
    int width = 0;  // as stored, before any turn
    int height = 0;
    int orientation = 1;  // EXIF 1..8, 1 if none
    // As stored, before any turn; none when the file gives only an aspect
    // ratio, no unit that converts to inches, a zero or nothing.
    std::optional<StoredDpi> storedDpi = std::nullopt;
};

// Orientations 5 to 8 turn the picture by a quarter: a person sees its sides exchanged.
inline bool TurnsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}
inline int UprightWidth(const ImageHeader& header)
{
    return TurnsSides(header.orientation) ? header.height : header.width;
}
inline int UprightHeight(const ImageHeader& header)
{
    return TurnsSides(header.orientation) ? header.width : header.height;
}
inline std::optional<StoredDpi> UprightDpi(const ImageHeader& header)
{
    if (header.storedDpi && TurnsSides(header.orientation))
        return StoredDpi{header.storedDpi->v, header.storedDpi->h};
    return header.storedDpi;
}

enum class HeaderError {
    None,
    NotRegularFile,
    CannotOpen,
    ReadFailed,
    UnknownFormat,
    Truncated,
    Malformed,
    Unsupported,
    ZeroSize,
    TooLarge,
    LimitReached,
};

struct HeaderResult {
    ImageHeader header;  // meaningful only when error is None
    HeaderError error = HeaderError::None;
    std::string reason;  // German, for the user; empty on success

    explicit operator bool() const { return error == HeaderError::None; }
};

// A file's leading bytes, or all of it.
HeaderResult ReadImageHeader(const std::uint8_t* data, std::size_t length);

// Refuses anything but a regular file before opening it, opens it without
// blocking and reads it in small chunks, within a fixed budget.
HeaderResult ReadImageHeaderFile(const std::string& path);

// The same from a file the caller has open, of length bytes, read through
// fetch (up to count bytes from pos; the number read, or -1 on a failure)
// in small chunks within the same budget.
HeaderResult
ReadImageHeaderFetched(std::uint64_t length,
                       const std::function<long long(std::uint64_t pos, std::uint8_t* out, std::size_t count)>& fetch);

// A header that could describe its pixels: a file cannot honestly hold more
// pixels than kMaxPixelsPerFileByte for each of its bytes (LZW gives 4096
// pixels for one code, deflate about 1000 bytes for one). A header-only file
// claiming a huge size is no picture.
constexpr std::uint64_t kMaxPixelsPerFileByte = 4096;
bool HeaderIsPlausible(const ImageHeader& header, std::uint64_t fileLength);

}  // namespace pixmetra
