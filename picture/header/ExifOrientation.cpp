/*
 * Chooses a reader by the leading bytes: the JPEG signature, then an EXIF block, and anything else
 * is tried as TIFF data. The fetch variant goes straight to the JPEG reader through a
 * ChunkedSource.
 */
#include "picture/header/ExifOrientation.h"

#include "picture/header/ChunkedSource.h"
#include "picture/header/FormatSignatures.h"
#include "picture/header/HeaderReaders.h"

#include <cstring>

namespace pixmetra {

namespace {

constexpr std::size_t kExifIdLength = 6;

}  // namespace

int ExifOrientation(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr)
        return 1;
    header::MemorySource source(data, length);
    if (FormatFromSignature(data, length) == ImageFormat::Jpeg)
        return header::JpegOrientation(source);
    // The TIFF data starts after the six-byte identifier, so both start and length shift by 6.
    if (length >= kExifIdLength && std::memcmp(data, "Exif\0\0", kExifIdLength) == 0)
        return header::TiffOrientation(source, kExifIdLength, length - kExifIdLength);
    return header::TiffOrientation(source, 0, length);
}

int JpegFileOrientation(std::uint64_t length, const ByteFetch& fetch)
{
    header::ChunkedSource source(length, fetch);
    return header::JpegOrientation(source);
}

}  // namespace pixmetra
