// Picture headers built byte by byte, so that a fixture shows which byte
// matters. The bytes are spelled out here rather than taken from the
// reader's constants, and broken files are written as asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmetra::test {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    ByteWriter& U8(std::uint8_t value);
    ByteWriter& U16Be(std::uint16_t value);
    ByteWriter& U16Le(std::uint16_t value);
    ByteWriter& U24Le(std::uint32_t value);
    ByteWriter& U32Be(std::uint32_t value);
    ByteWriter& U32Le(std::uint32_t value);
    ByteWriter& Text(const std::string& text);  // without a terminator
    ByteWriter& Raw(const Bytes& bytes);
    ByteWriter& Zeros(std::size_t count);
    // A JPEG segment: FF, marker, length (payload + 2) and the payload.
    ByteWriter& Segment(std::uint8_t marker, const Bytes& payload);

    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
};

enum class ByteOrder { Little, Big };

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;  // 3 SHORT, 4 LONG, 5 RATIONAL (value / denominator)
    std::uint32_t value;
    std::uint32_t denominator = 1;
};

// "II*\0" or "MM\0*", IFD0 at offset 8 holding the entries, no next IFD;
// the RATIONAL values follow the directory.
Bytes Tiff(ByteOrder order, const std::vector<TiffEntry>& entries);
// Little-endian BigTIFF: "II+\0", offset size 8, IFD0 at offset 16 with
// 20-byte entries of one value each (a RATIONAL in the entry), no next IFD.
Bytes BigTiff(const std::vector<TiffEntry>& entries);
// A raw file's layout (as DNG writes it): IFD0 a reduced-resolution preview
// of the preview size with the orientation, its SubIFDs entry pointing to
// the full image's directory.
Bytes TiffWithPreviewFirst(std::uint32_t previewWidth, std::uint32_t previewHeight, std::uint32_t fullWidth,
                           std::uint32_t fullHeight, std::uint16_t orientation);
// A HEIF container without image data: ftyp of brand, meta with pitm (the
// primary item 1), and iprp whose ipco holds ispe of width x height and
// then the transformations ("irot" with its quarter turns anticlockwise,
// "imir" with its axis, or a whole body such as HeifClap's), all associated
// with item 1 in this order.
struct HeifTransform {
    std::string type;
    std::uint8_t value = 0;
    Bytes body = {};  // instead of value when not empty
};
// A clean aperture of width x height pixels, its centre offset by
// (horizontal, vertical) from the picture's, each over 1.
HeifTransform HeifClap(std::uint32_t width, std::uint32_t height, std::int32_t horizontal = 0,
                       std::int32_t vertical = 0);
Bytes Heif(const std::string& brand, std::uint32_t width, std::uint32_t height,
           const std::vector<HeifTransform>& transforms = {});
// "Exif\0\0" and a TIFF block with only the orientation tag.
Bytes ExifPayload(ByteOrder order, std::uint16_t orientation);
// "Exif\0\0" and a TIFF block with these IFD0 entries.
Bytes ExifPayload(ByteOrder order, const std::vector<TiffEntry>& entries);
// A baseline frame header payload: precision 8, height, width, one component.
Bytes FramePayload(std::uint16_t width, std::uint16_t height);

// SOI, JFIF APP0, optional EXIF APP1, a DQT, the frame header and the start of scan.
Bytes Jpeg(std::uint16_t width, std::uint16_t height, int orientation = 0, ByteOrder order = ByteOrder::Little,
           std::uint8_t frameMarker = 0xC0);
// SOI, JFIF APP0 with this density unit (0 aspect ratio, 1 per inch, 2 per
// cm) and densities, an EXIF APP1 of these IFD0 entries unless none, the
// frame header and the start of scan.
struct JfifDensity {
    std::uint8_t unit;
    std::uint16_t x;
    std::uint16_t y;
};
Bytes JpegWithDensity(std::uint16_t width, std::uint16_t height, JfifDensity jfif,
                      const std::vector<TiffEntry>& exif = {}, ByteOrder order = ByteOrder::Little);
// EXIF's or TIFF's XResolution, YResolution and ResolutionUnit entries.
std::vector<TiffEntry> ResolutionEntries(std::uint32_t x, std::uint32_t y, std::uint32_t denominator,
                                         std::uint16_t unit);
std::vector<TiffEntry> Joined(std::vector<TiffEntry> first, const std::vector<TiffEntry>& then);
Bytes Png(std::uint32_t width, std::uint32_t height);
// IHDR, then these chunks (type and data, CRC left zero) and IEND.
struct PngChunk {
    std::string type;
    Bytes data;
};
Bytes PngWithChunks(std::uint32_t width, std::uint32_t height, const std::vector<PngChunk>& chunks);
// A pHYs chunk: pixels per unit on x and y, the unit (1 the metre).
PngChunk PngPhys(std::uint32_t x, std::uint32_t y, std::uint8_t unit);
Bytes Gif(std::uint16_t width, std::uint16_t height, const std::string& version = "89a");
Bytes BmpCore(std::uint16_t width, std::uint16_t height);
Bytes BmpInfo(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40, std::int32_t xPelsPerMetre = 0,
              std::int32_t yPelsPerMetre = 0);
Bytes WebPLossy(std::uint16_t width, std::uint16_t height);
Bytes WebPLossless(std::uint32_t width, std::uint32_t height);
Bytes WebPExtended(std::uint32_t width, std::uint32_t height);
// VP8X with the given flags, then these chunks (type and data, padded to an even length).
Bytes WebPExtendedWithChunks(std::uint32_t width, std::uint32_t height, std::uint8_t flags,
                             const std::vector<PngChunk>& chunks);
// An EXIF block as PNG's eXIf and WebP's EXIF chunk hold it: TIFF data with
// only the orientation tag, after "Exif\0\0" when prefixed.
Bytes ExifBlock(ByteOrder order, std::uint16_t orientation, bool prefixed = false);

struct HeaderSample {
    std::string name;  // also the file name stem
    Bytes bytes;
};

// One good file of every kind the reader knows, for tests and fuzz seeds.
std::vector<HeaderSample> HeaderSamples();

}  // namespace pixmetra::test
