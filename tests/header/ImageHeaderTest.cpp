// Header reading over byte buffers: every format's good files and the
// faults a reader must name instead of guessing a size.
#include "picture/header/ImageHeader.h"

#include "tests/header/DngFixtures.h"
#include "tests/header/HeaderFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

// The width and height are those stored in the file, before any turn: a 4000 x 3000 JPEG with
// orientation 6 still expects 4000 x 3000. An orientation of 1 is also what a missing, unreadable
// or out-of-range tag must give.
struct SizeCase {
    const char* name;
    Bytes bytes;
    ImageFormat format;
    int width;
    int height;
    int orientation;
};

// GoogleTest prints a parameter with this operator. Without it, it would have to fall back to a
// dump of the structure's bytes, which says nothing about the case.
std::ostream& operator<<(std::ostream& out, const SizeCase& c)
{
    return out << c.name;
}

// Segments a reader must step over before the frame header.
Bytes JpegWithLeadingSegments()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8);
    // These three payloads are well-formed frame headers of 1 x 1, 2 x 2 and 3 x 3 behind markers
    // between C0 and CF that start no frame. A reader that takes the whole range for frames
    // reports one of these sizes instead of 1234 x 567.
    w.Segment(0xC4, FramePayload(1, 1));            // DHT shares the SOF range
    w.Segment(0xC8, FramePayload(2, 2));            // JPG
    w.Segment(0xCC, FramePayload(3, 3));            // DAC
    w.Segment(0xE1, {'h', 't', 't', 'p', ':', 0});  // XMP, not EXIF
    w.U8(0xFF).U8(0xFF).U8(0xFF);                   // fill bytes before the next marker
    // The payload looks like 300 fill bytes. A reader must jump over it by its length; one that
    // searches for the next marker byte would go through the content instead.
    w.Segment(0xE2, Bytes(300, 0xFF));
    // Taking the next two bytes for a length would read FF CF, the marker of the real frame, and
    // jump far past the end.
    w.U8(0xFF).U8(0xD0);  // a standalone marker has no length
    // CF is the highest of the frame markers, so the upper end of the range is checked too.
    w.Segment(0xCF, FramePayload(1234, 567));
    return w.Data();
}

// The orientation 6 stands behind the frame header, where reading may already have ended. The
// expected orientation is 1, which fixes that the reader stops at the frame instead of searching
// on.
Bytes JpegWithExifAfterFrame()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xC0, FramePayload(30, 20)).Segment(0xE1, ExifPayload(ByteOrder::Little, 6));
    return w.Data();
}

// The reason is compared as a whole, so any change to the wording of the reader's messages has to
// be repeated in the cases below.
struct FailureCase {
    const char* name;
    Bytes bytes;
    HeaderError error;
    std::string reason;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

// Works on its own copy. The length must not exceed the size, because resize would then append
// zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// Writes only the start marker and the given segments, without scan data or end marker, so the
// file simply ends if no segment settles the matter.
Bytes JpegFrom(const std::vector<std::pair<std::uint8_t, Bytes>>& segments)
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8);
    for (const auto& [marker, payload] : segments)
        w.Segment(marker, payload);
    return w.Data();
}

// Up to the frame header's height field: the marker, its length and the precision byte.
Bytes CutInFrameHeader(const Bytes& jpeg)
{
    // Starts behind the two bytes of the start marker. The search goes byte by byte and takes the
    // first FF C0, so no earlier payload may contain that pair. In Jpeg(640, 480) the frame marker
    // is at 89, which leaves 94 bytes.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return Cut(jpeg, i + 5);
    }
    // Reached when there is no baseline frame; the picture then comes back uncut.
    return jpeg;
}

// The given size is the header's length field at byte 14. The 24 zeros behind it leave enough
// bytes for a short header, so that a bad length is reported as such and not as a file that ends
// too early.
Bytes BmpWithHeaderSize(std::uint32_t size)
{
    ByteWriter w;
    w.Text("BM").U32Le(40).U32Le(0).U32Le(40).U32Le(size).Zeros(24);
    return w.Data();
}

// The frame header is segment number count + 1. With 4095 comments it is the 4096th and must still
// be found; with 4096 it lies just beyond the limit and the reader must give up.
Bytes JpegWithManySegments(int count)
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8);
    for (int i = 0; i < count; ++i)
        w.Segment(0xFE, {'x'});
    w.Segment(0xC0, FramePayload(10, 10));
    return w.Data();
}

// A segment length includes its own two bytes, so 1 is impossible. A reader that subtracts 2
// without checking would get a negative or huge payload length. The field is at byte 4, the
// position named in the expected message.
Bytes JpegLengthTooShort()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xE0).U16Be(1);
    return w.Data();
}

// The first segment takes bytes 2 to 7, so the next marker has to start at 8, where a 00 stands
// instead of FF. The C0 after it tempts a reader that checks only the second byte of a marker.
Bytes JpegWithoutMarker()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE0, {1, 2}).U8(0x00).U8(0xC0);
    return w.Data();
}

// The length 13 is the one IHDR would have, and 17 bytes cover such data and its CRC. Only the
// chunk type is wrong, so the case fails unless the reader compares the type.
Bytes PngWithOtherFirstChunk()
{
    ByteWriter w;
    w.U8(0x89).Text("PNG\r\n").U8(0x1A).U8('\n').U32Be(13).Text("gAMA").Zeros(17);
    return w.Data();
}

// The sizes are consistent: 20 is "WEBP", the chunk header and eight bytes. What must be refused
// is the type, since a WebP file starts with VP8, VP8L or VP8X.
Bytes WebPUnknownChunk()
{
    ByteWriter w;
    w.Text("RIFF").U32Le(20).Text("WEBPALPH").U32Le(4).Zeros(8);
    return w.Data();
}

Bytes WebPBadStartCode()
{
    Bytes bytes = WebPLossy(10, 10);
    // Byte 23 is the first of the start code: 12 bytes of RIFF header, 8 of chunk header and 3 of
    // frame tag come before it.
    bytes[23] = 0x9C;
    return bytes;
}

Bytes WebPBadLosslessSignature()
{
    Bytes bytes = WebPLossless(10, 10);
    // Byte 20 is the first of the chunk's data, where the signature 2F belongs.
    bytes[20] = 0x2E;
    return bytes;
}

// The directory offset 4000 points far behind the file's 16 bytes. The expected error is
// Truncated, as for a file whose end is missing, not Malformed.
Bytes TiffBeyondEnd()
{
    ByteWriter w;
    w.Text("II").U16Le(42).U32Le(4000).Zeros(8);
    return w.Data();
}

class HeaderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HeaderSizes, ReadsTheStoredSize)
{
    const SizeCase& c = GetParam();
    const HeaderResult result = ReadImageHeader(c.bytes.data(), c.bytes.size());
    // Asserted rather than expected, since the header's fields mean nothing after a failure. The
    // reader's own reason is printed to explain it.
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(result.header.format, c.format);
    EXPECT_EQ(result.header.width, c.width);
    EXPECT_EQ(result.header.height, c.height);
    EXPECT_EQ(result.header.orientation, c.orientation);
    // A successful result must carry no message, even where something optional such as a broken
    // EXIF block was passed over.
    EXPECT_EQ(result.reason, "");
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// HEIF turns count anticlockwise, so irot 1 gives orientation 8 and irot 3 gives 6; irot 1 and
// then imir 0 gives 7. In HeicCropPastTheEdge the aperture's centre is at 800 + 100 = 900, so it
// spans 150 to 1650; the picture ends at 1600, which leaves 1450. In WebPLossyScaleBits the low 14
// bits of C000 | 550 are the width 550.
INSTANTIATE_TEST_SUITE_P(
    Formats, HeaderSizes,
    ::testing::Values(
        SizeCase{"JpegBaseline", Jpeg(640, 480), ImageFormat::Jpeg, 640, 480, 1},
        SizeCase{"JpegProgressive", Jpeg(1024, 768, 0, ByteOrder::Little, 0xC2), ImageFormat::Jpeg, 1024, 768, 1},
        SizeCase{"JpegLossless", Jpeg(17, 9, 0, ByteOrder::Little, 0xC3), ImageFormat::Jpeg, 17, 9, 1},
        SizeCase{"JpegArithmetic", Jpeg(17, 9, 0, ByteOrder::Little, 0xC9), ImageFormat::Jpeg, 17, 9, 1},
        SizeCase{"JpegSkipsTablesFillAndRestart", JpegWithLeadingSegments(), ImageFormat::Jpeg, 1234, 567, 1},
        SizeCase{"JpegExifLittleEndian", Jpeg(4000, 3000, 6, ByteOrder::Little), ImageFormat::Jpeg, 4000, 3000, 6},
        SizeCase{"JpegExifBigEndian", Jpeg(3000, 2000, 8, ByteOrder::Big), ImageFormat::Jpeg, 3000, 2000, 8},
        SizeCase{"JpegExifMirrored", Jpeg(300, 200, 2), ImageFormat::Jpeg, 300, 200, 2},
        SizeCase{"JpegExifOutOfRange", Jpeg(300, 200, 9), ImageFormat::Jpeg, 300, 200, 1},
        SizeCase{"JpegExifZero", Jpeg(300, 200, 0xFFFF, ByteOrder::Big), ImageFormat::Jpeg, 300, 200, 1},
        SizeCase{"JpegExifAfterFrameNotReached", JpegWithExifAfterFrame(), ImageFormat::Jpeg, 30, 20, 1},
        SizeCase{"JpegManySegmentsWithinLimit", JpegWithManySegments(4095), ImageFormat::Jpeg, 10, 10, 1},
        SizeCase{"JpegMaximum", Jpeg(65535, 65535), ImageFormat::Jpeg, 65535, 65535, 1},
        SizeCase{"Png", Png(800, 600), ImageFormat::Png, 800, 600, 1},
        SizeCase{"PngLargest", Png(0x7FFFFFFF, 1), ImageFormat::Png, 0x7FFFFFFF, 1, 1},
        SizeCase{"Gif87a", Gif(320, 200, "87a"), ImageFormat::Gif, 320, 200, 1},
        SizeCase{"Gif89a", Gif(65535, 1), ImageFormat::Gif, 65535, 1, 1},
        SizeCase{"BmpCore", BmpCore(120, 90), ImageFormat::Bmp, 120, 90, 1},
        SizeCase{"BmpInfoBottomUp", BmpInfo(200, 100), ImageFormat::Bmp, 200, 100, 1},
        SizeCase{"BmpInfoTopDown", BmpInfo(200, -100), ImageFormat::Bmp, 200, 100, 1},
        SizeCase{"BmpV5", BmpInfo(300, 150, 124), ImageFormat::Bmp, 300, 150, 1},
        SizeCase{"BmpOs2Short", BmpInfo(64, 32, 16), ImageFormat::Bmp, 64, 32, 1},
        SizeCase{"TiffLittleShort", Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0101, 3, 900}}), ImageFormat::Tiff,
                 1200, 900, 1},
        SizeCase{"TiffBigLong", Tiff(ByteOrder::Big, {{0x0100, 4, 70000}, {0x0101, 4, 50000}}), ImageFormat::Tiff,
                 70000, 50000, 1},
        SizeCase{"TiffOrientationKept", Tiff(ByteOrder::Big, {{0x0100, 3, 1200}, {0x0101, 3, 900}, {0x0112, 3, 6}}),
                 ImageFormat::Tiff, 1200, 900, 6},
        SizeCase{"TiffOrientationOutOfRange",
                 Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0101, 3, 900}, {0x0112, 3, 9}}), ImageFormat::Tiff,
                 1200, 900, 1},
        SizeCase{"BigTiff", BigTiff({{0x0100, 4, 5000}, {0x0101, 4, 4000}, {0x0112, 3, 8}}), ImageFormat::Tiff, 5000,
                 4000, 8},
        SizeCase{"RawPreviewFirstCountsTheFullImage", TiffWithPreviewFirst(256, 171, 6016, 4016, 6), ImageFormat::Tiff,
                 6016, 4016, 6},
        // LibRaw's size, the camera's flip as orientation, never the preview's.
        SizeCase{"Dng", SmallDng(32, 24, 1), ImageFormat::Raw, 32, 24, 1},
        SizeCase{"DngTurnedClockwise", SmallDng(32, 24, 6), ImageFormat::Raw, 32, 24, 6},
        SizeCase{"DngTurnedAnticlockwise", SmallDng(48, 32, 8), ImageFormat::Raw, 48, 32, 8},
        SizeCase{"DngHalfTurn", SmallDng(32, 24, 3), ImageFormat::Raw, 32, 24, 3},
        SizeCase{"Heic", Heif("heic", 4032, 3024), ImageFormat::Heif, 4032, 3024, 1},
        SizeCase{"HeicQuarterAnticlockwise", Heif("heic", 4032, 3024, {{"irot", 1}}), ImageFormat::Heif, 4032, 3024, 8},
        SizeCase{"HeicQuarterClockwise", Heif("heic", 4032, 3024, {{"irot", 3}}), ImageFormat::Heif, 4032, 3024, 6},
        SizeCase{"HeicHalfTurn", Heif("mif1", 640, 480, {{"irot", 2}}), ImageFormat::Heif, 640, 480, 3},
        SizeCase{"HeicMirroredLeftToRight", Heif("heic", 640, 480, {{"imir", 0}}), ImageFormat::Heif, 640, 480, 2},
        SizeCase{"HeicMirroredTopToBottom", Heif("heic", 640, 480, {{"imir", 1}}), ImageFormat::Heif, 640, 480, 4},
        SizeCase{"HeicTurnedThenMirrored", Heif("heic", 640, 480, {{"irot", 1}, {"imir", 0}}), ImageFormat::Heif, 640,
                 480, 7},
        SizeCase{"Avif", Heif("avif", 1920, 1080), ImageFormat::Avif, 1920, 1080, 1},
        // The clean aperture cuts the picture before it turns.
        SizeCase{"HeicCropped", Heif("heic", 1600, 1200, {HeifClap(1500, 1000)}), ImageFormat::Heif, 1500, 1000, 1},
        SizeCase{"HeicCroppedOffCentre", Heif("heic", 1600, 1200, {HeifClap(1500, 1000, 40, -90)}), ImageFormat::Heif,
                 1500, 1000, 1},
        SizeCase{"HeicCroppedThenTurned", Heif("heic", 1600, 1200, {HeifClap(1500, 1000), {"irot", 3}}),
                 ImageFormat::Heif, 1500, 1000, 6},
        // An aperture reaching past the picture keeps what lies inside it.
        SizeCase{"HeicCropPastTheEdge", Heif("heic", 1600, 1200, {HeifClap(1500, 1000, 100, 0)}), ImageFormat::Heif,
                 1450, 1000, 1},
        SizeCase{"HeicCropWithoutDenominator", Heif("heic", 1600, 1200, {{"clap", 0, Bytes(32, 0)}}), ImageFormat::Heif,
                 1600, 1200, 1},
        SizeCase{"TiffMixedTypesOtherTagsFirst",
                 Tiff(ByteOrder::Big, {{0x00FE, 4, 0}, {0x0101, 3, 480}, {0x0103, 3, 1}, {0x0100, 4, 640}}),
                 ImageFormat::Tiff, 640, 480, 1},
        SizeCase{"WebPLossy", WebPLossy(550, 368), ImageFormat::WebP, 550, 368, 1},
        SizeCase{"PngExifMotorola", PngWithChunks(800, 600, {{"eXIf", ExifBlock(ByteOrder::Big, 6)}}), ImageFormat::Png,
                 800, 600, 6},
        SizeCase{"PngExifIntelAfterOtherChunks",
                 PngWithChunks(
                     800, 600,
                     {{"iCCP", Bytes(9000, 'p')}, PngPhys(2835, 2835, 1), {"eXIf", ExifBlock(ByteOrder::Little, 8)}}),
                 ImageFormat::Png, 800, 600, 8},
        SizeCase{"PngExifWithJpegPrefix", PngWithChunks(800, 600, {{"eXIf", ExifBlock(ByteOrder::Big, 5, true)}}),
                 ImageFormat::Png, 800, 600, 5},
        // After the image data it is not looked for, as PNG readers do not.
        SizeCase{"PngExifAfterImageData",
                 PngWithChunks(800, 600, {{"IDAT", {1, 2, 3}}, {"eXIf", ExifBlock(ByteOrder::Big, 6)}}),
                 ImageFormat::Png, 800, 600, 1},
        SizeCase{"PngExifOutOfRange", PngWithChunks(800, 600, {{"eXIf", ExifBlock(ByteOrder::Big, 9)}}),
                 ImageFormat::Png, 800, 600, 1},
        SizeCase{"PngExifCut", PngWithChunks(800, 600, {{"eXIf", Bytes{'M', 'M', 0, 42}}}), ImageFormat::Png, 800, 600,
                 1},
        // The EXIF chunk comes after the image data, an odd-length one padded.
        SizeCase{"WebPExifAfterImageData",
                 WebPExtendedWithChunks(
                     640, 480, 0x08,
                     {{"ICCP", Bytes(5, 1)}, {"VP8L", Bytes(7, 0)}, {"EXIF", ExifBlock(ByteOrder::Little, 6)}}),
                 ImageFormat::WebP, 640, 480, 6},
        SizeCase{"WebPExifWithJpegPrefix",
                 WebPExtendedWithChunks(640, 480, 0x08,
                                        {{"VP8 ", Bytes(10, 0)}, {"EXIF", ExifBlock(ByteOrder::Big, 7, true)}}),
                 ImageFormat::WebP, 640, 480, 7},
        SizeCase{
            "WebPExifWithoutItsFlag",
            WebPExtendedWithChunks(640, 480, 0x00, {{"VP8L", Bytes(7, 0)}, {"EXIF", ExifBlock(ByteOrder::Little, 6)}}),
            ImageFormat::WebP, 640, 480, 1},
        SizeCase{"WebPExifFlagWithoutTheChunk", WebPExtendedWithChunks(640, 480, 0x08, {{"VP8L", Bytes(7, 0)}}),
                 ImageFormat::WebP, 640, 480, 1},
        // The top two bits of a VP8 size are its scaling, not its size.
        SizeCase{"WebPLossyScaleBits", WebPLossy(0xC000 | 550, 0x4000 | 368), ImageFormat::WebP, 550, 368, 1},
        SizeCase{"WebPLossless", WebPLossless(386, 395), ImageFormat::WebP, 386, 395, 1},
        SizeCase{"WebPLosslessLargest", WebPLossless(16384, 16384), ImageFormat::WebP, 16384, 16384, 1},
        SizeCase{"WebPExtended", WebPExtended(16383, 9000), ImageFormat::WebP, 16383, 9000, 1},
        SizeCase{"WebPExtendedLargest", WebPExtended(1 << 24, 1), ImageFormat::WebP, 1 << 24, 1, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

class HeaderFailures : public ::testing::TestWithParam<FailureCase> {};

// Checks the kind of error and the full text separately, because the same kind occurs with
// different messages, and the message must name the format and the fault.
TEST_P(HeaderFailures, NamesTheFault)
{
    const FailureCase& c = GetParam();
    const HeaderResult result = ReadImageHeader(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.reason, c.reason);
}

// Shared by the two JPEG cases that run out of bytes. The text is compared byte by byte, so this
// file and the reader must encode the umlauts alike.
const std::string kTruncatedJpeg = "JPEG-Datei: die Datei endet, bevor die Bildgrösse steht";

// The cuts fall inside the size fields: PngCut keeps the width and loses the height, while GifCut,
// BmpCutInCore and WebPCut end after the first byte of the height. The too-large cases lie just
// past the range of int: PngBeyondInt has 2147483648, one more than int holds. BmpLowestHeight
// needs care in the reader, as INT32_MIN cannot be negated within 32 bits, yet the message must
// show 2147483648.
INSTANTIATE_TEST_SUITE_P(
    Faults, HeaderFailures,
    ::testing::Values(
        FailureCase{"Empty", {}, HeaderError::Truncated, "die Datei ist leer"},
        FailureCase{"Text",
                    {'h', 'e', 'l', 'l', 'o'},
                    HeaderError::UnknownFormat,
                    "kein Bild im Format JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF, AVIF oder Kamera-RAW"},
        FailureCase{"BigTiffWithAnotherOffsetSize",
                    {'I', 'I', 0x2B, 0, 4, 0, 0, 0},
                    HeaderError::Unsupported,
                    "TIFF-Datei: weder klassisches TIFF noch BigTIFF"},
        FailureCase{"RiffButNotWebP",
                    {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
                    HeaderError::UnknownFormat,
                    "kein Bild im Format JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF, AVIF oder Kamera-RAW"},
        FailureCase{"JpegSoiOnly", {0xFF, 0xD8}, HeaderError::Truncated, kTruncatedJpeg},
        FailureCase{"JpegCutInFrameHeader", CutInFrameHeader(Jpeg(640, 480)), HeaderError::Truncated, kTruncatedJpeg},
        FailureCase{"JpegScanBeforeFrame", JpegFrom({{0xE0, {1}}, {0xDA, {1, 1, 0, 0, 0x3F, 0}}}),
                    HeaderError::Malformed, "JPEG-Datei: Bilddaten beginnen vor der Bildgrösse"},
        FailureCase{"JpegEndBeforeFrame",
                    {0xFF, 0xD8, 0xFF, 0xD9},
                    HeaderError::Malformed,
                    "JPEG-Datei: das Bild endet ohne Bildgrösse"},
        FailureCase{"JpegNumberOfLinesLater", JpegFrom({{0xC0, FramePayload(640, 0)}}), HeaderError::Unsupported,
                    "JPEG-Datei: die Bildhöhe steht erst hinter den Bilddaten (DNL)"},
        FailureCase{"JpegZeroWidth", JpegFrom({{0xC0, FramePayload(0, 480)}}), HeaderError::ZeroSize,
                    "JPEG-Datei: Bildgrösse 0 x 480 Pixel"},
        FailureCase{"JpegShortFrameHeader", JpegFrom({{0xC0, {8, 1, 0, 2}}}), HeaderError::Malformed,
                    "JPEG-Datei: Bildkopf zu kurz"},
        FailureCase{"JpegSegmentLengthBelowTwo", JpegLengthTooShort(), HeaderError::Malformed,
                    "JPEG-Datei: Segmentlänge 1 bei Byte 4"},
        FailureCase{"JpegGarbageBetweenSegments", JpegWithoutMarker(), HeaderError::Malformed,
                    "JPEG-Datei: kein Segmentanfang bei Byte 8"},
        FailureCase{"JpegTooManySegments", JpegWithManySegments(4096), HeaderError::LimitReached,
                    "JPEG-Datei: keine Bildgrösse in den ersten 4096 Segmenten"},
        FailureCase{"PngCut", Cut(Png(800, 600), 20), HeaderError::Truncated,
                    "PNG-Datei: die Datei endet, bevor die Bildgrösse steht"},
        FailureCase{"PngFirstChunkNotIhdr", PngWithOtherFirstChunk(), HeaderError::Malformed,
                    "PNG-Datei: der erste Abschnitt ist kein gültiger IHDR"},
        FailureCase{"PngZeroHeight", Png(800, 0), HeaderError::ZeroSize, "PNG-Datei: Bildgrösse 800 x 0 Pixel"},
        FailureCase{"PngBeyondInt", Png(0x80000000u, 1), HeaderError::TooLarge,
                    "PNG-Datei: Bildgrösse 2147483648 x 1 Pixel zu gross"},
        FailureCase{"GifCut", Cut(Gif(320, 200), 9), HeaderError::Truncated,
                    "GIF-Datei: die Datei endet, bevor die Bildgrösse steht"},
        FailureCase{"GifZeroScreen", Gif(0, 200), HeaderError::ZeroSize, "GIF-Datei: Bildgrösse 0 x 200 Pixel"},
        FailureCase{"BmpCutInCore", Cut(BmpCore(120, 90), 21), HeaderError::Truncated,
                    "BMP-Datei: die Datei endet, bevor die Bildgrösse steht"},
        FailureCase{"BmpUnknownHeaderSize", BmpWithHeaderSize(8), HeaderError::Malformed,
                    "BMP-Datei: unbekannte Kopflänge 8"},
        FailureCase{"BmpNegativeWidth", BmpInfo(-10, 10), HeaderError::Malformed, "BMP-Datei: negative Breite -10"},
        FailureCase{"BmpLowestHeight", BmpInfo(10, INT32_MIN), HeaderError::TooLarge,
                    "BMP-Datei: Bildgrösse 10 x 2147483648 Pixel zu gross"},
        FailureCase{"TiffWithoutLength", Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0103, 3, 1}}),
                    HeaderError::Malformed, "TIFF-Datei: Breite oder Höhe fehlt im ersten Verzeichnis"},
        FailureCase{"TiffRationalWidth", Tiff(ByteOrder::Big, {{0x0100, 5, 8}, {0x0101, 3, 10}}),
                    HeaderError::Malformed, "TIFF-Datei: Breite oder Höhe fehlt im ersten Verzeichnis"},
        FailureCase{"TiffDirectoryBeyondEnd", TiffBeyondEnd(), HeaderError::Truncated,
                    "TIFF-Datei: die Datei endet, bevor die Bildgrösse steht"},
        FailureCase{"TiffWidthBeyondInt", Tiff(ByteOrder::Little, {{0x0100, 4, 0xFFFFFFFFu}, {0x0101, 3, 1}}),
                    HeaderError::TooLarge, "TIFF-Datei: Bildgrösse 4294967295 x 1 Pixel zu gross"},
        FailureCase{"WebPUnknownFirstChunk", WebPUnknownChunk(), HeaderError::Malformed,
                    "WebP-Datei: unbekannter erster Abschnitt"},
        FailureCase{"WebPBadStartCode", WebPBadStartCode(), HeaderError::Malformed, "WebP-Datei: VP8-Startcode fehlt"},
        FailureCase{"WebPBadLosslessSignature", WebPBadLosslessSignature(), HeaderError::Malformed,
                    "WebP-Datei: VP8L-Signatur fehlt"},
        FailureCase{"WebPCut", Cut(WebPExtended(100, 100), 28), HeaderError::Truncated,
                    "WebP-Datei: die Datei endet, bevor die Bildgrösse steht"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Tries every proper prefix of every sample. A prefix may succeed, for example when a JPEG is cut
// behind its frame header, but then it must give the size of the whole file and not a preview's or
// a half-read number.
TEST(HeaderDetection, EveryCutOfEverySampleFailsCleanlyOrReadsTheSameSize)
{
    for (const HeaderSample& sample : HeaderSamples()) {
        const HeaderResult whole = ReadImageHeader(sample.bytes.data(), sample.bytes.size());
        // The whole file is the yardstick for its prefixes, so the test ends here if it cannot be
        // read.
        ASSERT_TRUE(whole) << sample.name << ": " << whole.reason;
        for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
            const Bytes cut = Cut(sample.bytes, length);
            const HeaderResult result = ReadImageHeader(cut.data(), cut.size());
            // The orientation is not compared: in PNG and WebP it can stand in a chunk behind the
            // size, and a cut before that chunk rightly yields 1.
            if (result) {
                EXPECT_EQ(result.header.width, whole.header.width) << sample.name << " cut at " << length;
                EXPECT_EQ(result.header.height, whole.header.height) << sample.name << " cut at " << length;
            } else {
                // A refusal must say why, whatever the length, 0 included. Which error it is may
                // differ from cut to cut and is left open here.
                EXPECT_NE(result.reason, "") << sample.name << " cut at " << length;
            }
        }
    }
}

// The length of 100 contradicts the null pointer, so the reader has to look at the pointer before
// it reads. The error is the same as for an empty file.
TEST(HeaderDetection, NullBufferIsEmpty)
{
    const HeaderResult result = ReadImageHeader(nullptr, 100);
    EXPECT_EQ(result.error, HeaderError::Truncated);
}

// An orientation and the sides expected once a stored picture of 4000 x 3000 has been turned
// upright.
struct TurnCase {
    int orientation;
    int width;
    int height;
};

// Orientations 5 to 8 contain a quarter turn and swap the sides; 1 to 4 only mirror or turn by
// half and keep them. 0 and 9 lie just outside the valid range and must count as no turn, since a
// header can be filled in without the reader's check.
TEST(UprightSize, QuarterTurnsExchangeTheSides)
{
    const TurnCase cases[] = {{0, 4000, 3000}, {1, 4000, 3000}, {2, 4000, 3000}, {3, 4000, 3000}, {4, 4000, 3000},
                              {5, 3000, 4000}, {6, 3000, 4000}, {7, 3000, 4000}, {8, 3000, 4000}, {9, 4000, 3000}};
    for (const TurnCase& c : cases) {
        const ImageHeader header{ImageFormat::Jpeg, 4000, 3000, c.orientation};
        EXPECT_EQ(UprightWidth(header), c.width) << c.orientation;
        EXPECT_EQ(UprightHeight(header), c.height) << c.orientation;
    }
}

}  // namespace
}  // namespace pixmetra::test
