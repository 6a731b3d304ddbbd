// PNG, GIF and BMP keep the size at a fixed place near the start.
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

constexpr std::uint64_t kBmpDibSizePos = 14;
constexpr std::uint64_t kBmpWidthPos = 18;
constexpr std::uint32_t kBitmapCoreHeaderSize = 12;
constexpr std::uint64_t kBmpCoreHeightPos = 20;
// BITMAPINFOHEADER and its successors, and OS/2's 16-byte variant, carry
// 32-bit signed sizes.
constexpr std::uint32_t kMinInfoHeaderSize = 16;
constexpr std::uint64_t kBmpInfoHeightPos = 22;

}  // namespace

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
    return SizeFound(ImageFormat::Png, *width, *height);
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
    return SizeFound(ImageFormat::Bmp, static_cast<std::uint64_t>(signedWidth), static_cast<std::uint64_t>(rows));
}

}  // namespace pixmetra::header
