// The DC reader of progressive JPEGs: the 1/8 picture it makes is the one
// libjpeg makes from the same scans, for every way of sending the DC, and
// the files it must not take are refused for their reason before they cost
// memory.
#include "picture/jpegdc/JpegDcRows.h"
#include "picture/jpegdc/JpegDcScan.h"
#include "tests/jpegdc/DcFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace pixmetra::test {
namespace {

JpegFetch FetchFrom(const Bytes& bytes)
{
    return [&bytes](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
        if (pos >= bytes.size()) {
            return 0;
        }
        const std::size_t n = std::min<std::size_t>(count, std::size_t(bytes.size() - pos));
        std::memcpy(out, bytes.data() + pos, n);
        return static_cast<long long>(n);
    };
}

constexpr std::int64_t kPlenty = std::int64_t{1} << 30;

JpegDcFailure Read(const Bytes& jpeg, JpegDcPicture& picture, std::int64_t memory = kPlenty,
                   const std::function<bool()>& keepGoing = {})
{
    return ReadJpegDc(jpeg.size(), FetchFrom(jpeg), memory, keepGoing, picture);
}

Bytes Rows(JpegDcPicture& picture, Sampling sampling)
{
    const JpegDcColour colour = sampling == Sampling::Grey  ? JpegDcColour::Grey
                                : sampling == Sampling::Rgb ? JpegDcColour::Rgb
                                                            : JpegDcColour::YCbCr;
    EXPECT_TRUE(JpegDcRows::Fits(picture, colour));
    JpegDcRows rows(picture, colour, JpegDcOrder::Rgbx);
    Bytes pixels(std::size_t(rows.Width()) * std::size_t(rows.Height()) * 4);
    for (int y = 0; y < rows.Height(); ++y) {
        rows.Row(y, &pixels[std::size_t(y) * std::size_t(rows.Width()) * 4]);
    }
    return pixels;
}

int LargestDifference(const Bytes& a, const Bytes& b)
{
    int largest = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

struct SameAsLibjpeg {
    const char* name;
    DcFile file;
};

const SameAsLibjpeg kFiles[] = {
    {"interleaved_420", DcFile::Of(Sampling::Ycc420)},
    {"interleaved_444", DcFile::Of(Sampling::Ycc444)},
    {"interleaved_422", DcFile::Of(Sampling::Ycc422)},
    {"grey", DcFile::Of(Sampling::Grey)},
    {"rgb", DcFile::Of(Sampling::Rgb)},
    {"point_transform_1", DcFile::Of(Sampling::Ycc420).Shift(1)},
    {"point_transform_3_low_quality", DcFile::Of(Sampling::Ycc420).Shift(3).Quality(20)},
    {"a_scan_per_component_420", DcFile::Of(Sampling::Ycc420).Script(DcScript::PerComponent)},
    {"a_scan_per_component_444_shift_2", DcFile::Of(Sampling::Ycc444).Script(DcScript::PerComponent).Shift(2)},
    {"grey_shift_1", DcFile::Of(Sampling::Grey).Script(DcScript::PerComponent).Shift(1)},
    {"luma_refined_before_chroma", DcFile::Of(Sampling::Ycc420).Script(DcScript::RefinedFirst)},
    {"restarts_every_mcu", DcFile::Of(Sampling::Ycc420).Restarts(1)},
    {"restarts_every_7_mcus_per_component", DcFile::Of(Sampling::Ycc422).Script(DcScript::PerComponent).Restarts(7)},
    {"restarts_grey", DcFile::Of(Sampling::Grey).Restarts(5)},
    {"one_block", DcFile::Of(Sampling::Ycc420).Size(5, 3)},
    {"wide_and_thin", DcFile::Of(Sampling::Ycc420).Size(1201, 9)},
    {"whole_mcus", DcFile::Of(Sampling::Ycc420).Size(256, 128)},
};

void PrintTo(const SameAsLibjpeg& row, std::ostream* out)
{
    *out << row.name;
}

class DcReader : public ::testing::TestWithParam<SameAsLibjpeg> {};

TEST_P(DcReader, MakesLibjpegsEighthFromTheSameScans)
{
    const DcFile& file = GetParam().file;
    const Bytes jpeg = WriteDcFile(file);
    ASSERT_FALSE(jpeg.empty());
    const Eighth reference = LibjpegEighth(jpeg);
    ASSERT_FALSE(reference.pixels.empty());
    JpegDcPicture picture;
    ASSERT_EQ(Read(jpeg, picture), JpegDcFailure::None);
    EXPECT_EQ(picture.width, file.width);
    EXPECT_EQ(picture.height, file.height);
    EXPECT_EQ(picture.scans, reference.scans);
    const Bytes pixels = Rows(picture, file.sampling);
    EXPECT_EQ(LargestDifference(pixels, reference.pixels), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DcReader, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows' byte order and the fourth byte, which the rest of the program
// takes as it comes from libjpeg.
TEST(DcRows, PutRedAndBlueWhereAskedAndTheFourthByteFull)
{
    const Bytes jpeg = WriteDcFile(DcFile::Of(Sampling::Ycc444).Size(64, 16));
    JpegDcPicture picture;
    ASSERT_EQ(Read(jpeg, picture), JpegDcFailure::None);
    JpegDcRows rgb(picture, JpegDcColour::YCbCr, JpegDcOrder::Rgbx);
    JpegDcRows bgr(picture, JpegDcColour::YCbCr, JpegDcOrder::Bgrx);
    Bytes a(std::size_t(rgb.Width()) * 4);
    Bytes b(a.size());
    rgb.Row(1, a.data());
    bgr.Row(1, b.data());
    for (std::size_t x = 0; x < a.size(); x += 4) {
        EXPECT_EQ(a[x], b[x + 2]);
        EXPECT_EQ(a[x + 1], b[x + 1]);
        EXPECT_EQ(a[x + 2], b[x]);
        EXPECT_EQ(a[x + 3], 255);
        EXPECT_EQ(b[x + 3], 255);
    }
}

// Byte surgery on a good file, each showing one fault.
Bytes CutInFirstScan(Bytes jpeg)
{
    jpeg.resize(FirstScanData(jpeg) + 40);
    return jpeg;
}

Bytes CutThenEndMarker(Bytes jpeg)
{
    jpeg = CutInFirstScan(jpeg);
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}

// Sixteen one bits at the start of the data: no code of any table that
// libjpeg writes, which never gives the all-ones code.
Bytes BadCode(Bytes jpeg)
{
    const std::size_t at = FirstScanData(jpeg);
    const Bytes ones = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    std::copy(ones.begin(), ones.end(), jpeg.begin() + std::ptrdiff_t(at));
    return jpeg;
}

// The first DC table given two codes of one bit, the second of them all
// ones, its count of values kept.
Bytes BadTable(Bytes jpeg)
{
    const std::size_t dht = FindMarker(jpeg, 0xC4);
    std::uint8_t* counts = &jpeg[dht + 5];
    int moved = 2 - counts[0];
    counts[0] = 2;
    for (int l = 15; l > 0 && moved > 0; --l) {
        const int take = std::min<int>(moved, counts[l]);
        counts[l] = std::uint8_t(counts[l] - take);
        moved -= take;
    }
    return jpeg;
}

// The first scan names DC table 3, which no segment defines.
Bytes MissingTable(Bytes jpeg)
{
    const std::size_t sos = FindMarker(jpeg, 0xDA);
    jpeg[sos + 6] = 0x30;
    return jpeg;
}

Bytes Size(Bytes jpeg, int width, int height)
{
    const std::size_t sof = FindMarker(jpeg, 0xC2);
    jpeg[sof + 5] = std::uint8_t(height >> 8);
    jpeg[sof + 6] = std::uint8_t(height);
    jpeg[sof + 7] = std::uint8_t(width >> 8);
    jpeg[sof + 8] = std::uint8_t(width);
    return jpeg;
}

Bytes TwelveBits(Bytes jpeg)
{
    jpeg[FindMarker(jpeg, 0xC2) + 4] = 12;
    return jpeg;
}

// The second restart marker numbered as the sixth.
Bytes WrongRestart(Bytes jpeg)
{
    for (std::size_t i = FirstScanData(jpeg); i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xD1) {
            jpeg[i + 1] = 0xD5;
            break;
        }
    }
    return jpeg;
}

Bytes NoEndOfScans(Bytes jpeg)
{
    // Ends right after the luma scan of a file with a scan per component.
    const std::size_t second = FindMarker(jpeg, 0xDA);
    for (std::size_t i = FirstScanData(jpeg); i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7) && i > second) {
            jpeg.resize(i);
            break;
        }
    }
    return jpeg;
}

struct Refused {
    const char* name;
    DcFile file;
    Bytes (*damage)(Bytes);
    JpegDcFailure failure;
};

const DcFile kColour = DcFile::Of(Sampling::Ycc420).Size(320, 240);
const DcFile kRestarts = DcFile::Of(Sampling::Ycc420).Size(320, 240).Restarts(4);
const DcFile kPerComponent = DcFile::Of(Sampling::Ycc420).Script(DcScript::PerComponent).Size(320, 240);

const Refused kRefused[] = {
    {"cut_in_the_first_scan", kColour, CutInFirstScan, JpegDcFailure::DataEnds},
    {"cut_then_an_end_marker", kColour, CutThenEndMarker, JpegDcFailure::DataEnds},
    {"cut_between_dc_scans", kPerComponent, NoEndOfScans, JpegDcFailure::DataEnds},
    {"bad_huffman_code", kColour, BadCode, JpegDcFailure::Corrupt},
    {"bad_huffman_table", kColour, BadTable, JpegDcFailure::Corrupt},
    {"missing_huffman_table", kColour, MissingTable, JpegDcFailure::Unsupported},
    {"wrong_restart_marker", kRestarts, WrongRestart, JpegDcFailure::Corrupt},
    {"twelve_bits", kColour, TwelveBits, JpegDcFailure::Unsupported},
    {"huge", kColour, [](Bytes jpeg) { return Size(jpeg, 65500, 65500); }, JpegDcFailure::TooLarge},
};

void PrintTo(const Refused& row, std::ostream* out)
{
    *out << row.name;
}

class DcRefusal : public ::testing::TestWithParam<Refused> {};

TEST_P(DcRefusal, SaysWhy)
{
    const Bytes jpeg = GetParam().damage(WriteDcFile(GetParam().file));
    JpegDcPicture picture;
    EXPECT_EQ(Read(jpeg, picture, std::int64_t{64} << 20), GetParam().failure);
    EXPECT_TRUE(picture.components.empty()) << "a refused read keeps nothing";
}

INSTANTIATE_TEST_SUITE_P(Files, DcRefusal, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DcRefusal, BaselineIsLeftToTheDecoder)
{
    // A baseline file's frame marker written where the progressive one was.
    Bytes jpeg = WriteDcFile(kColour);
    jpeg[FindMarker(jpeg, 0xC2) + 1] = 0xC0;
    JpegDcPicture picture;
    EXPECT_EQ(Read(jpeg, picture), JpegDcFailure::Unsupported);
}

// Every read is bounded: a file that claims more than the data holds ends
// there, whatever it claims.
TEST(DcRefusal, ClaimedSizesBeyondTheDataEndWithTheData)
{
    const Bytes jpeg = Size(WriteDcFile(kColour), 4000, 3000);
    JpegDcPicture picture;
    EXPECT_EQ(Read(jpeg, picture), JpegDcFailure::DataEnds);
}

// The file is read a chunk at a time up to the scan after the DC, no further.
TEST(DcReader, ReadsTheFileOnlyUpToItsDcScans)
{
    const Bytes jpeg = WriteDcFile(DcFile::Of(Sampling::Ycc420).Size(2048, 1536));
    std::size_t second = FirstScanData(jpeg);
    while (!(jpeg[second] == 0xFF && jpeg[second + 1] == 0xDA)) {
        ++second;
    }
    ASSERT_GT(jpeg.size(), second + 2 * 64 * 1024) << "the fixture must be larger than what the reader needs";
    const JpegFetch whole = FetchFrom(jpeg);
    std::uint64_t furthest = 0;
    const JpegFetch counted = [&](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
        const long long got = whole(pos, out, count);
        furthest = std::max<std::uint64_t>(furthest, pos + std::uint64_t(std::max(0LL, got)));
        return got;
    };
    JpegDcPicture picture;
    ASSERT_EQ(ReadJpegDc(jpeg.size(), counted, kPlenty, {}, picture), JpegDcFailure::None);
    EXPECT_LE(furthest, second + 64 * 1024);
}

TEST(DcReader, StopsWhenTold)
{
    const Bytes jpeg = WriteDcFile(DcFile::Of(Sampling::Ycc420).Size(1024, 768));
    int asked = 0;
    JpegDcPicture picture;
    EXPECT_EQ(Read(jpeg, picture, kPlenty, [&asked] { return ++asked < 5; }), JpegDcFailure::Cancelled);
    EXPECT_EQ(asked, 5);
}

// The scans after the DC are never read: a file damaged past them reads the same.
TEST(DcReader, ReadsNoScanAfterTheDc)
{
    const DcFile file = DcFile::Of(Sampling::Ycc420).Size(320, 240);
    Bytes jpeg = WriteDcFile(file);
    JpegDcPicture whole;
    ASSERT_EQ(Read(jpeg, whole), JpegDcFailure::None);
    const Bytes expected = Rows(whole, file.sampling);
    std::size_t second = FirstScanData(jpeg);
    while (!(jpeg[second] == 0xFF && jpeg[second + 1] == 0xDA)) {
        ++second;
    }
    std::fill(jpeg.begin() + std::ptrdiff_t(second) + 2, jpeg.end(), std::uint8_t{0xFF});
    JpegDcPicture damaged;
    ASSERT_EQ(Read(jpeg, damaged), JpegDcFailure::None);
    EXPECT_EQ(damaged.scans, 1);
    EXPECT_EQ(Rows(damaged, file.sampling), expected);
}

}  // namespace
}  // namespace pixmetra::test
