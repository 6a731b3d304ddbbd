// The BMP row decoder over every row layout it reads, each file written
// here byte by byte: what it gives matches Qt's whole decode shrunk by the
// same factor; damaged and lying files fail without allocating what they
// claim; the kinds it leaves alone still load through Qt; and a picture
// past the canvas limit loads straight into the preview size.
#include "picture/control/CAnimatedPicture.h"
#include "picture/decode/BmpRowDecoder.h"
#include "picture/decode/Operation.h"
#include "tests/picture/ScaledStillChecks.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/PictureFiles.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace pixmetra::test {
namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kJpeg = 4;
constexpr std::uint32_t kPng = 5;
constexpr std::uint32_t kAlphaBitFields = 6;

struct BmpLayout {
    const char* name;
    std::uint32_t headerBytes;  // 12 (OS/2), 40, 52, 56, 108 (V4), 124 (V5)
    int bits;
    std::uint32_t compression = kRgb;
    std::array<std::uint32_t, 4> masks = {0, 0, 0, 0};  // red, green, blue, alpha
    bool topDown = false;
    std::uint32_t colours = 0;    // palette entries; 0: all that the bits can index
    std::uint8_t fourthByte = 0;  // of 32-bit pixels without masks
    // Qt 6.4 cannot read 52- and 56-byte headers or BI_ALPHABITFIELDS, and
    // widens a 5-bit channel by a shift (31 gives 248): those layouts are
    // checked against what the file means only.
    bool qtReadsIt = true;
};

void PrintTo(const BmpLayout& layout, std::ostream* os)
{
    *os << layout.name;
}

void Put(QByteArray& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes.append(char((value >> (8 * i)) & 0xFF));
    }
}

int PaletteSize(const BmpLayout& layout)
{
    return layout.bits > 8 ? 0 : layout.colours != 0 ? int(layout.colours) : 1 << layout.bits;
}

QRgb PaletteColour(int i)
{
    return qRgb((i * 37) & 255, (i * 91 + 40) & 255, (255 - i * 13) & 255);
}

// A picture with something in every row and column: gradients, a ripple,
// and (where the layout keeps alpha) a varying alpha.
QRgb Colour(int x, int y, int width, int height)
{
    return qRgba(x * 255 / (width - 1), y * 255 / (height - 1), ((x + y) * 9) & 255, (x * 7 + y * 3 + 40) & 255);
}

int Index(int x, int y, int colours)
{
    return (x / 2 + (y / 3) * 5) % colours;
}

// The mask channel's field holding the 8-bit value v.
std::uint32_t Field(std::uint32_t mask, int v)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    int bits = 0;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) {
        ++bits;
    }
    const std::uint32_t field = bits <= 8 ? std::uint32_t(v) >> (8 - bits) : std::uint32_t(v) << (bits - 8);
    return (field << shift) & mask;
}

std::array<std::uint32_t, 4> MasksOf(const BmpLayout& layout)
{
    if (layout.compression == kBitFields || layout.compression == kAlphaBitFields) {
        return layout.masks;
    }
    if (layout.bits == 16) {
        return {0x7C00, 0x03E0, 0x001F, 0};
    }
    return {0xFF0000, 0xFF00, 0xFF, 0};
}

// The BMP of layout, width x height, written as a careful writer would.
QByteArray Bmp(const BmpLayout& layout, int width, int height)
{
    const bool core = layout.headerBytes == 12;
    const int entryBytes = core ? 3 : 4;
    const int paletteSize = PaletteSize(layout);
    const bool fields = layout.compression == kBitFields || layout.compression == kAlphaBitFields;
    const std::uint32_t masksAfter =
        layout.headerBytes == 40 && fields ? (layout.compression == kAlphaBitFields ? 16 : 12) : 0;
    const std::uint32_t rowBytes = (std::uint32_t(width) * std::uint32_t(layout.bits) + 31) / 32 * 4;
    const std::uint32_t offset = 14 + layout.headerBytes + masksAfter + std::uint32_t(paletteSize * entryBytes);
    const std::array<std::uint32_t, 4> masks = MasksOf(layout);

    QByteArray bmp("BM");
    Put(bmp, offset + rowBytes * std::uint32_t(height), 4);
    Put(bmp, 0, 4);
    Put(bmp, offset, 4);
    if (core) {
        Put(bmp, 12, 4);
        Put(bmp, std::uint32_t(width), 2);
        Put(bmp, std::uint32_t(height), 2);
        Put(bmp, 1, 2);
        Put(bmp, std::uint32_t(layout.bits), 2);
    } else {
        Put(bmp, layout.headerBytes, 4);
        Put(bmp, std::uint32_t(width), 4);
        Put(bmp, std::uint32_t(layout.topDown ? -height : height), 4);
        Put(bmp, 1, 2);
        Put(bmp, std::uint32_t(layout.bits), 2);
        Put(bmp, layout.compression, 4);
        Put(bmp, rowBytes * std::uint32_t(height), 4);
        Put(bmp, 2835, 4);
        Put(bmp, 2835, 4);
        Put(bmp, layout.colours, 4);
        Put(bmp, 0, 4);
        if (layout.headerBytes >= 52 || masksAfter != 0) {
            Put(bmp, layout.masks[0], 4);
            Put(bmp, layout.masks[1], 4);
            Put(bmp, layout.masks[2], 4);
        }
        if (layout.headerBytes >= 56 || masksAfter == 16) {
            Put(bmp, layout.masks[3], 4);
        }
        if (layout.headerBytes >= 108) {
            Put(bmp, 0x73524742, 4);  // sRGB
            bmp.append(QByteArray(36 + 12, '\0'));
        }
        if (layout.headerBytes >= 124) {
            Put(bmp, 4, 4);  // intent
            Put(bmp, 0, 4);
            Put(bmp, 0, 4);
            Put(bmp, 0, 4);
        }
    }
    for (int i = 0; i < paletteSize; ++i) {
        const QRgb c = PaletteColour(i);
        Put(bmp, std::uint32_t(qBlue(c)) | std::uint32_t(qGreen(c)) << 8 | std::uint32_t(qRed(c)) << 16, entryBytes);
    }
    for (int stored = 0; stored < height; ++stored) {
        const int y = layout.topDown && !core ? stored : height - 1 - stored;
        QByteArray row;
        if (layout.bits <= 8) {
            std::uint32_t acc = 0;
            int filled = 0;
            for (int x = 0; x < width; ++x) {
                acc = acc << layout.bits | std::uint32_t(Index(x, y, paletteSize));
                filled += layout.bits;
                if (filled == 8) {
                    row.append(char(acc));
                    acc = 0;
                    filled = 0;
                }
            }
            if (filled != 0) {
                row.append(char(acc << (8 - filled)));
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const QRgb c = Colour(x, y, width, height);
                if (layout.bits == 24) {
                    Put(row, std::uint32_t(qBlue(c)) | std::uint32_t(qGreen(c)) << 8 | std::uint32_t(qRed(c)) << 16, 3);
                    continue;
                }
                std::uint32_t pixel = Field(masks[0], qRed(c)) | Field(masks[1], qGreen(c)) |
                                      Field(masks[2], qBlue(c)) | Field(masks[3], qAlpha(c));
                if (layout.bits == 32 && !fields) {
                    pixel = (pixel & 0xFFFFFF) | std::uint32_t(layout.fourthByte) << 24;
                    if (layout.headerBytes >= 108 && layout.masks[3] != 0) {
                        pixel |= std::uint32_t(qAlpha(c)) << 24;
                    }
                }
                Put(row, pixel, layout.bits / 8);
            }
        }
        row.append(QByteArray(int(rowBytes) - row.size(), '\0'));
        bmp.append(row);
    }
    return bmp;
}

// Colour masks with an alpha one, or a V4 or V5 header's alpha mask over
// plain 32-bit pixels.
bool KeepsAlpha(const BmpLayout& layout)
{
    const bool fields = layout.compression == kBitFields || layout.compression == kAlphaBitFields;
    return layout.bits >= 16 && layout.bits != 24 && layout.masks[3] != 0 &&
           (fields || (layout.bits == 32 && layout.headerBytes >= 108));
}

// The mask channel's field widened back to 8 bits, rounded.
int Widened(std::uint32_t mask, std::uint32_t pixel, int absent)
{
    if (mask == 0) {
        return absent;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const std::uint32_t max = mask >> shift;
    const std::uint64_t field = (pixel & mask) >> shift;
    return int((field * 255 + max / 2) / max);
}

// What the file written by Bmp means, pixel by pixel.
QImage Meant(const BmpLayout& layout, int width, int height)
{
    const std::array<std::uint32_t, 4> masks = MasksOf(layout);
    const bool fields = layout.compression == kBitFields || layout.compression == kAlphaBitFields;
    const bool alpha = KeepsAlpha(layout);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb c = Colour(x, y, width, height);
            if (layout.bits <= 8) {
                line[x] = PaletteColour(Index(x, y, PaletteSize(layout)));
            } else if (layout.bits == 24 || (layout.bits == 32 && !fields)) {
                line[x] = alpha ? c : qRgb(qRed(c), qGreen(c), qBlue(c));
            } else {
                const std::uint32_t pixel = Field(masks[0], qRed(c)) | Field(masks[1], qGreen(c)) |
                                            Field(masks[2], qBlue(c)) | Field(masks[3], qAlpha(c));
                line[x] = qRgba(Widened(masks[0], pixel, 0), Widened(masks[1], pixel, 0), Widened(masks[2], pixel, 0),
                                Widened(masks[3], pixel, 255));
            }
        }
    }
    return image;
}

std::uint32_t U32Of(const QByteArray& bytes, int pos)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | std::uint8_t(bytes[pos + i]);
    }
    return value;
}

QImage QtDecode(const QByteArray& bytes)
{
    return QtDecodeAs(bytes, "bmp");
}

std::optional<ScaledStill> Decode(const std::string& path, QSize cover, LoadResult& failure,
                                  Operation* operation = nullptr)
{
    return DecodeWith(DecodeBmpRows, path, cover, failure, operation);
}

constexpr int kWidth = 37;  // odd, so that 1- and 4-bit rows end inside a byte and all rows are padded
constexpr int kHeight = 23;

class BmpLayouts : public ::testing::TestWithParam<BmpLayout> {
protected:
    PictureFiles m_files;
};

TEST_P(BmpLayouts, DecodeWhatTheFileMeansShrunkByTheSameFactor)
{
    const BmpLayout& layout = GetParam();
    const QByteArray bytes = Bmp(layout, kWidth, kHeight);
    const QImage meant = Meant(layout, kWidth, kHeight);
    const QImage whole = layout.qtReadsIt ? QtDecode(bytes) : QImage();
    if (layout.qtReadsIt) {
        ASSERT_FALSE(whole.isNull()) << "Qt cannot read the written file";
        ASSERT_EQ(whole.size(), QSize(kWidth, kHeight));
        EXPECT_EQ(LargestDifference(whole, meant), 0) << "the writer and Qt disagree";
    }
    const std::string path = m_files.Write(bytes, "layout.bmp");
    // Masks of fewer than 8 bits are widened by repeating their bits,
    // which is the rounded scale to within 1.
    const int widening = layout.bits == 16 || layout.masks[0] == 0x3FF00000 ? 1 : 0;

    for (const int factor : {1, 3}) {
        LoadResult failure;
        const std::optional<ScaledStill> rows = Decode(path, CoverForFactor(meant.size(), factor), failure);
        ASSERT_TRUE(rows) << "left to Qt";
        ASSERT_FALSE(rows->image.isNull()) << failure.reason;
        EXPECT_EQ(rows->stored, QSize(kWidth, kHeight));
        EXPECT_EQ(rows->image.size(), QSize((kWidth + factor - 1) / factor, (kHeight + factor - 1) / factor));
        EXPECT_EQ(rows->image.hasAlphaChannel(), KeepsAlpha(layout));
        EXPECT_LE(LargestDifference(rows->image, BoxShrunk(meant, factor)), widening + (factor == 1 ? 0 : 1))
            << "factor " << factor;
        if (layout.qtReadsIt) {
            EXPECT_EQ(rows->image.hasAlphaChannel(), whole.hasAlphaChannel());
            EXPECT_LE(LargestDifference(rows->image, BoxShrunk(whole, factor)), factor == 1 ? 0 : 1)
                << "factor " << factor;
        }
    }
}

const BmpLayout kLayouts[] = {
    {"core_1bit", 12, 1},
    {"core_8bit", 12, 8},
    {"core_24bit", 12, 24},
    {"info_1bit", 40, 1},
    {"info_4bit_of_11_colours", 40, 4, kRgb, {}, false, 11},
    {"info_8bit", 40, 8},
    {"info_8bit_top_down", 40, 8, kRgb, {}, true},
    {"info_16bit_555", 40, 16, kRgb, {}, false, 0, 0, false},
    {"info_16bit_565_fields", 40, 16, kBitFields, {0xF800, 0x07E0, 0x001F, 0}, false, 0, 0, false},
    {"v3_16bit_4444_alpha", 56, 16, kBitFields, {0x0F00, 0x00F0, 0x000F, 0xF000}, false, 0, 0, false},
    {"info_24bit", 40, 24},
    {"info_24bit_top_down", 40, 24, kRgb, {}, true},
    {"info_32bit_fourth_byte_is_not_alpha", 40, 32, kRgb, {}, false, 0, 0x00},
    {"info_32bit_top_down_fourth_byte_is_not_alpha", 40, 32, kRgb, {}, true, 0, 0x5A},
    {"info_32bit_alpha_fields", 40, 32, kAlphaBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false, 0, 0, false},
    {"v2_32bit_10bit_fields", 52, 32, kBitFields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, false, 0, 0, false},
    {"v4_32bit_fields_alpha", 108, 32, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"v5_32bit_fields_rgba_order", 124, 32, kBitFields, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
    {"v5_32bit_no_fields_alpha_mask", 124, 32, kRgb, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {"v5_32bit_top_down_fields_alpha", 124, 32, kBitFields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true},
};

INSTANTIATE_TEST_SUITE_P(Bmp, BmpLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<BmpLayout>& info) { return info.param.name; });

// Files that claim more than they hold, or end early: they fail as
// undecodable before anything of their claimed size is allocated.
struct LyingBmp {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const LyingBmp& lying, std::ostream* os)
{
    *os << lying.name;
}

void Patch(QByteArray& bytes, int pos, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[pos + i] = char((value >> (8 * i)) & 0xFF);
    }
}

QByteArray Patched(const BmpLayout& layout, int pos, std::uint32_t value, int count = 4)
{
    QByteArray bytes = Bmp(layout, kWidth, kHeight);
    Patch(bytes, pos, value, count);
    return bytes;
}

const BmpLayout kRgb24 = {"info_24bit", 40, 24};
const BmpLayout kIndexed8 = {"info_8bit", 40, 8};

class LyingBmps : public ::testing::TestWithParam<LyingBmp> {
protected:
    PictureFiles m_files;
};

TEST_P(LyingBmps, FailWithoutAllocatingWhatTheyClaim)
{
    const std::string path = m_files.Write(GetParam().bytes(), "lying.bmp");
    ResetPeakMemory();
    const long before = ResidentKiB();
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(350, 300), failure);
    ASSERT_TRUE(rows) << "left to Qt";
    EXPECT_TRUE(rows->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Undecodable);
    EXPECT_LT(PeakResidentKiB() - before, 16 * 1024);

    CAnimatedPicture picture;
    EXPECT_EQ(picture.Load(path), 0) << "no grey filler for what the file lacks";
}

const LyingBmp kLyingBmps[] = {
    {"ends_in_the_rows", [] { return Bmp(kRgb24, kWidth, kHeight).chopped(40); }},
    {"ends_in_the_header", [] { return Bmp(kRgb24, kWidth, kHeight).left(30); }},
    {"ends_in_the_palette", [] { return Bmp(kIndexed8, kWidth, kHeight).left(14 + 40 + 100); }},
    {"pixels_past_the_end", [] { return Patched(kRgb24, 10, 1 << 20); }},
    {"pixels_inside_the_header", [] { return Patched(kRgb24, 10, 20); }},
    {"2G_by_2G",
     [] {
         QByteArray bytes = Patched(kRgb24, 18, 0x7FFFFFFF);
         Patch(bytes, 22, 0x7FFFFFFF, 4);
         return bytes;
     }},
    {"height_of_int_min", [] { return Patched(kRgb24, 22, 0x80000000u); }},
    {"row_bits_past_32_bits",
     [] {
         // 0x7FFFFFFF x 32 bits: a row of 8 GiB in one row of a small file.
         QByteArray bytes = Patched(kRgb24, 18, 0x7FFFFFFF);
         Patch(bytes, 22, 1, 4);
         Patch(bytes, 28, 32, 2);
         return bytes;
     }},
    {"no_width", [] { return Patched(kRgb24, 18, 0); }},
    {"no_height", [] { return Patched(kRgb24, 22, 0); }},
    {"two_planes", [] { return Patched(kRgb24, 26, 2, 2); }},
    {"palette_of_300_colours", [] { return Patched(kIndexed8, 46, 300); }},
    {"palette_over_the_rows", [] { return Patched(kIndexed8, 10, 14 + 40 + 16 * 4); }},
};

INSTANTIATE_TEST_SUITE_P(Bmp, LyingBmps, ::testing::ValuesIn(kLyingBmps),
                         [](const ::testing::TestParamInfo<LyingBmp>& info) { return info.param.name; });

// Run lengths, embedded JPEG or PNG data, other headers and odd masks are
// Qt's: the decoder leaves them without a failure.
struct OtherBmp {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const OtherBmp& other, std::ostream* os)
{
    *os << other.name;
}

// An 8-bit run-length BMP of 4 x 2 pixels: a run of palette colour 1, then
// colour 2, per row.
QByteArray Rle8()
{
    QByteArray bytes = Bmp(kIndexed8, 4, 2);
    const int offset = 14 + 40 + 256 * 4;
    bytes.truncate(offset);
    const char runs[] = {2, 1, 2, 2, 0, 0, 2, 1, 2, 2, 0, 0, 0, 1};
    bytes.append(runs, sizeof runs);
    Patch(bytes, 30, kRle8, 4);
    Patch(bytes, 34, sizeof runs, 4);
    Patch(bytes, 2, std::uint32_t(bytes.size()), 4);
    return bytes;
}

class OtherBmps : public ::testing::TestWithParam<OtherBmp> {
protected:
    PictureFiles m_files;
};

TEST_P(OtherBmps, AreLeftToQt)
{
    const std::string path = m_files.Write(GetParam().bytes(), "other.bmp");
    LoadResult failure;
    EXPECT_FALSE(Decode(path, QSize(350, 300), failure));
    EXPECT_TRUE(failure) << failure.reason;
}

const OtherBmp kOtherBmps[] = {
    {"rle8", Rle8},
    {"rle4",
     [] {
         return Patched({"info_4bit", 40, 4}, 30, kRle4);
     }},
    {"jpeg_inside", [] { return Patched(kRgb24, 30, kJpeg); }},
    {"png_inside", [] { return Patched(kRgb24, 30, kPng); }},
    {"os2_v2_header", [] { return Patched(kRgb24, 14, 64); }},
    {"24bit_fields", [] { return Patched(kRgb24, 30, kBitFields); }},
    {"mask_not_one_run",
     [] {
         return Bmp({"broken_mask", 40, 16, kBitFields, {0xF00F, 0x00F0, 0x0F00, 0}}, kWidth, kHeight);
     }},
};

INSTANTIATE_TEST_SUITE_P(Bmp, OtherBmps, ::testing::ValuesIn(kOtherBmps),
                         [](const ::testing::TestParamInfo<OtherBmp>& info) { return info.param.name; });

// Cut anywhere after its first byte, a file fails (or, cut inside its
// header, may be left to Qt); with any byte of its headers and palette made
// 0 or 0xFF it decodes or fails, never reads or writes outside what it
// holds (the sanitizer build sees to that).
TEST_P(BmpLayouts, FailCleanlyCutAnywhereOrWithAnyHeaderByteChanged)
{
    PictureFiles files;
    const QByteArray bytes = Bmp(GetParam(), kWidth, kHeight);
    const int headers = int(U32Of(bytes, 10));
    // Every byte through the headers and palette, then a step that lands
    // at every place in a row.
    for (qsizetype keep = 1; keep < bytes.size(); keep += keep < headers + 64 ? 1 : 37) {
        const std::string path = files.Write(bytes.left(keep), "cut.bmp");
        LoadResult failure;
        const std::optional<ScaledStill> rows = Decode(path, QSize(12, 7), failure);
        EXPECT_TRUE(!rows || rows->image.isNull()) << "cut to " << keep;
    }
    for (int pos = 0; pos < headers; ++pos) {
        for (const char value : {'\0', '\xFF'}) {
            QByteArray changed = bytes;
            changed[pos] = value;
            const std::string path = files.Write(changed, "changed.bmp");
            LoadResult failure;
            const std::optional<ScaledStill> rows = Decode(path, QSize(12, 7), failure);
            if (rows) {
                EXPECT_EQ(rows->image.isNull(), !failure) << "byte " << pos;
            }
        }
    }
}

TEST(BmpRows, RunLengthsStillLoadThroughQt)
{
    PictureFiles files;
    const std::string path = files.Write(Rle8(), "rle8.bmp");
    CAnimatedPicture picture;
    ASSERT_EQ(picture.Load(path), 1) << picture.LastLoad().reason;
    EXPECT_EQ(picture.GetSize().cx, 4);
    EXPECT_EQ(picture.GetSize().cy, 2);
    ASSERT_EQ(picture.DrawScaled(4, 2), 1);
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(0, 0), QColor(PaletteColour(1)), 0));
    EXPECT_TRUE(Near(picture.CanvasImage().pixel(3, 1), QColor(PaletteColour(2)), 0));
}

// Some writers leave the padding off the last row stored (the top one of a
// bottom-up file); one byte short of the padding is one byte too many.
TEST(BmpRows, TheLastRowMayLackItsPadding)
{
    PictureFiles files;
    const QByteArray bytes = Bmp(kRgb24, kWidth, kHeight);
    const std::string path = files.Write(bytes.chopped(1), "unpadded.bmp");
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(kWidth, kHeight), failure);
    ASSERT_TRUE(rows && !rows->image.isNull()) << failure.reason;
    EXPECT_EQ(LargestDifference(rows->image, Meant(kRgb24, kWidth, kHeight)), 0);

    const std::string cut = files.Write(bytes.chopped(2), "short.bmp");
    const std::optional<ScaledStill> truncated = Decode(cut, QSize(kWidth, kHeight), failure);
    ASSERT_TRUE(truncated);
    EXPECT_TRUE(truncated->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Undecodable);
}

TEST(BmpRows, EndWhenTheLoadIsCancelled)
{
    PictureFiles files;
    const std::string path = files.Write(Bmp(kRgb24, kWidth, kHeight), "cancelled.bmp");
    Operation cancelled;
    cancelled.Cancel();
    LoadResult failure;
    const std::optional<ScaledStill> rows = Decode(path, QSize(10, 10), failure, &cancelled);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->image.isNull());
    EXPECT_EQ(failure.failure, LoadFailure::Cancelled);
}

// Past the canvas limit: a 9000 x 8000 1-bit checkerboard of black and
// (200, 200, 200) loads into the preview size as their mean.
TEST(BmpRows, GoStraightIntoThePreviewSize)
{
    const int width = 9000;
    const int height = 8000;
    const std::uint32_t rowBytes = (width + 31) / 32 * 4;
    const std::uint32_t offset = 14 + 40 + 8;
    QByteArray bmp("BM");
    Put(bmp, offset + rowBytes * height, 4);
    Put(bmp, 0, 4);
    Put(bmp, offset, 4);
    for (const std::uint32_t value : {40u, std::uint32_t(width), std::uint32_t(height)}) {
        Put(bmp, value, 4);
    }
    Put(bmp, 1, 2);
    Put(bmp, 1, 2);
    for (int i = 0; i < 6; ++i) {
        Put(bmp, 0, 4);
    }
    Put(bmp, 0, 4);
    Put(bmp, 0xC8C8C8, 4);
    const QByteArray even(int(rowBytes), char(0xAA));
    const QByteArray odd(int(rowBytes), char(0x55));
    bmp.reserve(int(offset + rowBytes * height));
    for (int y = 0; y < height; ++y) {
        bmp.append(y % 2 == 0 ? even : odd);
    }
    PictureFiles files;
    const std::string path = files.Write(bmp, "rows.bmp");
    bmp.clear();

    ExpectLoadedIntoThePreviewSize(path, QColor(100, 100, 100));
}

}  // namespace
}  // namespace pixmetra::test
