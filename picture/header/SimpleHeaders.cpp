// PNG, GIF and BMP keep the size at a fixed place near the start; PNG's
// resolution and EXIF orientation are chunks before the image data, BMP's
// resolution lies beside the size.
#include "picture/header/FormatSignatures.h"
#include "picture/header/HeaderReaders.h"

#include <cstdint>
#include <limits>

namespace pixmetra::header {

namespace {

constexpr std::uint64_t kPngIhdrLengthPos = 8;
constexpr std::uint32_t kPngIhdrLength = 13;
constexpr std::uint64_t kPngIhdrTypePos = 12;
constexpr std::uint64_t kPngWidthPos = 16;
constexpr std::uint64_t kPngHeightPos = 20;
// The chunks after IHDR: length, type, data, CRC.
constexpr std::uint64_t kPngFirstChunkAfterIhdr = 8 + 8 + kPngIhdrLength + 4;
constexpr std::uint64_t kPngChunkFrame = 12;
constexpr std::uint32_t kPngMaxChunkLength = 0x7FFFFFFF;
// pHYs: pixels per unit on x and y, then the unit (1 the metre, 0 an aspect ratio only).
constexpr std::uint32_t kPngPhysLength = 9;
constexpr std::uint8_t kPngPerMetre = 1;
constexpr std::uint64_t kExifPrefixLength = 6;

constexpr std::uint64_t kBmpDibSizePos = 14;
constexpr std::uint64_t kBmpWidthPos = 18;
constexpr std::uint32_t kBitmapCoreHeaderSize = 12;
constexpr std::uint64_t kBmpCoreHeightPos = 20;
// BITMAPINFOHEADER and its successors, and OS/2's 16-byte variant, carry
// 32-bit signed sizes.
constexpr std::uint32_t kMinInfoHeaderSize = 16;
constexpr std::uint64_t kBmpInfoHeightPos = 22;
// Pixels per metre, signed, in BITMAPINFOHEADER and its successors (and at
// the same place in OS/2's longer header).
constexpr std::uint64_t kBmpXPelsPerMeterPos = 38;
constexpr std::uint64_t kBmpYPelsPerMeterPos = 42;
constexpr std::uint32_t kMinHeaderSizeWithResolution = 32;

// What the chunks before the image data state.
struct PngFacts {
    std::optional<StoredDpi> storedDpi;
    int orientation = 1;
};

// pHYs and eXIf, when they come before the image data; what a failed read
// leaves out is not stated.
PngFacts ReadPngFacts(ByteSource& source)
{
    PngFacts facts;
    bool dpiSeen = false;
    bool exifSeen = false;
    std::uint64_t pos = kPngFirstChunkAfterIhdr;
    for (int chunk = 0; chunk < kMaxPngChunks && !(dpiSeen && exifSeen); ++chunk) {
        const std::optional<std::uint32_t> length = ReadU32(source, pos, Endian::Big);
        if (!length || *length > kPngMaxChunkLength)
            break;
        if (Matches(source, pos + 4, "IDAT", 4) || Matches(source, pos + 4, "IEND", 4))
            break;
        if (!dpiSeen && Matches(source, pos + 4, "pHYs", 4)) {
            dpiSeen = true;
            const std::optional<std::uint32_t> x = ReadU32(source, pos + 8, Endian::Big);
            const std::optional<std::uint32_t> y = ReadU32(source, pos + 12, Endian::Big);
            const std::optional<std::uint8_t> unit = ReadU8(source, pos + 16);
            if (*length == kPngPhysLength && x && y && unit && *unit == kPngPerMetre)
                facts.storedDpi = DpiFromDensity(*x, *y, DensityUnit::Metre);
        } else if (!exifSeen && Matches(source, pos + 4, "eXIf", 4)) {
            exifSeen = true;
            facts.orientation = ExifBlockOrientation(source, pos + 8, *length);
        }
        pos += kPngChunkFrame + *length;
    }
    return facts;
}

std::optional<StoredDpi> BmpDpi(ByteSource& source)
{
    const std::optional<std::uint32_t> x = ReadU32(source, kBmpXPelsPerMeterPos, Endian::Little);
    const std::optional<std::uint32_t> y = ReadU32(source, kBmpYPelsPerMeterPos, Endian::Little);
    if (!x || !y)
        return std::nullopt;
    // A negative density is none; DpiFromDensity refuses it.
    return DpiFromDensity(static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y), DensityUnit::Metre);
}

}  // namespace

int ExifBlockOrientation(ByteSource& source, std::uint64_t pos, std::uint64_t length)
{
    if (length >= kExifPrefixLength && Matches(source, pos, "Exif\0\0", kExifPrefixLength)) {
        pos += kExifPrefixLength;
        length -= kExifPrefixLength;
    }
    return ReadTiffFacts(source, pos, length).orientation;
}

HeaderResult ReadPng(ByteSource& source)
{
    const std::optional<std::uint32_t> length = ReadU32(source, kPngIhdrLengthPos, Endian::Big);
    if (!length)
        return ShortRead(source, ImageFormat::Png);
    if (*length != kPngIhdrLength || !Matches(source, kPngIhdrTypePos, "IHDR", 4))
        return Failure(HeaderError::Malformed, ImageFormat::Png, "der erste Abschnitt ist kein gültiger IHDR");
    const std::optional<std::uint32_t> width = ReadU32(source, kPngWidthPos, Endian::Big);
    const std::optional<std::uint32_t> height = ReadU32(source, kPngHeightPos, Endian::Big);
    if (!width || !height)
        return ShortRead(source, ImageFormat::Png);
    HeaderResult result = SizeFound(ImageFormat::Png, *width, *height);
    if (result) {
        const PngFacts facts = ReadPngFacts(source);
        result.header.storedDpi = facts.storedDpi;
        result.header.orientation = facts.orientation;
    }
    return result;
}

HeaderResult ReadGif(ByteSource& source)
{
    const std::optional<std::uint16_t> width = ReadU16(source, kGifScreenWidthOffset, Endian::Little);
    const std::optional<std::uint16_t> height = ReadU16(source, kGifScreenHeightOffset, Endian::Little);
    if (!width || !height)
        return ShortRead(source, ImageFormat::Gif);
    return SizeFound(ImageFormat::Gif, *width, *height);
}

HeaderResult ReadBmp(ByteSource& source)
{
    const std::optional<std::uint32_t> dibSize = ReadU32(source, kBmpDibSizePos, Endian::Little);
    if (!dibSize)
        return ShortRead(source, ImageFormat::Bmp);
    if (*dibSize == kBitmapCoreHeaderSize) {
        const std::optional<std::uint16_t> width = ReadU16(source, kBmpWidthPos, Endian::Little);
        const std::optional<std::uint16_t> height = ReadU16(source, kBmpCoreHeightPos, Endian::Little);
        if (!width || !height)
            return ShortRead(source, ImageFormat::Bmp);
        return SizeFound(ImageFormat::Bmp, *width, *height);
    }
    if (*dibSize < kMinInfoHeaderSize)
        return Failure(HeaderError::Malformed, ImageFormat::Bmp, "unbekannte Kopflänge " + std::to_string(*dibSize));
    const std::optional<std::uint32_t> width = ReadU32(source, kBmpWidthPos, Endian::Little);
    const std::optional<std::uint32_t> height = ReadU32(source, kBmpInfoHeightPos, Endian::Little);
    if (!width || !height)
        return ShortRead(source, ImageFormat::Bmp);
    const auto signedWidth = static_cast<std::int32_t>(*width);
    const auto signedHeight = static_cast<std::int32_t>(*height);
    if (signedWidth < 0)
        return Failure(HeaderError::Malformed, ImageFormat::Bmp, "negative Breite " + std::to_string(signedWidth));
    // A negative height stores the rows top-down; the size is its magnitude.
    const std::int64_t rows = signedHeight < 0 ? -std::int64_t{signedHeight} : std::int64_t{signedHeight};
    HeaderResult result =
        SizeFound(ImageFormat::Bmp, static_cast<std::uint64_t>(signedWidth), static_cast<std::uint64_t>(rows));
    if (result && *dibSize >= kMinHeaderSizeWithResolution)
        result.header.storedDpi = BmpDpi(source);
    return result;
}

}  // namespace pixmetra::header
