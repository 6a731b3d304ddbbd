// The per-format header readers behind ReadImageHeader. Each is called
// once the format's signature has been seen, and reads through the source.
#pragma once

#include "picture/header/ByteSource.h"
#include "picture/header/ImageHeader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pixmetra::header {

// A JPEG walk stops after this many segments. Real files have some dozens;
// a camera's or editor's metadata (ICC profiles and XMP split into 64 KiB
// APP segments, comments) some hundreds. Skipped segments cost no bytes,
// only the chunk that holds the next marker, so this bounds the time.
inline constexpr int kMaxJpegSegments = 4096;
// Entries of IFD0 looked at; real directories hold a few dozen tags.
inline constexpr int kMaxIfdEntries = 512;

// PNG chunks looked at for pHYs before the image data; real files have a
// handful, a camera's or editor's metadata some dozens.
inline constexpr int kMaxPngChunks = 4096;
// A stated resolution beyond this is a damaged field, not a picture's: the
// finest film scanners and microscope cameras state some 100 000 dpi.
inline constexpr double kMaxStoredDpi = 1000000.0;

// Tells the format by its signature and reads its header.
HeaderResult ReadImageHeaderFrom(ByteSource& source);

HeaderResult ReadJpeg(ByteSource& source);
HeaderResult ReadPng(ByteSource& source);
HeaderResult ReadGif(ByteSource& source);
HeaderResult ReadBmp(ByteSource& source);
HeaderResult ReadTiff(ByteSource& source);
HeaderResult ReadWebP(ByteSource& source);
// A camera raw file as LibRaw reads it; nothing when LibRaw does not take it as one.
std::optional<HeaderResult> ReadRaw(ByteSource& source);
// HEIF and AVIF share the container; format names which it is.
HeaderResult ReadHeif(ByteSource& source, ImageFormat format);
// The tiles the primary item of a HEIF or AVIF is put together from (its
// "dimg" references), 0 for a picture of one piece; nothing when the boxes
// cannot be walked.
std::optional<std::uint64_t> ReadHeifTiles(ByteSource& source);

// The orientation of the JPEG's first EXIF segment, 1 when none; walks up
// to the image data.
int JpegOrientation(ByteSource& source);
// The orientation tag of TIFF data occupying length bytes from base, 1 when none.
int TiffOrientation(ByteSource& source, std::uint64_t base, std::uint64_t length);

// The orientation of an EXIF block of length bytes at pos, as PNG's eXIf
// and WebP's EXIF chunk hold it: TIFF data, with or without the "Exif\0\0"
// a JPEG's segment starts with; 1 when none.
int ExifBlockOrientation(ByteSource& source, std::uint64_t pos, std::uint64_t length);

// The orientation and the resolution of IFD0 of TIFF data occupying
// length bytes from base: an EXIF block or a TIFF file's first directory.
struct TiffFacts {
    int orientation = 1;
    std::optional<StoredDpi> storedDpi;
};
TiffFacts ReadTiffFacts(ByteSource& source, std::uint64_t base, std::uint64_t length);

// The unit a file's densities count dots per.
enum class DensityUnit { Inch, Centimetre, Metre };
// The stated densities as dots per inch; none when either is zero, not
// finite or past kMaxStoredDpi.
std::optional<StoredDpi> DpiFromDensity(double h, double v, DensityUnit unit);

// Results with their German reasons.
HeaderResult Failure(HeaderError error, ImageFormat format, const std::string& detail);
// A read came back short: the end of the file, the budget or a read error.
HeaderResult ShortRead(const ByteSource& source, ImageFormat format);
HeaderResult SizeFound(ImageFormat format, std::uint64_t width, std::uint64_t height, int orientation = 1);

}  // namespace pixmetra::header
