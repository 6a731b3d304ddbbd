// The resolution a file states, in dots per inch: JFIF and EXIF in JPEG
// (EXIF first), PNG pHYs, TIFF's tags in classic TIFF and BigTIFF, BMP's
// pixels per metre; none for an aspect ratio, a missing unit, a zero or a
// damaged value, and the sides exchanged when the picture stands turned.
#include "picture/header/ImageHeader.h"
#include "tests/header/HeaderFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pixmetra::test {
namespace {

// Checks the resolution that ReadImageHeader puts beside the size, and what UprightDpi makes of it
// once the orientation is applied. Rows pair a file with two expected results in dots per inch,
// either of which may be absent, and ExpectDpi compares presence before values. The small builders
// above the table add the size tags or the JPEG frame that a file needs to be readable at all, so
// a row can concentrate on its density fields. A last test compares files with and without a
// resolution to show that the other header facts do not depend on it.
constexpr std::uint16_t kUnitNone = 1;
// Values of tag 0x0128, used alike by TIFF and by the EXIF block in a JPEG.
constexpr std::uint16_t kUnitInch = 2;
constexpr std::uint16_t kUnitCm = 3;
// JFIF numbers its units differently from TIFF: 1 is the inch here but no unit there, and 2 is the
// centimetre here but the inch there. Passing a constant of the other group would compile and
// silently test another case.
constexpr std::uint8_t kJfifAspect = 0;
constexpr std::uint8_t kJfifInch = 1;
constexpr std::uint8_t kJfifCm = 2;
// Pixels per metre become dots per inch by the factor 0.0254, so 11811 gives 299.9994 and not a
// round 300.
constexpr std::uint8_t kPngMetre = 1;
// With this unit a pHYs chunk states only the shape of a pixel, so no resolution may be reported.
constexpr std::uint8_t kPngUnknown = 0;

// The two expectations differ only where a quarter turn exchanges the axes: 300 x 200 with
// orientation 6 is stored as 300, 200 and upright as 200, 300. When nothing is stored, nothing is
// expected upright either.
struct DpiCase {
    const char* name;
    Bytes bytes;
    std::optional<StoredDpi> stored;   // as the file holds it
    std::optional<StoredDpi> upright;  // as a person holds the picture
};

std::ostream& operator<<(std::ostream& out, const DpiCase& c)
{
    return out << c.name;
}

// The empty optional, which is the expected result for files that state no usable resolution.
const std::optional<StoredDpi> kNone;

// Returns the optional rather than the plain struct, so it fits the same columns as kNone.
std::optional<StoredDpi> Dpi(double h, double v)
{
    return StoredDpi{h, v};
}

// Adds width, height and orientation, since a TIFF without its size tags is rejected before its
// resolution matters. They go first because TIFF wants its tags in ascending order, and 0x0112
// comes before the resolution tags from 0x011A on.
std::vector<TiffEntry> Sized(const std::vector<TiffEntry>& entries, std::uint16_t orientation = 1)
{
    return Joined({{0x0100, 3, 1200}, {0x0101, 3, 900}, {0x0112, 3, orientation}}, entries);
}

// The default JFIF segment holds only a 1:1 aspect ratio and so gives no resolution. Whatever a
// row then reports can only come from the EXIF entries, unless the row passes a density of its
// own.
Bytes Exif(const std::vector<TiffEntry>& entries, JfifDensity jfif = {kJfifAspect, 1, 1})
{
    return JpegWithDensity(4000, 3000, jfif, entries);
}

// The EXIF block comes first, JFIF after it: still EXIF's.
Bytes ExifBeforeJfif()
{
    ByteWriter w;
    w.U8(0xFF).U8(0xD8).Segment(0xE1, ExifPayload(ByteOrder::Big, ResolutionEntries(350, 350, 1, kUnitInch)));
    // Built separately because Segment needs the complete payload to write its length.
    ByteWriter app0;
    // 96 differs from EXIF's 350, so the result shows which block won. A reader that let the later
    // segment overwrite the earlier one would return 96.
    app0.Text("JFIF").U8(0).U8(1).U8(2).U8(kJfifInch).U16Be(96).U16Be(96).U8(0).U8(0);
    w.Segment(0xE0, app0.Data()).Segment(0xC0, FramePayload(640, 480));
    return w.Data();
}

// A JFIF segment cut before its densities: no resolution, the size still read.
Bytes JfifCutShort()
{
    ByteWriter w;
    // The payload stops after the first byte of the x density. The segment length matches these 9
    // bytes, so the walk continues normally to the frame header, and only the density has to be
    // given up.
    w.U8(0xFF).U8(0xD8).Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 2, kJfifInch, 1});
    w.Segment(0xC0, FramePayload(640, 480));
    return w.Data();
}

class StoredResolution : public ::testing::TestWithParam<DpiCase> {};

// GoogleTest's ASSERT macros need a function returning void. A failed one leaves only this helper,
// so the upright check still runs after a failed stored check.
void ExpectDpi(const std::optional<StoredDpi>& actual, const std::optional<StoredDpi>& expected, const char* what)
{
    // Must come before the values are read: it guarantees that actual holds something whenever
    // expected does.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        // The tolerance covers floating-point rounding only. Expected values in the table
        // therefore have to be the exact products, such as 299.72 for 118 per centimetre, not
        // rounded ones.
        EXPECT_NEAR(actual->h, expected->h, 1e-9) << what;
        EXPECT_NEAR(actual->v, expected->v, 1e-9) << what;
    }
}

TEST_P(StoredResolution, InDotsPerInchOrNone)
{
    const DpiCase& c = GetParam();
    const HeaderResult result = ReadImageHeader(c.bytes.data(), c.bytes.size());
    // Applies to the damaged rows too: a zero, cut or unknown resolution costs the file its
    // resolution but must not make the whole header unreadable.
    ASSERT_TRUE(result) << result.reason;
    ExpectDpi(result.header.storedDpi, c.stored, "stored");
    ExpectDpi(UprightDpi(result.header), c.upright, "upright");
}

// The numbers follow from the units: 1000 / 10 per centimetre is 100, times 2.54 is 254; 5906 per
// metre times 0.0254 is 150.0124. Both axes must be valid, so one zero, negative or missing value
// gives none for both. EXIF wins over JFIF wherever it stands, but an EXIF block without a usable
// resolution leaves JFIF's in place, as 100 per centimetre becoming 254 shows. The 16-byte OS/2
// header ends before BMP's density fields, so it has none to read.
INSTANTIATE_TEST_SUITE_P(
    Formats, StoredResolution,
    ::testing::Values(
        DpiCase{"JfifPerInch", JpegWithDensity(640, 480, {kJfifInch, 300, 300}), Dpi(300, 300), Dpi(300, 300)},
        DpiCase{"JfifPerCentimetre", JpegWithDensity(640, 480, {kJfifCm, 118, 59}), Dpi(299.72, 149.86),
                Dpi(299.72, 149.86)},
        DpiCase{"JfifAspectRatioOnly", JpegWithDensity(640, 480, {kJfifAspect, 72, 72}), kNone, kNone},
        DpiCase{"JfifUnknownUnit", JpegWithDensity(640, 480, {3, 300, 300}), kNone, kNone},
        DpiCase{"JfifZeroDensity", JpegWithDensity(640, 480, {kJfifInch, 0, 300}), kNone, kNone},
        DpiCase{"JfifCutShort", JfifCutShort(), kNone, kNone},
        DpiCase{"JpegOfTheOtherTests", Jpeg(640, 480, 6), kNone, kNone},
        DpiCase{"ExifPerInch", Exif(ResolutionEntries(350, 350, 1, kUnitInch)), Dpi(350, 350), Dpi(350, 350)},
        DpiCase{"ExifPerCentimetre", Exif(ResolutionEntries(1000, 500, 10, kUnitCm)), Dpi(254, 127), Dpi(254, 127)},
        DpiCase{"ExifFractions", Exif(ResolutionEntries(7200, 7200, 100, kUnitInch)), Dpi(72, 72), Dpi(72, 72)},
        // TIFF's default unit is the inch.
        DpiCase{"ExifWithoutUnitIsInch", Exif({{0x011A, 5, 240}, {0x011B, 5, 240}}), Dpi(240, 240), Dpi(240, 240)},
        DpiCase{"ExifUnitNone", Exif(ResolutionEntries(72, 72, 1, kUnitNone)), kNone, kNone},
        DpiCase{"ExifBothWinsOverJfif", Exif(ResolutionEntries(300, 300, 1, kUnitInch), {kJfifInch, 72, 72}),
                Dpi(300, 300), Dpi(300, 300)},
        DpiCase{"ExifBeforeJfifWinsToo", ExifBeforeJfif(), Dpi(350, 350), Dpi(350, 350)},
        DpiCase{"ExifWithoutResolutionLeavesJfif", JpegWithDensity(640, 480, {kJfifInch, 96, 96}, {{0x0112, 3, 1}}),
                Dpi(96, 96), Dpi(96, 96)},
        DpiCase{"ExifUnitNoneLeavesJfif", Exif(ResolutionEntries(72, 72, 1, kUnitNone), {kJfifCm, 100, 100}),
                Dpi(254, 254), Dpi(254, 254)},
        DpiCase{"ExifZeroDenominator", Exif(ResolutionEntries(300, 300, 0, kUnitInch)), kNone, kNone},
        DpiCase{"ExifZeroNumerator", Exif({{0x011A, 5, 300}, {0x011B, 5, 0}, {0x0128, 3, kUnitInch}}), kNone, kNone},
        DpiCase{"ExifOnlyOneAxis", Exif({{0x011A, 5, 300}, {0x0128, 3, kUnitInch}}), kNone, kNone},
        DpiCase{"ExifNotARational", Exif({{0x011A, 4, 300}, {0x011B, 4, 300}, {0x0128, 3, kUnitInch}}), kNone, kNone},
        DpiCase{"ExifPastAnyScanner", Exif(ResolutionEntries(0xFFFFFFFFu, 0xFFFFFFFFu, 1, kUnitCm)), kNone, kNone},
        DpiCase{"ExifTurnedExchangesTheSides",
                JpegWithDensity(4000, 3000, {kJfifAspect, 1, 1},
                                Joined({{0x0112, 3, 6}}, ResolutionEntries(300, 200, 1, kUnitInch)), ByteOrder::Big),
                Dpi(300, 200), Dpi(200, 300)},
        DpiCase{"ExifHalfTurnKeepsTheSides", Exif(Joined({{0x0112, 3, 3}}, ResolutionEntries(300, 200, 1, kUnitInch))),
                Dpi(300, 200), Dpi(300, 200)},
        DpiCase{"PngPerMetre", PngWithChunks(800, 600, {PngPhys(11811, 5906, kPngMetre)}), Dpi(299.9994, 150.0124),
                Dpi(299.9994, 150.0124)},
        DpiCase{
            "PngAfterOtherChunks",
            PngWithChunks(800, 600,
                          {{"gAMA", {0, 0, 0xB1, 0x8F}}, {"iCCP", Bytes(9000, 'p')}, PngPhys(2835, 2835, kPngMetre)}),
            Dpi(72.009, 72.009), Dpi(72.009, 72.009)},
        DpiCase{"PngUnitUnknown", PngWithChunks(800, 600, {PngPhys(1, 1, kPngUnknown)}), kNone, kNone},
        DpiCase{"PngWithoutPhys", PngWithChunks(800, 600, {{"gAMA", {0, 0, 0xB1, 0x8F}}}), kNone, kNone},
        DpiCase{"PngPhysAfterImageData", PngWithChunks(800, 600, {{"IDAT", {1, 2, 3}}, PngPhys(11811, 11811, 1)}),
                kNone, kNone},
        DpiCase{"PngPhysOfAnotherLength", PngWithChunks(800, 600, {{"pHYs", {0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23}}}),
                kNone, kNone},
        DpiCase{"PngHeaderOnly", Png(800, 600), kNone, kNone},
        DpiCase{"TiffPerInch", Tiff(ByteOrder::Little, Sized(ResolutionEntries(300, 300, 1, kUnitInch))), Dpi(300, 300),
                Dpi(300, 300)},
        DpiCase{"TiffPerCentimetreBigEndian", Tiff(ByteOrder::Big, Sized(ResolutionEntries(1181, 1181, 10, kUnitCm))),
                Dpi(299.974, 299.974), Dpi(299.974, 299.974)},
        DpiCase{"TiffWithoutResolution", Tiff(ByteOrder::Little, Sized({})), kNone, kNone},
        DpiCase{"TiffUnitNone", Tiff(ByteOrder::Little, Sized(ResolutionEntries(1, 2, 1, kUnitNone))), kNone, kNone},
        DpiCase{"TiffUnknownUnit", Tiff(ByteOrder::Little, Sized(ResolutionEntries(300, 300, 1, 4))), kNone, kNone},
        DpiCase{"TiffTurnedExchangesTheSides",
                Tiff(ByteOrder::Big, Sized(ResolutionEntries(600, 300, 1, kUnitInch), 8)), Dpi(600, 300),
                Dpi(300, 600)},
        DpiCase{"BigTiffPerInch", BigTiff(Sized(ResolutionEntries(2400, 2400, 1, kUnitInch))), Dpi(2400, 2400),
                Dpi(2400, 2400)},
        DpiCase{"BigTiffWithoutResolution", BigTiff(Sized({})), kNone, kNone},
        DpiCase{"RawWithoutResolution", TiffWithPreviewFirst(256, 171, 6016, 4016, 6), kNone, kNone},
        DpiCase{"BmpPerMetre", BmpInfo(200, 100, 40, 11811, 3937), Dpi(299.9994, 99.9998), Dpi(299.9994, 99.9998)},
        DpiCase{"BmpV5PerMetre", BmpInfo(200, 100, 124, 2835, 2835), Dpi(72.009, 72.009), Dpi(72.009, 72.009)},
        DpiCase{"BmpZero", BmpInfo(200, 100), kNone, kNone},
        DpiCase{"BmpNegative", BmpInfo(200, 100, 40, -2835, 2835), kNone, kNone},
        DpiCase{"BmpOs2Short", BmpInfo(64, 32, 16), kNone, kNone}, DpiCase{"BmpCore", BmpCore(120, 90), kNone, kNone},
        DpiCase{"Gif", Gif(320, 200), kNone, kNone}, DpiCase{"WebP", WebPExtended(100, 100), kNone, kNone},
        DpiCase{"Heic", Heif("heic", 4032, 3024, {{"irot", 1}}), kNone, kNone}),
    [](const ::testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

// The resolution comes beside the size: the size, the format and the
// orientation are those of the same file without it.
TEST(StoredResolutionBeside, TheOtherFactsStayTheSame)
{
    struct Pair {
        const char* name;
        Bytes with;
        Bytes without;
    };
    // Within a pair the size and orientation are the same. TIFF uses orientation 6 and BMP a
    // negative height, so the comparison also covers values that are not the plain defaults.
    const Pair pairs[] = {
        {"Jpeg", JpegWithDensity(4000, 3000, {kJfifInch, 300, 300}, ResolutionEntries(300, 300, 1, kUnitInch)),
         JpegWithDensity(4000, 3000, {kJfifAspect, 1, 1}, {{0x0112, 3, 1}})},
        {"Png", PngWithChunks(800, 600, {PngPhys(11811, 11811, kPngMetre)}), Png(800, 600)},
        {"Tiff", Tiff(ByteOrder::Little, Sized(ResolutionEntries(300, 300, 1, kUnitInch), 6)),
         Tiff(ByteOrder::Little, Sized({}, 6))},
        {"Bmp", BmpInfo(200, -100, 40, 2835, 2835), BmpInfo(200, -100)},
    };
    for (const Pair& pair : pairs) {
        const HeaderResult with = ReadImageHeader(pair.with.data(), pair.with.size());
        const HeaderResult without = ReadImageHeader(pair.without.data(), pair.without.size());
        // Both must be readable, or the comparisons below would only match two failed results.
        ASSERT_TRUE(with && without) << pair.name;
        // Confirms that the pair really differs in its resolution; otherwise the equal facts that
        // follow would prove nothing.
        EXPECT_TRUE(with.header.storedDpi.has_value()) << pair.name;
        EXPECT_FALSE(without.header.storedDpi.has_value()) << pair.name;
        EXPECT_EQ(with.header.format, without.header.format) << pair.name;
        EXPECT_EQ(with.header.width, without.header.width) << pair.name;
        EXPECT_EQ(with.header.height, without.header.height) << pair.name;
        EXPECT_EQ(with.header.orientation, without.header.orientation) << pair.name;
    }
}

}  // namespace
}  // namespace pixmetra::test
