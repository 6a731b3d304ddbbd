// WebP: the RIFF container's first chunk, lossy (VP8), lossless (VP8L) or
// extended (VP8X, whose canvas is the picture's size, and whose flags tell
// of an EXIF chunk after the image data, skipped to by the chunks' sizes).
#include "picture/header/HeaderReaders.h"

namespace pixmetra::header {

namespace {

constexpr std::uint64_t kChunkTypePos = 12;
constexpr std::uint64_t kChunkDataPos = 20;
// VP8 key frame: 3 bytes frame tag, start code, then 14-bit sizes.
constexpr std::uint64_t kVp8StartCodePos = kChunkDataPos + 3;
constexpr std::uint64_t kVp8WidthPos = kChunkDataPos + 6;
constexpr std::uint64_t kVp8HeightPos = kChunkDataPos + 8;
constexpr std::uint16_t kVp8SizeMask = 0x3FFF;
constexpr std::uint8_t kVp8lSignature = 0x2F;
constexpr std::uint64_t kVp8lSizesPos = kChunkDataPos + 1;
constexpr std::uint32_t kVp8lSizeMask = 0x3FFF;
constexpr int kVp8lHeightShift = 14;
constexpr std::uint64_t kVp8xWidthPos = kChunkDataPos + 4;
constexpr std::uint64_t kVp8xHeightPos = kChunkDataPos + 7;
constexpr std::uint8_t kVp8xExifFlag = 0x08;
constexpr std::uint64_t kRiffFramePos = 12;
constexpr std::uint64_t kChunkHeaderLength = 8;
// Chunks looked at for the EXIF one: a picture has a handful, an animation
// one a frame.
constexpr int kMaxWebPChunks = 4096;

// The orientation in the EXIF chunk; 1 when there is none or it cannot be read.
int WebPOrientation(ByteSource& source)
{
    std::uint64_t pos = kRiffFramePos;
    for (int chunk = 0; chunk < kMaxWebPChunks; ++chunk) {
        const std::optional<std::uint32_t> length = ReadU32(source, pos + 4, Endian::Little);
        if (!length)
            return 1;
        if (Matches(source, pos, "EXIF", 4))
            return ExifBlockOrientation(source, pos + kChunkHeaderLength, *length);
        // Chunks are padded to an even length.
        pos += kChunkHeaderLength + *length + (*length & 1);
    }
    return 1;
}

}  // namespace

HeaderResult ReadWebP(ByteSource& source)
{
    std::uint8_t type[4] = {};
    if (!source.Read(kChunkTypePos, type, sizeof type))
        return ShortRead(source, ImageFormat::WebP);
    if (Matches(source, kChunkTypePos, "VP8 ", 4)) {
        std::uint8_t startCode[3] = {};
        if (!source.Read(kVp8StartCodePos, startCode, sizeof startCode))
            return ShortRead(source, ImageFormat::WebP);
        if (startCode[0] != 0x9D || startCode[1] != 0x01 || startCode[2] != 0x2A)
            return Failure(HeaderError::Malformed, ImageFormat::WebP, "VP8-Startcode fehlt");
        const std::optional<std::uint16_t> width = ReadU16(source, kVp8WidthPos, Endian::Little);
        const std::optional<std::uint16_t> height = ReadU16(source, kVp8HeightPos, Endian::Little);
        if (!width || !height)
            return ShortRead(source, ImageFormat::WebP);
        return SizeFound(ImageFormat::WebP, *width & kVp8SizeMask, *height & kVp8SizeMask);
    }
    if (Matches(source, kChunkTypePos, "VP8L", 4)) {
        const std::optional<std::uint8_t> signature = ReadU8(source, kChunkDataPos);
        const std::optional<std::uint32_t> sizes = ReadU32(source, kVp8lSizesPos, Endian::Little);
        if (!signature || !sizes)
            return ShortRead(source, ImageFormat::WebP);
        if (*signature != kVp8lSignature)
            return Failure(HeaderError::Malformed, ImageFormat::WebP, "VP8L-Signatur fehlt");
        const std::uint32_t width = (*sizes & kVp8lSizeMask) + 1;
        const std::uint32_t height = ((*sizes >> kVp8lHeightShift) & kVp8lSizeMask) + 1;
        return SizeFound(ImageFormat::WebP, width, height);
    }
    if (Matches(source, kChunkTypePos, "VP8X", 4)) {
        const std::optional<std::uint32_t> width = ReadU24(source, kVp8xWidthPos, Endian::Little);
        const std::optional<std::uint32_t> height = ReadU24(source, kVp8xHeightPos, Endian::Little);
        if (!width || !height)
            return ShortRead(source, ImageFormat::WebP);
        const std::optional<std::uint8_t> flags = ReadU8(source, kChunkDataPos);
        const int orientation = flags && (*flags & kVp8xExifFlag) ? WebPOrientation(source) : 1;
        return SizeFound(ImageFormat::WebP, std::uint64_t{*width} + 1, std::uint64_t{*height} + 1, orientation);
    }
    return Failure(HeaderError::Malformed, ImageFormat::WebP, "unbekannter erster Abschnitt");
}

}  // namespace pixmetra::header
