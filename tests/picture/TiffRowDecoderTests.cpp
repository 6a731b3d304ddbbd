// TIFF stills read row by row (tiles a row of tiles at a time) into the size
// shown: every layout the decoder reads against Qt's whole decode of the same
// file shrunk by the same factor, a picture past the canvas limit through the
// window's load path, and damaged files that must fail without taking
// memory. The fixtures are written here with libtiff.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/TiffRowDecoder.h"
#include "tests/picture/ScaledStillChecks.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/PictureFiles.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace pixmetra::test {
namespace {

// The sample s of pixel (x, y), at most the largest value of its depth.
using Samples = std::function<std::uint32_t(int x, int y, int s)>;

// How a fixture is written: its layout, and for a flat one its samples
// and the straight RGBA it must come to.
struct TiffCase {
    std::string name;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t bits = 8;
    std::uint16_t samples = 3;
    // Kinds of the samples after the colours. They are counted in samples as well, so RGB with
    // alpha has samples 4 and one entry here.
    std::vector<std::uint16_t> extras;
    std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
    // 0 leaves the tag unwritten.
    std::uint16_t predictor = 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint32_t tile = 0;          // side of square tiles; strips when 0
    std::uint32_t rowsPerStrip = 0;  // libtiff's choice when 0
    bool bigEndian = false;
    // When empty, the file gets Pattern's samples and is compared with Qt's decode; otherwise with
    // expected.
    std::vector<std::uint32_t> flat;  // one value per sample
    std::array<int, 4> expected = {};

    // This and the methods below return a changed copy, so calls chain and the case they start
    // from stays as it was. The sample count is not adjusted here: Case must already include the
    // extra samples.
    TiffCase Extras(std::vector<std::uint16_t> kinds) const
    {
        TiffCase c = *this;
        c.extras = std::move(kinds);
        return c;
    }
    // Leaving out the second argument also clears a predictor set earlier in the chain.
    TiffCase Compressed(std::uint16_t scheme, std::uint16_t predicted = 0) const
    {
        TiffCase c = *this;
        c.compression = scheme;
        c.predictor = predicted;
        return c;
    }
    TiffCase Separate() const
    {
        TiffCase c = *this;
        c.planar = PLANARCONFIG_SEPARATE;
        return c;
    }
    // Takes precedence over Strips, because WriteTiff looks at tile first. TIFF wants tile sides
    // that are multiples of 16.
    TiffCase Tiled(std::uint32_t side) const
    {
        TiffCase c = *this;
        c.tile = side;
        return c;
    }
    TiffCase Strips(std::uint32_t rows) const
    {
        TiffCase c = *this;
        c.rowsPerStrip = rows;
        return c;
    }
    TiffCase BigEndian() const
    {
        TiffCase c = *this;
        c.bigEndian = true;
        return c;
    }
    // The values are in the file's own depth, one for each sample including alpha, since they are
    // indexed by sample number. The expected colour is in 8 bits.
    TiffCase Flat(std::vector<std::uint32_t> values, std::array<int, 4> rgba) const
    {
        TiffCase c = *this;
        c.flat = std::move(values);
        c.expected = rgba;
        return c;
    }
};

TiffCase Case(std::string name, std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples)
{
    TiffCase c;
    c.name = std::move(name);
    c.photometric = photometric;
    c.bits = bits;
    c.samples = samples;
    return c;
}

// Found by gtest through the argument's namespace, so a failing case is printed by name and not as
// raw bytes.
void PrintTo(const TiffCase& c, std::ostream* os)
{
    *os << c.name;
}

// Also the index of the first extra sample, which is how Pattern finds alpha. A palette index
// counts as one sample, like grey.
int ColourSamples(std::uint16_t photometric)
{
    switch (photometric) {
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR: return 3;
    case PHOTOMETRIC_SEPARATED: return 4;
    default: return 1;
    }
}

// A pattern that differs from pixel to pixel and sample to sample; alpha
// stays above half, where unpremultiplying loses no more than a level.
std::uint32_t Pattern(const TiffCase& c, int x, int y, int s)
{
    const std::uint32_t top = (1u << c.bits) - 1;
    const int colours = ColourSamples(c.photometric);
    // Brings an 8-bit level to the depth of the case. At 4 bits 200 becomes 200 >> 4 = 12; at 16
    // bits it fills the high byte, and the low byte varies with the position: at (1, 0) it gives
    // 200 * 256 + 31 = 51231.
    const auto scaled = [&](std::uint32_t level) {
        return c.bits == 16 ? (level << 8) | (std::uint32_t(x * 31 + y * 17) & 255) : level >> (8 - c.bits);
    };
    // Wraps at 256; sample 1 of pixel (1, 1) has level 9 + 5 + 71 = 85.
    const auto level = [&](int sample) { return std::uint32_t(x * 9 + y * 5 + sample * 71) & 255; };
    // Only the first extra sample is alpha, whatever its kind.
    const bool alpha = !c.extras.empty() && s == colours;
    if (alpha) {
        return scaled(128 + (level(s) & 127));
    }
    const std::uint32_t value = scaled(level(s));
    if (!c.extras.empty() && c.extras[0] == EXTRASAMPLE_ASSOCALPHA && s < colours) {
        // Must be the same formula as the alpha returned above, or the colours would be multiplied
        // by another alpha than the file holds.
        const std::uint32_t a = scaled(128 + (level(colours) & 127));
        // Rounded product. In 8 bits a value of 85 under alpha 200 gives (17000 + 127) / 255 = 67.
        // At 16 bits the largest sum, 65535 * 65535 + 32767, still fits in 32 unsigned bits.
        return (value * a + top / 2) / top;
    }
    return value;
}

// Packs count pixels from column x of row y: every sample, or only plane's.
void Pack(const TiffCase& c, const Samples& value, int x, int y, int count, int plane, std::uint8_t* out)
{
    // A negative plane means interleaved samples; otherwise out holds just the one plane.
    const int perPixel = plane < 0 ? c.samples : 1;
    // The bytes are rounded up, so 67 pixels of 1 bit take 9. Clearing them first is needed
    // because the branch for other depths only sets bits.
    std::memset(out, 0, (std::size_t(count) * std::size_t(perPixel) * c.bits + 7) / 8);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < perPixel; ++k) {
            const std::uint32_t v = value(x + i, y, plane < 0 ? k : plane);
            const std::size_t at = std::size_t(i) * std::size_t(perPixel) + std::size_t(k);
            if (c.bits == 16) {
                // Stored in the machine's byte order; libtiff swaps on writing when the file has
                // the other one.
                const auto wide = std::uint16_t(v);
                std::memcpy(out + at * 2, &wide, 2);
            } else if (c.bits == 8) {
                out[at] = std::uint8_t(v);
            } else {
                // Any other depth, first bit highest.
                for (int b = 0; b < c.bits; ++b) {
                    // Counts bits from the start of the row. The second 4-bit sample begins at bit
                    // 4, so its highest bit is 0x80 >> 4 = 0x08 of byte 0.
                    const std::size_t bit = at * c.bits + std::size_t(b);
                    if ((v >> (c.bits - 1 - b)) & 1) {
                        out[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
                    }
                }
            }
        }
    }
}

// Writes the fixture with libtiff; false when libtiff refused a part.
bool WriteTiff(const std::string& path, const TiffCase& c, int width, int height, const Samples& value)
{
    // The second letter picks the byte order, b for big-endian and l for little. TIFFClose writes
    // out the directory, so the file is complete only once this function has returned.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), c.bigEndian ? "wb" : "wl"), TIFFClose);
    if (!tiff) {
        return false;
    }
    TIFF* t = tiff.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, c.planar);
    TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
    // Comes after the compression because libtiff knows this tag only once the codec that defines
    // it is chosen. The same holds for the JPEG settings below.
    if (c.predictor != 0) {
        TIFFSetField(t, TIFFTAG_PREDICTOR, c.predictor);
    }
    if (!c.extras.empty()) {
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, std::uint16_t(c.extras.size()), c.extras.data());
    }
    if (c.compression == COMPRESSION_JPEG) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
        if (c.photometric == PHOTOMETRIC_YCBCR) {
            // RGB in, subsampled YCbCr in the file.
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    } else if (c.photometric == PHOTOMETRIC_YCBCR) {
        // libtiff assumes 2 x 2 subsampling unless told otherwise; 1 x 1 matches the three samples
        // a pixel that Pack writes.
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    }
    std::vector<std::uint16_t> red, green, blue;
    if (c.photometric == PHOTOMETRIC_PALETTE) {
        // The map needs an entry for each index the depth allows. Multiplying by 257 spreads 8
        // bits over 16, 255 becoming 65535; the 77 added to blue gives entries that are no such
        // exact multiple.
        for (int i = 0; i < (1 << c.bits); ++i) {
            red.push_back(std::uint16_t(((i * 53) & 255) * 257));
            green.push_back(std::uint16_t(((i * 101 + 40) & 255) * 257));
            blue.push_back(std::uint16_t(((i * 29 + 90) & 255) * 257 + 77));
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // With separate planes the whole picture is written once per sample, one plane after the
    // other.
    const int planes = c.planar == PLANARCONFIG_SEPARATE ? c.samples : 1;
    if (c.tile != 0) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, c.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, c.tile);
        // The size comes from the fields set above, so it can be asked for only after the tile
        // sides and the sample layout are known.
        std::vector<std::uint8_t> buffer(std::size_t(TIFFTileSize(t)));
        const std::size_t rowBytes = std::size_t(TIFFTileRowSize(t));
        for (int plane = 0; plane < planes; ++plane) {
            for (int top = 0; top < height; top += int(c.tile)) {
                for (int left = 0; left < width; left += int(c.tile)) {
                    // Tiles are filled to their full size even where they pass the edge. For a
                    // width of 67 and tiles of 32 the last one starts at 64 and asks for columns
                    // up to 95, so value must accept positions outside the picture.
                    for (int r = 0; r < int(c.tile); ++r) {
                        Pack(c, value, left, top + r, int(c.tile), planes > 1 ? plane : -1,
                             buffer.data() + std::size_t(r) * rowBytes);
                    }
                    if (TIFFWriteTile(t, buffer.data(), std::uint32_t(left), std::uint32_t(top), 0,
                                      std::uint16_t(plane)) < 0) {
                        return false;
                    }
                }
            }
        }
        return true;
    }
    // Set before the first row goes out, as libtiff divides the rows into strips by it.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip ? c.rowsPerStrip : TIFFDefaultStripSize(t, 0));
    std::vector<std::uint8_t> line(std::size_t(TIFFScanlineSize(t)));
    // Rows go from top to bottom within a plane, since a compressed strip can only be written in
    // order.
    for (int plane = 0; plane < planes; ++plane) {
        for (int y = 0; y < height; ++y) {
            Pack(c, value, 0, y, width, planes > 1 ? plane : -1, line.data());
            if (TIFFWriteScanline(t, line.data(), std::uint32_t(y), std::uint16_t(plane)) < 0) {
                return false;
            }
        }
    }
    return true;
}

// Three outcomes: no still means the decoder left the file to Qt, a still with a null image means
// it took the file and failed for the reason in failure, and a still with an image is a decode.
struct Decoded {
    std::optional<ScaledStill> still;
    LoadResult failure;
};

// An empty result for a file that will not open looks like one left to Qt, so that case is
// reported as a failure here.
Decoded DecodeFile(const std::string& path, QSize cover)
{
    LoadResult why;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    if (!file) {
        ADD_FAILURE() << "cannot open " << path << ": " << why.reason;
        return {};
    }
    Decoded decoded;
    decoded.still = DecodeTiffRows(
        *file, [cover](QSize) { return cover; }, decoded.failure);
    return decoded;
}

// Qt's whole decode with straight alpha, each square of factor x factor
// pixels averaged as the shrinker averages it.
QImage QtShrunk(const std::string& path, int factor)
{
    QImageReader reader(QString::fromStdString(path));
    // RGBA8888 has straight alpha and its bytes lie in the order R, G, B, A, the format the
    // decoder's image is expected to have, so the two compare byte by byte.
    const QImage whole = reader.read().convertToFormat(QImage::Format_RGBA8888);
    if (whole.isNull()) {
        return QImage();
    }
    // Rounded up, so leftover pixels get a square of their own: a width of 67 by 3 gives 69 / 3 =
    // 23.
    QImage out((whole.width() + factor - 1) / factor, (whole.height() + factor - 1) / factor, QImage::Format_RGBA8888);
    for (int oy = 0; oy < out.height(); ++oy) {
        for (int ox = 0; ox < out.width(); ++ox) {
            std::array<std::uint32_t, 4> sum = {};
            std::uint32_t count = 0;
            // Squares at the right and bottom edge are cut to the picture. With 67 columns the
            // last square holds only x = 66, so count is 3 there and not 9.
            for (int y = oy * factor; y < std::min(whole.height(), (oy + 1) * factor); ++y) {
                for (int x = ox * factor; x < std::min(whole.width(), (ox + 1) * factor); ++x) {
                    const std::uint8_t* pixel = whole.constScanLine(y) + x * 4;
                    for (int k = 0; k < 4; ++k) {
                        sum[std::size_t(k)] += pixel[k];
                    }
                    ++count;
                }
            }
            for (int k = 0; k < 4; ++k) {
                // Adding half the count rounds to the nearest: a sum of 10 over 4 pixels gives 12
                // / 4 = 3. Alpha is averaged like a colour and does not weight the others.
                out.scanLine(oy)[ox * 4 + k] = std::uint8_t((sum[std::size_t(k)] + count / 2) / count);
            }
        }
    }
    return out;
}

// The largest difference of one channel; where the first difference over
// tolerance lies.
int LargestDifference(const QImage& actual, const QImage& expected, int tolerance, std::string& where)
{
    // Loops over actual's size and reads expected at the same places, so the sizes must be equal
    // and both images hold four bytes a pixel; the caller asserts the sizes first.
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            for (int k = 0; k < 4; ++k) {
                const int d =
                    std::abs(int(actual.constScanLine(y)[x * 4 + k]) - int(expected.constScanLine(y)[x * 4 + k]));
                // Only the first place is kept, while the loops run on to find the largest
                // difference.
                if (d > tolerance && where.empty()) {
                    where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(k) +
                            ": " + std::to_string(actual.constScanLine(y)[x * 4 + k]) + " instead of " +
                            std::to_string(expected.constScanLine(y)[x * 4 + k]);
                }
                largest = std::max(largest, d);
            }
        }
    }
    return largest;
}

// No multiple of 3, nor of the 16 and 32 used as tile sides, so the last column of squares is
// short and the last tiles overhang.
constexpr int kWidth = 67;
constexpr int kHeight = 45;
constexpr int kFactor = 3;  // a cover of 20 x 15

class TiffLayouts : public testing::TestWithParam<TiffCase> {};

TEST_P(TiffLayouts, ShrinkAsQtsWholeDecodeDoes)
{
    const TiffCase& c = GetParam();
    PictureFiles files;
    const std::string path = files.PathOf("layout.tif");
    const Samples pattern = [&c](int x, int y, int s) { return Pattern(c, x, y, s); };
    const Samples flat = [&c](int, int, int s) { return c.flat[std::size_t(s)]; };
    ASSERT_TRUE(WriteTiff(path, c, kWidth, kHeight, c.flat.empty() ? pattern : flat));

    // Comes to 22 x 15. Factor 3 gives 23 x 15, which covers it; factor 4 would give 17 x 12,
    // which does not.
    const Decoded decoded = DecodeFile(path, QSize(kWidth / kFactor, kHeight / kFactor));
    // A layout missing from the decoder would come back without a still. It has to stop the test
    // here, because the picture would otherwise be Qt's and the comparison empty.
    ASSERT_TRUE(decoded.still) << "left to Qt";
    const QImage& image = decoded.still->image;
    ASSERT_FALSE(image.isNull()) << decoded.failure.reason;
    EXPECT_EQ(decoded.still->stored, QSize(kWidth, kHeight));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    ASSERT_EQ(image.size(), QSize(23, 15));

    if (c.flat.empty()) {
        const QImage expected = QtShrunk(path, kFactor);
        ASSERT_EQ(expected.size(), image.size()) << "Qt cannot read it";
        std::string where;
        // A tolerance of 2 levels leaves room for different rounding in the two ways. The call
        // fills where before the message is put together.
        EXPECT_LE(LargestDifference(image, expected, 2, where), 2) << where;
    } else {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const std::uint8_t* pixel = image.constScanLine(y) + x * 4;
                // The extra parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                ASSERT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), c.expected)
                    << "at " << x << ", " << y;
            }
        }
    }
}

const std::vector<std::uint16_t> kStraight = {EXTRASAMPLE_UNASSALPHA};
const std::vector<std::uint16_t> kPremultiplied = {EXTRASAMPLE_ASSOCALPHA};

// The flat values can be checked by hand. Premultiplied grey 80 under alpha 160 is 80 * 255 / 160
// = 127.5, so 128. White-is-zero 155 is 255 - 155 = 100. A 16-bit alpha of 200 * 257 + 100 is
// nearest to 200. For the separate premultiplied RGB, 20000 of 50000 is 0.4, so 102, and alpha
// 50000 / 257 rounds to 195. JPEG strips are 8 or 16 rows, or the whole height, as libtiff wants
// strips of whole JPEG blocks.
INSTANTIATE_TEST_SUITE_P(
    Tiff, TiffLayouts,
    testing::Values(
        Case("Grey1", PHOTOMETRIC_MINISBLACK, 1, 1).Compressed(COMPRESSION_PACKBITS),
        Case("Grey1White", PHOTOMETRIC_MINISWHITE, 1, 1),
        Case("Grey1WhiteFax", PHOTOMETRIC_MINISWHITE, 1, 1).Compressed(COMPRESSION_CCITTFAX4),
        Case("Grey4", PHOTOMETRIC_MINISBLACK, 4, 1).Compressed(COMPRESSION_LZW),
        Case("Grey8", PHOTOMETRIC_MINISBLACK, 8, 1).Compressed(COMPRESSION_NONE),
        Case("Grey8White", PHOTOMETRIC_MINISWHITE, 8, 1).Compressed(COMPRESSION_LZW),
        Case("Grey8Tiled", PHOTOMETRIC_MINISBLACK, 8, 1).Tiled(16),
        Case("Grey16", PHOTOMETRIC_MINISBLACK, 16, 1).Compressed(COMPRESSION_LZW, PREDICTOR_HORIZONTAL).BigEndian(),
        Case("Grey8Jpeg", PHOTOMETRIC_MINISBLACK, 8, 1).Compressed(COMPRESSION_JPEG).Strips(16),
        Case("Grey8StraightAlpha", PHOTOMETRIC_MINISBLACK, 8, 2)
            .Extras(kStraight)
            .Flat({100, 200}, {100, 100, 100, 200}),
        Case("Grey8PremultipliedAlpha", PHOTOMETRIC_MINISBLACK, 8, 2)
            .Extras(kPremultiplied)
            .Flat({80, 160}, {128, 128, 128, 160}),
        Case("Grey16StraightAlpha", PHOTOMETRIC_MINISBLACK, 16, 2)
            .Extras(kStraight)
            .Flat({100 * 257, 200 * 257 + 100}, {100, 100, 100, 200}),
        Case("Grey16WhiteSeparateAlpha", PHOTOMETRIC_MINISWHITE, 16, 2)
            .Extras(kStraight)
            .Separate()
            .BigEndian()
            .Flat({155 * 257, 40 * 257}, {100, 100, 100, 40}),
        Case("Palette1", PHOTOMETRIC_PALETTE, 1, 1),
        Case("Palette2", PHOTOMETRIC_PALETTE, 2, 1).Compressed(COMPRESSION_NONE),
        Case("Palette4", PHOTOMETRIC_PALETTE, 4, 1).Compressed(COMPRESSION_PACKBITS),
        Case("Palette4Tiled", PHOTOMETRIC_PALETTE, 4, 1).Tiled(32),
        Case("Palette8", PHOTOMETRIC_PALETTE, 8, 1).Compressed(COMPRESSION_LZW),
        Case("Rgb8", PHOTOMETRIC_RGB, 8, 3).Compressed(COMPRESSION_NONE).BigEndian(),
        Case("Rgb8Predictor", PHOTOMETRIC_RGB, 8, 3).Compressed(COMPRESSION_LZW, PREDICTOR_HORIZONTAL),
        Case("Rgb8OneStrip", PHOTOMETRIC_RGB, 8, 3).Strips(kHeight), Case("Rgb16", PHOTOMETRIC_RGB, 16, 3).BigEndian(),
        Case("Rgb16Predictor", PHOTOMETRIC_RGB, 16, 3).Compressed(COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL),
        Case("Rgb8StraightAlpha", PHOTOMETRIC_RGB, 8, 4).Extras(kStraight),
        Case("Rgb8PremultipliedAlpha", PHOTOMETRIC_RGB, 8, 4).Extras(kPremultiplied).Compressed(COMPRESSION_LZW),
        Case("Rgb8UnnamedFourthSample", PHOTOMETRIC_RGB, 8, 4).Extras({EXTRASAMPLE_UNSPECIFIED}),
        Case("Rgb16StraightAlpha", PHOTOMETRIC_RGB, 16, 4).Extras(kStraight),
        Case("Rgb16PremultipliedAlpha", PHOTOMETRIC_RGB, 16, 4).Extras(kPremultiplied).BigEndian(),
        Case("Rgb8Separate", PHOTOMETRIC_RGB, 8, 3).Separate().Compressed(COMPRESSION_LZW),
        Case("Rgb8SeparateOneStripEach", PHOTOMETRIC_RGB, 8, 3).Separate().Strips(kHeight),
        Case("Rgb8SeparateStraightAlpha", PHOTOMETRIC_RGB, 8, 4).Separate().Extras(kStraight),
        Case("Rgb16SeparatePremultipliedAlpha", PHOTOMETRIC_RGB, 16, 4)
            .Separate()
            .Extras(kPremultiplied)
            .Flat({20000, 30000, 40000, 50000}, {102, 153, 204, 195}),
        Case("Rgb8Tiled", PHOTOMETRIC_RGB, 8, 3).Tiled(32),
        Case("Rgb16StraightAlphaTiled", PHOTOMETRIC_RGB, 16, 4).Extras(kStraight).Tiled(16).BigEndian(),
        Case("Rgb8SeparateTiled", PHOTOMETRIC_RGB, 8, 3).Separate().Tiled(32).Compressed(COMPRESSION_PACKBITS),
        Case("Rgb8Jpeg", PHOTOMETRIC_RGB, 8, 3).Compressed(COMPRESSION_JPEG).Strips(8),
        Case("YCbCrJpeg", PHOTOMETRIC_YCBCR, 8, 3).Compressed(COMPRESSION_JPEG).Strips(16),
        Case("YCbCrJpegOneStrip", PHOTOMETRIC_YCBCR, 8, 3).Compressed(COMPRESSION_JPEG).Strips(kHeight),
        Case("YCbCrJpegTiled", PHOTOMETRIC_YCBCR, 8, 3).Compressed(COMPRESSION_JPEG).Tiled(32),
        Case("Cmyk8", PHOTOMETRIC_SEPARATED, 8, 4).Compressed(COMPRESSION_LZW),
        Case("Cmyk8SeparateTiled", PHOTOMETRIC_SEPARATED, 8, 4).Separate().Tiled(16)),
    [](const testing::TestParamInfo<TiffCase>& info) { return info.param.name; });

// Tiles that overhang the right and the bottom edge: each stored pixel at
// full size lands where it belongs, the overhang nowhere.
TEST(TiffRows, TilesOverhangingTheEdgesPlaceEveryPixel)
{
    PictureFiles files;
    const std::string path = files.PathOf("tiled.tif");
    // Tiles start at columns 0, 48 and 96 and at rows 0 and 48, so the last column of tiles holds
    // 5 real columns and the lower row 22 real rows.
    const TiffCase c = Case("tiled", PHOTOMETRIC_RGB, 8, 3).Tiled(48);
    // Red and green give the position and blue the tile, so a misplaced tile shows. Inside the
    // picture the largest values are 200, 207 and 250; beyond the edge red passes 255 and is cut
    // to 8 bits, which must not be seen.
    const Samples value = [](int x, int y, int s) {
        return std::uint32_t(s == 0 ? x * 2 : s == 1 ? y * 3 : (x / 48) * 100 + (y / 48) * 50);
    };
    ASSERT_TRUE(WriteTiff(path, c, 101, 70, value));
    // A cover of the full size means no averaging, so the samples can be compared exactly.
    const Decoded decoded = DecodeFile(path, QSize(101, 70));
    ASSERT_TRUE(decoded.still);
    const QImage& image = decoded.still->image;
    ASSERT_EQ(image.size(), QSize(101, 70)) << decoded.failure.reason;
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 101; ++x) {
            const std::uint8_t* pixel = image.constScanLine(y) + x * 4;
            ASSERT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}),
                      (std::array<int, 4>{int(value(x, y, 0)), int(value(x, y, 1)), int(value(x, y, 2)), 255}))
                << "at " << x << ", " << y;
        }
    }
}

// Only the first page is read: a second one of another colour never shows.
TEST(TiffRows, ReadOnlyTheFirstPage)
{
    PictureFiles files;
    const std::string path = files.PathOf("pages.tif");
    {
        // Lives in its own block so that the file is closed, and so fully written, before it is
        // decoded.
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
        ASSERT_TRUE(tiff);
        for (const std::array<std::uint8_t, 3> colour : {std::array<std::uint8_t, 3>{200, 10, 10}, {10, 10, 200}}) {
            // Set again for each page, as TIFFWriteDirectory ends one page and starts the next
            // with empty fields.
            TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, 8u);
            TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 4u);
            TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            std::vector<std::uint8_t> line;
            for (int x = 0; x < 8; ++x) {
                line.insert(line.end(), colour.begin(), colour.end());
            }
            for (std::uint32_t y = 0; y < 4; ++y) {
                ASSERT_EQ(TIFFWriteScanline(tiff.get(), line.data(), y, 0), 1);
            }
            ASSERT_EQ(TIFFWriteDirectory(tiff.get()), 1);
        }
    }
    // Full size and uncompressed, so the first page's colour must come back exactly; a blend with
    // or a switch to the second page would change it.
    const Decoded decoded = DecodeFile(path, QSize(8, 4));
    ASSERT_TRUE(decoded.still);
    ASSERT_EQ(decoded.still->image.size(), QSize(8, 4));
    EXPECT_EQ(decoded.still->image.pixel(4, 2), qRgb(200, 10, 10));
}

// Samples this decoder does not read go to Qt's reader, unchanged.
TEST(TiffRows, LeaveOtherSamplesToQt)
{
    PictureFiles files;
    const auto leftToQt = [&files](const TiffCase& c, const Samples& value) {
        const std::string path = files.PathOf(QString::fromStdString(c.name) + ".tif");
        ASSERT_TRUE(WriteTiff(path, c, 24, 16, value)) << c.name;
        const Decoded decoded = DecodeFile(path, QSize(8, 8));
        EXPECT_FALSE(decoded.still) << c.name;
        // Leaving a file to Qt is no error: there is no still, and failure must still read as
        // success.
        EXPECT_TRUE(decoded.failure) << c.name << ": " << decoded.failure.reason;
    };
    // The largest sample is 23 * 100 = 2300, within the 4095 that 12 bits hold.
    leftToQt(Case("Grey12", PHOTOMETRIC_MINISBLACK, 12, 1).Compressed(COMPRESSION_NONE),
             [](int x, int, int) { return std::uint32_t(x * 100); });
    // Luma 120 with both chroma samples at the neutral 128, a plain grey.
    leftToQt(Case("YCbCrPlain", PHOTOMETRIC_YCBCR, 8, 3).Compressed(COMPRESSION_NONE),
             [](int, int, int s) { return std::uint32_t(s == 0 ? 120 : 128); });

    // 32-bit floating-point RGB, written as such.
    const std::string path = files.PathOf("float.tif");
    {
        // Written directly, because Pack makes integer samples only.
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
        ASSERT_TRUE(tiff);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, 8u);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 4u);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        std::vector<float> line(8 * 3, 0.5f);
        for (std::uint32_t y = 0; y < 4; ++y) {
            ASSERT_EQ(TIFFWriteScanline(tiff.get(), line.data(), y, 0), 1);
        }
    }
    const Decoded decoded = DecodeFile(path, QSize(8, 4));
    EXPECT_FALSE(decoded.still);

    // Qt's reader then shows the plain YCbCr one as before.
    CAnimatedPicture picture;
    // The file is the one leftToQt wrote above, named after its case; files keeps it for the
    // length of the test.
    ASSERT_EQ(picture.LoadScaled(files.PathOf("YCbCrPlain.tif"), 24, 16), 1) << picture.LastLoad().reason;
    ASSERT_EQ(picture.DrawScaled(24, 16), 1);
}

// Cancelling between the size and the first row ends the decode.
TEST(TiffRows, CancelledBetweenRows)
{
    PictureFiles files;
    const std::string path = files.PathOf("cancel.tif");
    const TiffCase c = Case("cancel", PHOTOMETRIC_MINISBLACK, 8, 1);
    ASSERT_TRUE(WriteTiff(path, c, 64, 64, [](int x, int, int) { return std::uint32_t(x); }));
    // Once with strips and once with tiles, which are read a row of tiles at a time and so have to
    // notice the cancel for themselves.
    for (const std::uint32_t tile : {0u, 16u}) {
        const std::string tiledPath = files.PathOf("cancel-tiled.tif");
        if (tile != 0) {
            ASSERT_TRUE(WriteTiff(tiledPath, c.Tiled(tile), 64, 64, [](int x, int, int) { return std::uint32_t(x); }));
        }
        Operation operation;
        LoadResult why;
        const std::unique_ptr<PictureFile> file =
            PictureFile::Open(QByteArray::fromStdString(tile ? tiledPath : path), &why);
        ASSERT_TRUE(file);
        LoadResult failure;
        // The decoder asks for the cover once it knows the size and before it reads rows.
        // Cancelling inside that call hits this moment on each run, without a second thread.
        const std::optional<ScaledStill> still = DecodeTiffRows(
            *file,
            [&operation](QSize) {
                operation.Cancel();
                return QSize(16, 16);
            },
            failure, &operation);
        ASSERT_TRUE(still);
        // The file was taken, so a still is there, but its image is null and the reason is the
        // cancel, not damage.
        EXPECT_TRUE(still->image.isNull());
        EXPECT_EQ(failure.failure, LoadFailure::Cancelled);
    }
}

// A picture past the canvas limit, as one compressed strip or in tiles,
// loads through the window's path, and the kept image is about the
// preview's size.
class TiffRowsPastTheCanvas : public testing::TestWithParam<std::uint32_t> {};

TEST_P(TiffRowsPastTheCanvas, GoStraightIntoThePreviewSize)
{
    PictureFiles files;
    const std::string path = files.PathOf("rows.tif");
    // A parameter of 0 means strips, and 8000 rows a strip make the whole height a single one.
    // Otherwise it is the side of the tiles.
    const TiffCase c = GetParam() ? Case("large", PHOTOMETRIC_MINISBLACK, 8, 1).Tiled(GetParam())
                                  : Case("large", PHOTOMETRIC_MINISBLACK, 8, 1).Strips(8000);
    ASSERT_TRUE(WriteTiff(path, c, 9000, 8000, [](int, int, int) { return 100u; }));
    ExpectLoadedIntoThePreviewSize(path, QColor(100, 100, 100));
}

INSTANTIATE_TEST_SUITE_P(Tiff, TiffRowsPastTheCanvas, testing::Values(0u, 512u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                             return info.param ? "Tiled" : "OneStrip";
                         });

// The bytes of a written file, for damaging them.
QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // Empty when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts at the highest byte: 10 27 00 00 in hex gives 0x2710 = 10000. The cast is needed because
// char may be signed and a byte such as 0xF0 would spread ones over the upper bits. There is no
// bounds check, so at + 3 has to lie within bytes.
std::uint32_t Le32(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    }
    return value;
}

// The counterpart of Le32, lowest byte first. It overwrites four bytes in place and does not
// change the length.
void SetLe32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
}

// Sets the LONG values of tag in the first directory of a little-endian
// classic TIFF from index first on; false when the tag is not such.
bool SetLongs(QByteArray& bytes, std::uint16_t tag, std::uint32_t first, std::uint32_t value)
{
    // Bytes 4 to 7 of the header hold the directory's offset. There a 2-byte count comes first,
    // then entries of 12 bytes: tag, type, number of values, and the value or its offset.
    const qsizetype ifd = qsizetype(Le32(bytes, 4));
    const int entries = std::uint8_t(bytes[ifd]) | (std::uint8_t(bytes[ifd + 1]) << 8);
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
        const int entryTag = std::uint8_t(bytes[entry]) | (std::uint8_t(bytes[entry + 1]) << 8);
        const int type = std::uint8_t(bytes[entry + 2]) | (std::uint8_t(bytes[entry + 3]) << 8);
        if (entryTag != tag) {
            continue;
        }
        // Values of another width would be overwritten together with their neighbours by the
        // 4-byte writes below.
        if (type != TIFF_LONG) {
            return false;
        }
        const std::uint32_t count = Le32(bytes, entry + 4);
        // A single LONG sits in the entry itself; for more, the entry holds the offset where they
        // lie.
        const qsizetype values = count == 1 ? entry + 8 : qsizetype(Le32(bytes, entry + 8));
        // With first at or past the count nothing is changed and the result is still true.
        for (std::uint32_t k = first; k < count; ++k) {
            SetLe32(bytes, values + qsizetype(k) * 4, value);
        }
        return true;
    }
    return false;
}

// A hostile file fails without crashing and without taking memory: the
// peak grows by less than this while it is decoded.
constexpr long kHostilePeakKiB = 32 * 1024;

struct HostileTiff : testing::Test {
    // The decode of the file with the peak it took.
    Decoded Decode(const std::string& path, QSize cover = QSize(350, 300))
    {
        // The peak is reset before the base is read, so growth from an earlier decode in the same
        // process is not counted again.
        ResetPeakMemory();
        const long base = ResidentKiB();
        Decoded decoded = DecodeFile(path, cover);
        peakKiB = PeakResidentKiB() - base;
        return decoded;
    }

    PictureFiles files;
    // Belongs to the latest Decode call, so it has to be checked before the next one.
    long peakKiB = 0;
};

// Cut where its directory, written last, is lost, or where the directory
// stays and the second half of the strips lies past the end.
TEST_F(HostileTiff, TruncatedFilesFailCleanly)
{
    const std::string path = files.PathOf("whole.tif");
    // Uncompressed, 300 * 200 * 3 = 180000 bytes in 25 strips of 7200, large enough for each cut
    // below to fall in a known part.
    const TiffCase c = Case("cut", PHOTOMETRIC_RGB, 8, 3).Compressed(COMPRESSION_NONE).Strips(8);
    ASSERT_TRUE(WriteTiff(path, c, 300, 200, [](int x, int y, int s) { return std::uint32_t(x + y + s) & 255; }));
    const QByteArray whole = ReadAll(path);
    ASSERT_FALSE(whole.isEmpty());

    // Even 99 % drops about 1.8 KB from the end, where the directory is, although nearly all the
    // pixels remain.
    for (const int percent : {1, 30, 60, 99}) {
        const std::string cut = files.Write(whole.left(whole.size() * percent / 100), "cut.tif");
        const Decoded decoded = Decode(cut);
        // Damage has to be reported by this decoder as its own failure, not passed on as a file
        // left to Qt.
        ASSERT_TRUE(decoded.still) << percent << " %";
        EXPECT_TRUE(decoded.still->image.isNull()) << percent << " %";
        EXPECT_EQ(decoded.failure.failure, LoadFailure::Undecodable) << percent << " %";
        EXPECT_LT(peakKiB, kHostilePeakKiB);
    }

    QByteArray missing = whole;
    // Of the strips 0 to 24, those from 13 on point 4096 bytes past the end. The first rows can
    // still be read, yet no half picture may come out.
    ASSERT_TRUE(SetLongs(missing, TIFFTAG_STRIPOFFSETS, 13, std::uint32_t(whole.size()) + 4096));
    const Decoded decoded = Decode(files.Write(missing, "missing-strips.tif"));
    ASSERT_TRUE(decoded.still);
    EXPECT_TRUE(decoded.still->image.isNull());
    EXPECT_EQ(decoded.failure.failure, LoadFailure::Undecodable);

    CAnimatedPicture picture;
    // The same file through the window's load must fail as well, so nothing further along shows it
    // after the decoder gave up.
    EXPECT_EQ(picture.Load(files.PathOf("missing-strips.tif")), 0);
}

// A strip said to hold 2 GiB in a file of some KB, compressed or not:
// libtiff mends the count of one uncompressed strip from the picture's
// size; either way nothing near the count is allocated.
TEST_F(HostileTiff, HugeStripByteCountTakesNoMemory)
{
    for (const std::uint16_t scheme : {COMPRESSION_NONE, COMPRESSION_ADOBE_DEFLATE}) {
        const std::string path = files.PathOf("strip.tif");
        // As many rows a strip as the picture has, so there is one strip and one byte count, which
        // SetLongs changes inside the directory entry.
        const TiffCase c = Case("strip", PHOTOMETRIC_MINISBLACK, 8, 1).Compressed(scheme).Strips(1000);
        ASSERT_TRUE(WriteTiff(path, c, 2000, 1000, [](int x, int y, int) { return std::uint32_t(x ^ y) & 255; }));
        QByteArray bytes = ReadAll(path);
        ASSERT_TRUE(SetLongs(bytes, TIFFTAG_STRIPBYTECOUNTS, 0, 0x7FFFFFF0u));
        const Decoded decoded = Decode(files.Write(bytes, "hostile-strip.tif"));
        ASSERT_TRUE(decoded.still) << scheme;
        if (scheme == COMPRESSION_NONE) {
            // The default cover of 350 x 300 allows factor 3, since a factor of 4 would leave only
            // 250 rows. 2000 / 3 and 1000 / 3 round up to 667 and 334.
            EXPECT_EQ(decoded.still->image.size(), QSize(667, 334)) << decoded.failure.reason;
        } else {
            // The length of compressed data cannot be worked out from the picture's size, so here
            // the false count must end in a failure.
            EXPECT_TRUE(decoded.still->image.isNull());
            EXPECT_EQ(decoded.failure.failure, LoadFailure::Undecodable);
        }
        EXPECT_LT(peakKiB, kHostilePeakKiB) << scheme;
    }
}

// An 11000 x 11000 picture (within the pixels a decode may walk) of a few
// bytes of deflate garbage, in one strip, in one tile of 100 MiB (as wide as
// a row may be, 32 rows high), or in tiles whose row of tiles would be a
// whole picture at full size: none of them is ever allocated.
TEST_F(HostileTiff, HugeDeclaredStripOrTileFailsWithoutTheMemory)
{
    struct Shape {
        const char* name;
        std::uint32_t tileWidth;  // strips when 0
        std::uint32_t tileHeight;
        LoadFailure failure;
    };
    // Written raw below, bypassing the compressor, so the fixture stays a few bytes long and the
    // test itself needs no buffer of the declared size.
    const std::vector<std::uint8_t> garbage(64, 0x5A);
    // The strip would unpack to 11000 * 11000 * 3 bytes, about 346 MiB. The wide tile takes 2^20 *
    // 32 * 3 bytes. A tall tile is only about half a MiB, but 688 of them stand side by side,
    // about 347 MiB for the row. The strip is expected to fail on its data, the two tile shapes at
    // the limits.
    for (const Shape& shape :
         {Shape{"one strip", 0, 0, LoadFailure::Undecodable}, Shape{"wide tile", 1u << 20, 32, LoadFailure::OverLimits},
          Shape{"tall tiles", 16, 11008, LoadFailure::OverLimits}}) {
        const std::string path = files.PathOf("huge.tif");
        {
            const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
            ASSERT_TRUE(tiff);
            TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, 11000u);
            TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 11000u);
            TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            if (shape.tileWidth != 0) {
                TIFFSetField(tiff.get(), TIFFTAG_TILEWIDTH, shape.tileWidth);
                TIFFSetField(tiff.get(), TIFFTAG_TILELENGTH, shape.tileHeight);
                // libtiff returns the number of bytes written, so 64 shows that the garbage went
                // in whole. The cast is there because its interface takes a pointer to non-const
                // data.
                ASSERT_EQ(TIFFWriteRawTile(tiff.get(), 0, const_cast<std::uint8_t*>(garbage.data()), 64), 64);
            } else {
                TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, 11000u);
                ASSERT_EQ(TIFFWriteRawStrip(tiff.get(), 0, const_cast<std::uint8_t*>(garbage.data()), 64), 64);
            }
        }
        const Decoded decoded = Decode(path);
        ASSERT_TRUE(decoded.still) << shape.name;
        EXPECT_TRUE(decoded.still->image.isNull()) << shape.name;
        EXPECT_EQ(decoded.failure.failure, shape.failure) << shape.name;
        EXPECT_LT(peakKiB, kHostilePeakKiB) << shape.name;
    }
}

// A few bytes claiming more pixels than any decode walks are refused unread.
TEST_F(HostileTiff, ClaimsPastThePixelBoundAreRefused)
{
    const std::string path = files.PathOf("claims.tif");
    // One strip, however tall the picture becomes.
    const TiffCase c = Case("claims", PHOTOMETRIC_MINISBLACK, 8, 1).Strips(100000);
    // A valid file of 128 pixels is written first and only its size is changed afterwards, so
    // neither the writer nor the file ever holds the claimed pixels.
    ASSERT_TRUE(WriteTiff(path, c, 64, 2, [](int, int, int) { return 7u; }));
    QByteArray bytes = ReadAll(path);
    // 64 x 2 becomes 60000 x 60000 (3.6 Gpx); the strips stay as they are.
    for (const std::uint16_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH}) {
        // Walks the directory itself because SetLongs accepts LONG values alone, and width and
        // height may be stored as SHORT.
        const qsizetype ifd = qsizetype(Le32(bytes, 4));
        const int entries = std::uint8_t(bytes[ifd]) | (std::uint8_t(bytes[ifd + 1]) << 8);
        bool found = false;
        for (int i = 0; i < entries; ++i) {
            const qsizetype entry = ifd + 2 + qsizetype(i) * 12;
            if ((std::uint8_t(bytes[entry]) | (std::uint8_t(bytes[entry + 1]) << 8)) == tag) {
                const int type = std::uint8_t(bytes[entry + 2]);
                if (type == TIFF_SHORT) {
                    // 60000 is 0xEA60 and fits in 16 bits. A SHORT takes the first two bytes of
                    // the value field, low byte first, so 0x60 and then 0xEA.
                    bytes[entry + 8] = char(60000 & 0xFF);
                    bytes[entry + 9] = char(60000 >> 8);
                } else {
                    SetLe32(bytes, entry + 8, 60000);
                }
                found = true;
            }
        }
        // Without this a tag that was not found would leave the picture small, and the test would
        // check nothing of the bound.
        ASSERT_TRUE(found) << tag;
    }
    const Decoded decoded = Decode(files.Write(bytes, "claims-huge.tif"));
    ASSERT_TRUE(decoded.still);
    EXPECT_TRUE(decoded.still->image.isNull());
    // OverLimits and not Undecodable: the claim itself is turned down, before the missing pixels
    // could be noticed.
    EXPECT_EQ(decoded.failure.failure, LoadFailure::OverLimits);
    EXPECT_LT(peakKiB, kHostilePeakKiB);
}

}  // namespace
}  // namespace pixmetra::test
