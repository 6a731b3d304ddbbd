/*
 * Spells out small picture files and header blocks as bytes, mostly without usable image data. The
 * builders chain ByteWriter calls; nested formats are built from the inside out, because a length
 * stands before the content it counts. Tiff is the common core of the EXIF blocks that the JPEG,
 * PNG and WebP builders embed, and Png is the beginning that PngWithChunks extends. HeaderSamples
 * gathers named results of these builders and one DNG from SmallDng.
 */
#include "tests/header/HeaderFixtures.h"

#include "tests/header/DngFixtures.h"

namespace pixmetra::test {

ByteWriter& ByteWriter::U8(std::uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16Be(std::uint16_t value)
{
    return U8(static_cast<std::uint8_t>(value >> 8)).U8(static_cast<std::uint8_t>(value));
}

ByteWriter& ByteWriter::U16Le(std::uint16_t value)
{
    return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

// Bits above the lowest 24 are dropped. WebP's extended header needs this width for its sides.
ByteWriter& ByteWriter::U24Le(std::uint32_t value)
{
    return U8(static_cast<std::uint8_t>(value))
        .U8(static_cast<std::uint8_t>(value >> 8))
        .U8(static_cast<std::uint8_t>(value >> 16));
}

ByteWriter& ByteWriter::U32Be(std::uint32_t value)
{
    return U16Be(static_cast<std::uint16_t>(value >> 16)).U16Be(static_cast<std::uint16_t>(value));
}

ByteWriter& ByteWriter::U32Le(std::uint32_t value)
{
    return U16Le(static_cast<std::uint16_t>(value)).U16Le(static_cast<std::uint16_t>(value >> 16));
}

// Byte by byte: GCC 12 at -O3 wrongly sees the range insert of a short
// string into an empty vector write past its end (-Wstringop-overflow).
ByteWriter& ByteWriter::Text(const std::string& text)
{
    for (const char c : text)
        m_bytes.push_back(static_cast<std::uint8_t>(c));
    return *this;
}

// The argument must not be this writer's own Data(), since inserting a vector's own range into
// itself is undefined.
ByteWriter& ByteWriter::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Zeros(std::size_t count)
{
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

// The length field counts its own two bytes but not the marker: a payload of 4 gives length 6. It
// has 16 bits, so a payload may have at most 65533 bytes.
ByteWriter& ByteWriter::Segment(std::uint8_t marker, const Bytes& payload)
{
    return U8(0xFF).U8(marker).U16Be(static_cast<std::uint16_t>(payload.size() + 2)).Raw(payload);
}

// Works in two passes over the entries, first the directory and then the rationals it points to.
// Entries are written in the order given, without sorting, so a test can choose an unusual order.
Bytes Tiff(ByteOrder order, const std::vector<TiffEntry>& entries)
{
    const bool little = order == ByteOrder::Little;
    ByteWriter w;
    auto u16 = [&](std::uint16_t v) { little ? w.U16Le(v) : w.U16Be(v); };
    auto u32 = [&](std::uint32_t v) { little ? w.U32Le(v) : w.U32Be(v); };
    w.Text(little ? "II" : "MM");
    u16(42);
    u32(8);
    u16(static_cast<std::uint16_t>(entries.size()));
    // The rationals, eight bytes each, follow the directory and its next-IFD offset.
    auto rationalAt = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
    for (const TiffEntry& e : entries) {
        u16(e.tag);
        u16(e.type);
        // Every entry holds one value; arrays cannot be expressed with TiffEntry.
        u32(1);
        if (e.type == 3) {
            // A SHORT sits in the first two bytes of the value field.
            u16(static_cast<std::uint16_t>(e.value));
            // The padding comes after the value in both byte orders. Big-endian 1200 is 04 B0 00
            // 00; written as a LONG it would be 00 00 04 B0 and read back as a SHORT 0.
            u16(0);
        } else if (e.type == 5) {
            // The entry stores where its pair will lie. With three entries the directory ends at
            // 50, so the first rational is at 50 and the second at 58.
            u32(rationalAt);
            rationalAt += 8;
        } else {
            u32(e.value);
        }
    }
    u32(0);
    // Has to visit the entries in the same order as the first pass, or the offsets already written
    // would name each other's values.
    for (const TiffEntry& e : entries) {
        if (e.type == 5) {
            u32(e.value);
            u32(e.denominator);
        }
    }
    return w.Data();
}

Bytes BigTiff(const std::vector<TiffEntry>& entries)
{
    ByteWriter w;
    // The eight-byte directory offset 16 is written as its low and high half. The two bytes before
    // it are the offset size 8 and a reserved zero.
    w.Text("II").U16Le(43).U16Le(8).U16Le(0).U32Le(16).U32Le(0);
    w.U32Le(static_cast<std::uint32_t>(entries.size())).U32Le(0);
    for (const TiffEntry& e : entries) {
        // The value count is eight bytes wide here, again as two halves.
        w.U16Le(e.tag).U16Le(e.type).U32Le(1).U32Le(0);
        if (e.type == 3) {
            // The value field has eight bytes: a SHORT needs six bytes of padding, a LONG four,
            // and a RATIONAL fills it, so nothing has to follow the directory.
            w.U16Le(static_cast<std::uint16_t>(e.value)).Zeros(6);
        } else if (e.type == 5) {
            w.U32Le(e.value).U32Le(e.denominator);
        } else {
            w.U32Le(e.value).Zeros(4);
        }
    }
    w.U32Le(0).U32Le(0);
    return w.Data();
}

// A reader that stops at IFD0 reports the preview's size; it must follow tag 0x014A for the full
// one. The orientation stands only in IFD0, so a reader has to combine the two directories.
Bytes TiffWithPreviewFirst(std::uint32_t previewWidth, std::uint32_t previewHeight, std::uint32_t fullWidth,
                           std::uint32_t fullHeight, std::uint16_t orientation)
{
    // IFD0 at 8 with five entries: 2 + 5 * 12 + 4 = 66 bytes, the full
    // image's directory right after it, at 74.
    constexpr std::uint32_t kSubIfdAt = 8 + 2 + 5 * 12 + 4;
    ByteWriter w;
    w.Text("II").U16Le(42).U32Le(8);
    w.U16Le(5);
    w.U16Le(0x00FE).U16Le(4).U32Le(1).U32Le(1);  // reduced resolution
    w.U16Le(0x0100).U16Le(4).U32Le(1).U32Le(previewWidth);
    w.U16Le(0x0101).U16Le(4).U32Le(1).U32Le(previewHeight);
    w.U16Le(0x0112).U16Le(3).U32Le(1).U16Le(orientation).U16Le(0);
    // A single offset fits into the value field, so the entry holds the directory's position
    // itself.
    w.U16Le(0x014A).U16Le(4).U32Le(1).U32Le(kSubIfdAt);
    w.U32Le(0);
    w.U16Le(3);
    w.U16Le(0x00FE).U16Le(4).U32Le(1).U32Le(0);  // the main image
    w.U16Le(0x0100).U16Le(4).U32Le(1).U32Le(fullWidth);
    w.U16Le(0x0101).U16Le(4).U32Le(1).U32Le(fullHeight);
    w.U32Le(0);
    return w.Data();
}

namespace {

// The size includes the eight bytes of size and type: a body of 12 gives 20. The type must have
// exactly four characters, which is not checked.
Bytes Box(const std::string& type, const Bytes& body)
{
    ByteWriter w;
    w.U32Be(static_cast<std::uint32_t>(body.size() + 8)).Text(type).Raw(body);
    return w.Data();
}

}  // namespace

Bytes Heif(const std::string& brand, std::uint32_t width, std::uint32_t height,
           const std::vector<HeifTransform>& transforms)
{
    ByteWriter ftyp;
    ftyp.Text(brand).U32Be(0).Text("mif1").Text(brand);
    ByteWriter ispe;
    // The leading zero is the version and flags word of a full box; ipma, pitm and meta below
    // start with the same four bytes.
    ispe.U32Be(0).U32Be(width).U32Be(height);
    ByteWriter ipco;
    ipco.Raw(Box("ispe", ispe.Data()));
    // The position in ipco gives a property its number, and ispe has been written first, so the
    // transformations count from 2.
    for (const HeifTransform& t : transforms)
        ipco.Raw(Box(t.type, t.body.empty() ? Bytes{t.value} : t.body));
    ByteWriter ipma;
    // One entry for item 1, the item that pitm names as primary. The association count is one more
    // than the transformations because of ispe.
    ipma.U32Be(0).U32Be(1).U16Be(1).U8(static_cast<std::uint8_t>(1 + transforms.size()));
    // The <= covers ispe as well. The top bit marks a property as essential and the low seven hold
    // its number from 1 on: with one transformation the bytes are 81 82.
    for (std::size_t i = 0; i <= transforms.size(); ++i)
        ipma.U8(static_cast<std::uint8_t>(0x80 | (i + 1)));
    ByteWriter iprp;
    iprp.Raw(Box("ipco", ipco.Data())).Raw(Box("ipma", ipma.Data()));
    ByteWriter pitm;
    pitm.U32Be(0).U16Be(1);
    ByteWriter meta;
    meta.U32Be(0).Raw(Box("pitm", pitm.Data())).Raw(Box("iprp", iprp.Data()));
    ByteWriter file;
    file.Raw(Box("ftyp", ftyp.Data())).Raw(Box("meta", meta.Data()));
    return file.Data();
}

// Four fractions make a body of 32 bytes. The offsets are signed, and the cast keeps their bits:
// -90 is written as FF FF FF A6.
HeifTransform HeifClap(std::uint32_t width, std::uint32_t height, std::int32_t horizontal, std::int32_t vertical)
{
    ByteWriter w;
    w.U32Be(width).U32Be(1).U32Be(height).U32Be(1);
    w.U32Be(static_cast<std::uint32_t>(horizontal)).U32Be(1).U32Be(static_cast<std::uint32_t>(vertical)).U32Be(1);
    return {"clap", 0, w.Data()};
}

Bytes ExifPayload(ByteOrder order, std::uint16_t orientation)
{
    ByteWriter w;
    w.Text("Exif").Zeros(2).Raw(Tiff(order, {{0x0112, 3, orientation}}));
    return w.Data();
}

Bytes ExifPayload(ByteOrder order, const std::vector<TiffEntry>& entries)
{
    ByteWriter w;
    w.Text("Exif").Zeros(2).Raw(Tiff(order, entries));
    return w.Data();
}

std::vector<TiffEntry> ResolutionEntries(std::uint32_t x, std::uint32_t y, std::uint32_t denominator,
                                         std::uint16_t unit)
{
    return {{0x011A, 5, x, denominator}, {0x011B, 5, y, denominator}, {0x0128, 3, unit}};
}

// The first list is a copy, so the caller's stays as it was. To keep the tags ascending, pass the
// list with the lower tags first.
std::vector<TiffEntry> Joined(std::vector<TiffEntry> first, const std::vector<TiffEntry>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// JPEG stores the height before the width, the reverse of the parameters.
Bytes FramePayload(std::uint16_t width, std::uint16_t height)
{
    ByteWriter w;
    w.U8(8).U16Be(height).U16Be(width).U8(1).U8(1).U8(0x11).U8(0);
    return w.Data();
}

// An orientation of 0 or less leaves the EXIF segment out. A larger one is written unchecked, so a
// test can store values outside 1 to 8.
Bytes Jpeg(std::uint16_t width, std::uint16_t height, int orientation, ByteOrder order, std::uint8_t frameMarker)
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8);
    ByteWriter jfif;
    jfif.Text("JFIF").U8(0).U8(1).U8(1).U8(0).U16Be(72).U16Be(72).U8(0).U8(0);
    w.Segment(0xE0, jfif.Data());
    if (orientation > 0)
        w.Segment(0xE1, ExifPayload(order, static_cast<std::uint16_t>(orientation)));
    ByteWriter dqt;
    dqt.U8(0).Zeros(64);
    w.Segment(0xDB, dqt.Data());
    w.Segment(frameMarker, FramePayload(width, height));
    // One component, number 1, with tables 0 and the full spectral range 0 to 63. Two arbitrary
    // data bytes and the end marker follow.
    w.Segment(0xDA, {1, 1, 0, 0, 0x3F, 0});
    w.U8(0x12).U8(0x34).U8(0xFF).U8(0xD9);
    return w.Data();
}

Bytes JpegWithDensity(std::uint16_t width, std::uint16_t height, JfifDensity jfif, const std::vector<TiffEntry>& exif,
                      ByteOrder order)
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8);
    ByteWriter app0;
    app0.Text("JFIF").U8(0).U8(1).U8(2).U8(jfif.unit).U16Be(jfif.x).U16Be(jfif.y).U8(0).U8(0);
    w.Segment(0xE0, app0.Data());
    if (!exif.empty())
        w.Segment(0xE1, ExifPayload(order, exif));
    w.Segment(0xC0, FramePayload(width, height));
    w.Segment(0xDA, {1, 1, 0, 0, 0x3F, 0});
    w.U8(0x12).U8(0x34).U8(0xFF).U8(0xD9);
    return w.Data();
}

// Png ends right after IHDR, without IEND, so further chunks can simply be appended.
Bytes PngWithChunks(std::uint32_t width, std::uint32_t height, const std::vector<PngChunk>& chunks)
{
    ByteWriter w;
    w.Raw(Png(width, height));
    for (const PngChunk& chunk : chunks)
        w.U32Be(static_cast<std::uint32_t>(chunk.data.size())).Text(chunk.type).Raw(chunk.data).U32Be(0);
    w.U32Be(0).Text("IEND").U32Be(0);
    return w.Data();
}

PngChunk PngPhys(std::uint32_t x, std::uint32_t y, std::uint8_t unit)
{
    ByteWriter w;
    w.U32Be(x).U32Be(y).U8(unit);
    return {"pHYs", w.Data()};
}

Bytes Png(std::uint32_t width, std::uint32_t height)
{
    ByteWriter w;
    w.U8(0x89).Text("PNG\r\n").U8(0x1A).U8('\n');
    // The 13 data bytes are the two sides and five single bytes: depth 8, colour type 2 for RGB
    // and three zeros. The last four bytes are the CRC, left zero.
    w.U32Be(13).Text("IHDR").U32Be(width).U32Be(height).U8(8).U8(2).U8(0).U8(0).U8(0).U32Be(0);
    return w.Data();
}

// No colour table and no image: the trailer 3B follows the screen descriptor at once.
Bytes Gif(std::uint16_t width, std::uint16_t height, const std::string& version)
{
    ByteWriter w;
    w.Text("GIF" + version).U16Le(width).U16Le(height).U8(0).U8(0).U8(0).U8(0x3B);
    return w.Data();
}

// The pixel data is said to start at 26, after 14 bytes of file header and 12 of core header.
Bytes BmpCore(std::uint16_t width, std::uint16_t height)
{
    ByteWriter w;
    w.Text("BM").U32Le(26 + 4).U32Le(0).U32Le(26);
    w.U32Le(12).U16Le(width).U16Le(height).U16Le(1).U16Le(24).Zeros(4);
    return w.Data();
}

// A negative height is stored as given and means rows from top to bottom. No pixels follow the
// header.
Bytes BmpInfo(std::int32_t width, std::int32_t height, std::uint32_t headerSize, std::int32_t xPelsPerMetre,
              std::int32_t yPelsPerMetre)
{
    ByteWriter w;
    w.Text("BM").U32Le(14 + headerSize).U32Le(0).U32Le(14 + headerSize);
    w.U32Le(headerSize).U32Le(static_cast<std::uint32_t>(width)).U32Le(static_cast<std::uint32_t>(height));
    w.U16Le(1).U16Le(24);
    // Sixteen bytes of the info header are written by now, so headerSize must be at least 16 or
    // the subtraction wraps. Below 32 there is no room for the densities, and they are dropped.
    if (headerSize < 32)
        return w.Zeros(headerSize - 16).Data();
    // Compression and image size, then the densities.
    w.Zeros(8).U32Le(static_cast<std::uint32_t>(xPelsPerMetre)).U32Le(static_cast<std::uint32_t>(yPelsPerMetre));
    return w.Zeros(headerSize - 32).Data();
}

namespace {

// The RIFF size covers "WEBP", the eight-byte chunk header and the chunk. An odd chunk would need
// a padding byte that is not written here; the three callers pass 14, 8 and 10 bytes.
Bytes Riff(const std::string& chunkType, const Bytes& chunk)
{
    ByteWriter w;
    w.Text("RIFF").U32Le(static_cast<std::uint32_t>(4 + 8 + chunk.size())).Text("WEBP");
    w.Text(chunkType).U32Le(static_cast<std::uint32_t>(chunk.size())).Raw(chunk);
    return w.Data();
}

}  // namespace

Bytes WebPLossy(std::uint16_t width, std::uint16_t height)
{
    ByteWriter chunk;
    // Three bytes of frame tag, whose clear lowest bit means a key frame, then the start code 9D
    // 01 2A and the sides.
    chunk.U8(0x10).U8(0x02).U8(0x00).U8(0x9D).U8(0x01).U8(0x2A).U16Le(width).U16Le(height).Zeros(4);
    return Riff("VP8 ", chunk.Data());
}

Bytes WebPLossless(std::uint32_t width, std::uint32_t height)
{
    ByteWriter chunk;
    // Each side is stored less one in 14 bits, so 1 to 16384 can be expressed. 386 x 395 becomes
    // 385 | 394 << 14; a side of 0 would wrap.
    chunk.U8(0x2F).U32Le((width - 1) | ((height - 1) << 14)).Zeros(3);
    return Riff("VP8L", chunk.Data());
}

Bytes WebPExtended(std::uint32_t width, std::uint32_t height)
{
    ByteWriter chunk;
    chunk.U8(0).Zeros(3).U24Le(width - 1).U24Le(height - 1);
    return Riff("VP8X", chunk.Data());
}

// A chunk's own length leaves out its padding byte, while the RIFF size includes it: a VP8L chunk
// of 7 bytes takes 16 in the file.
Bytes WebPExtendedWithChunks(std::uint32_t width, std::uint32_t height, std::uint8_t flags,
                             const std::vector<PngChunk>& chunks)
{
    ByteWriter vp8x;
    vp8x.U8(flags).Zeros(3).U24Le(width - 1).U24Le(height - 1);
    ByteWriter body;
    body.Text("VP8X").U32Le(static_cast<std::uint32_t>(vp8x.Data().size())).Raw(vp8x.Data());
    for (const PngChunk& chunk : chunks) {
        body.Text(chunk.type).U32Le(static_cast<std::uint32_t>(chunk.data.size())).Raw(chunk.data);
        if (chunk.data.size() % 2 != 0)
            body.U8(0);
    }
    ByteWriter w;
    w.Text("RIFF").U32Le(static_cast<std::uint32_t>(4 + body.Data().size())).Text("WEBP").Raw(body.Data());
    return w.Data();
}

Bytes ExifBlock(ByteOrder order, std::uint16_t orientation, bool prefixed)
{
    ByteWriter w;
    if (prefixed)
        w.Text("Exif").U8(0).U8(0);
    w.Raw(Tiff(order, {{0x0112, 3, orientation}}));
    return w.Data();
}

// Every sample must be readable as a whole, which the cut test asserts before it tries each
// shorter length. Names must differ because they become file names. Keep samples small, as that
// test's work grows with the square of their length.
std::vector<HeaderSample> HeaderSamples()
{
    return {
        {"jpeg-plain", Jpeg(640, 480)},
        {"jpeg-exif-le-6", Jpeg(4000, 3000, 6, ByteOrder::Little)},
        {"jpeg-exif-be-8", Jpeg(3000, 2000, 8, ByteOrder::Big)},
        {"jpeg-progressive", Jpeg(1024, 768, 0, ByteOrder::Little, 0xC2)},
        {"png", Png(800, 600)},
        {"gif87a", Gif(320, 200, "87a")},
        {"gif89a", Gif(16, 8)},
        {"bmp-core", BmpCore(120, 90)},
        {"bmp-info-top-down", BmpInfo(200, -100)},
        {"bmp-v5", BmpInfo(300, 150, 124)},
        {"tiff-le-short", Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0101, 3, 900}})},
        {"tiff-be-long", Tiff(ByteOrder::Big, {{0x0100, 4, 70000}, {0x0101, 4, 50000}})},
        {"tiff-orientation-6", Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0101, 3, 900}, {0x0112, 3, 6}})},
        {"bigtiff", BigTiff({{0x0100, 4, 5000}, {0x0101, 4, 4000}, {0x0112, 3, 8}})},
        {"raw-preview-first", TiffWithPreviewFirst(256, 171, 6016, 4016, 6)},
        {"dng-turned", SmallDng(32, 24, 6)},
        {"heic-turned", Heif("heic", 4032, 3024, {{"irot", 3}})},
        {"avif-mirrored", Heif("avif", 1920, 1080, {{"imir", 1}})},
        {"webp-lossy", WebPLossy(550, 368)},
        {"webp-lossless", WebPLossless(386, 395)},
        {"webp-extended", WebPExtended(16383, 9000)},
        {"jpeg-jfif-and-exif-dpi", JpegWithDensity(3000, 2000, {1, 72, 72}, ResolutionEntries(300, 200, 1, 2))},
        {"png-phys", PngWithChunks(800, 600, {PngPhys(11811, 11811, 1)})},
        {"png-exif-6", PngWithChunks(800, 600, {{"eXIf", ExifBlock(ByteOrder::Big, 6)}})},
        {"webp-exif-8",
         WebPExtendedWithChunks(640, 480, 0x08, {{"VP8L", Bytes(7, 0)}, {"EXIF", ExifBlock(ByteOrder::Little, 8)}})},
        {"tiff-resolution-cm",
         Tiff(ByteOrder::Big, Joined({{0x0100, 3, 1200}, {0x0101, 3, 900}}, ResolutionEntries(1181, 1181, 10, 3)))},
        {"bmp-dpi", BmpInfo(200, 100, 40, 2835, 2835)},
    };
}

}  // namespace pixmetra::test
