// JPEG: the marker segments up to the first frame header (SOF0..SOF15 but
// the table markers DHT, JPG and DAC that share the range), the first APP1
// segment that holds EXIF and the first APP0 that holds JFIF.
#include "picture/header/HeaderReaders.h"

namespace pixmetra::header {

namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSof15 = 0xCF;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kJpg = 0xC8;
constexpr std::uint8_t kDac = 0xCC;
constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kRst7 = 0xD7;
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kTem = 0x01;
constexpr std::uint64_t kSoiLength = 2;
// Offsets from a segment's length field: the length takes two bytes, a frame
// header then has its precision byte, the height and the width.
constexpr std::uint64_t kSegmentBodyOffset = 2;
constexpr std::uint64_t kFrameHeightOffset = 3;
constexpr std::uint64_t kFrameWidthOffset = 5;
constexpr std::uint16_t kMinFrameHeaderLength = 8;
constexpr std::uint16_t kMinSegmentLength = 2;
constexpr std::size_t kExifIdLength = 6;  // "Exif\0\0"
// JFIF: "JFIF\0", the version's two bytes, the density unit (0 an aspect
// ratio only, 1 dots per inch, 2 per centimetre), then both densities.
constexpr std::size_t kJfifIdLength = 5;
constexpr std::uint64_t kJfifUnitOffset = 7;
constexpr std::uint64_t kJfifXDensityOffset = 8;
constexpr std::uint64_t kJfifYDensityOffset = 10;
constexpr std::uint16_t kMinJfifLength = kSegmentBodyOffset + 12;
constexpr std::uint8_t kJfifPerInch = 1;
constexpr std::uint8_t kJfifPerCentimetre = 2;
// Fill bytes before a marker; a run longer than this is no JPEG.
constexpr int kMaxFillBytes = 4096;

bool IsFrameHeader(std::uint8_t marker)
{
    return marker >= kSof0 && marker <= kSof15 && marker != kDht && marker != kJpg && marker != kDac;
}

bool IsStandalone(std::uint8_t marker)
{
    return marker == kTem || marker == kSoi || (marker >= kRst0 && marker <= kRst7);
}

struct JpegWalk {
    HeaderResult result;
    int orientation = 1;
    std::optional<StoredDpi> exifDpi;
    std::optional<StoredDpi> jfifDpi;
};

std::optional<StoredDpi> JfifDpi(ByteSource& source, std::uint64_t body)
{
    const std::optional<std::uint8_t> unit = ReadU8(source, body + kJfifUnitOffset);
    const std::optional<std::uint16_t> x = ReadU16(source, body + kJfifXDensityOffset, Endian::Big);
    const std::optional<std::uint16_t> y = ReadU16(source, body + kJfifYDensityOffset, Endian::Big);
    if (!unit || !x || !y || (*unit != kJfifPerInch && *unit != kJfifPerCentimetre))
        return std::nullopt;
    return DpiFromDensity(*x, *y, *unit == kJfifPerInch ? DensityUnit::Inch : DensityUnit::Centimetre);
}

// Walks the segments; with stopAtFrame the walk ends at the frame header,
// otherwise it goes on to the image data (EXIF after the frame header).
JpegWalk Walk(ByteSource& source, bool stopAtFrame)
{
    JpegWalk walk;
    bool exifSeen = false;
    bool jfifSeen = false;
    std::uint64_t pos = kSoiLength;
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        const std::optional<std::uint8_t> prefix = ReadU8(source, pos);
        if (!prefix) {
            walk.result = ShortRead(source, ImageFormat::Jpeg);
            return walk;
        }
        if (*prefix != kMarkerPrefix) {
            walk.result = Failure(HeaderError::Malformed, ImageFormat::Jpeg,
                                  "kein Segmentanfang bei Byte " + std::to_string(pos));
            return walk;
        }
        std::optional<std::uint8_t> marker;
        int fill = 0;
        do {
            ++pos;
            marker = ReadU8(source, pos);
        } while (marker && *marker == kMarkerPrefix && ++fill < kMaxFillBytes);
        if (!marker) {
            walk.result = ShortRead(source, ImageFormat::Jpeg);
            return walk;
        }
        ++pos;
        if (*marker == kMarkerPrefix || *marker == 0) {
            walk.result = Failure(HeaderError::Malformed, ImageFormat::Jpeg,
                                  "kein Segmentanfang bei Byte " + std::to_string(pos - 1));
            return walk;
        }
        if (IsStandalone(*marker))
            continue;
        if (*marker == kEoi || *marker == kSos) {
            walk.result =
                Failure(HeaderError::Malformed, ImageFormat::Jpeg,
                        *marker == kEoi ? "das Bild endet ohne Bildgrösse" : "Bilddaten beginnen vor der Bildgrösse");
            return walk;
        }
        const std::optional<std::uint16_t> length = ReadU16(source, pos, Endian::Big);
        if (!length) {
            walk.result = ShortRead(source, ImageFormat::Jpeg);
            return walk;
        }
        if (*length < kMinSegmentLength) {
            walk.result = Failure(HeaderError::Malformed, ImageFormat::Jpeg,
                                  "Segmentlänge " + std::to_string(*length) + " bei Byte " + std::to_string(pos));
            return walk;
        }
        if (IsFrameHeader(*marker)) {
            if (*length < kMinFrameHeaderLength) {
                walk.result = Failure(HeaderError::Malformed, ImageFormat::Jpeg, "Bildkopf zu kurz");
                return walk;
            }
            const std::optional<std::uint16_t> height = ReadU16(source, pos + kFrameHeightOffset, Endian::Big);
            const std::optional<std::uint16_t> width = ReadU16(source, pos + kFrameWidthOffset, Endian::Big);
            if (!height || !width) {
                walk.result = ShortRead(source, ImageFormat::Jpeg);
                return walk;
            }
            if (*height == 0) {
                walk.result = Failure(HeaderError::Unsupported, ImageFormat::Jpeg,
                                      "die Bildhöhe steht erst hinter den Bilddaten (DNL)");
                return walk;
            }
            walk.result = SizeFound(ImageFormat::Jpeg, *width, *height, walk.orientation);
            // With both, EXIF's resolution wins over JFIF's, as cameras
            // and exiftool take it; JFIF's counts when EXIF states none.
            if (walk.result)
                walk.result.header.storedDpi = walk.exifDpi ? walk.exifDpi : walk.jfifDpi;
            if (stopAtFrame)
                return walk;
        } else if (*marker == kApp1 && !exifSeen && *length >= kSegmentBodyOffset + kExifIdLength &&
                   Matches(source, pos + kSegmentBodyOffset, "Exif\0\0", kExifIdLength)) {
            exifSeen = true;
            const TiffFacts facts = ReadTiffFacts(source, pos + kSegmentBodyOffset + kExifIdLength,
                                                  *length - kSegmentBodyOffset - kExifIdLength);
            walk.orientation = facts.orientation;
            walk.exifDpi = facts.storedDpi;
        } else if (*marker == kApp0 && !jfifSeen && *length >= kMinJfifLength &&
                   Matches(source, pos + kSegmentBodyOffset, "JFIF\0", kJfifIdLength)) {
            jfifSeen = true;
            walk.jfifDpi = JfifDpi(source, pos + kSegmentBodyOffset);
        }
        pos += *length;
    }
    walk.result = Failure(HeaderError::LimitReached, ImageFormat::Jpeg,
                          "keine Bildgrösse in den ersten " + std::to_string(kMaxJpegSegments) + " Segmenten");
    return walk;
}

}  // namespace

HeaderResult ReadJpeg(ByteSource& source)
{
    return Walk(source, true).result;
}

int JpegOrientation(ByteSource& source)
{
    return Walk(source, false).orientation;
}

}  // namespace pixmetra::header
