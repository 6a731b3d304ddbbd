// The marker walk that counts a JPEG's scans without decoding them: scan
// headers in order, entropy-coded data skipped however its bytes fall on
// the chunks read, and where the walk ends.
#include "picture/header/JpegScanWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pixmetra {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

Bytes Segment(std::uint8_t marker, std::size_t payload)
{
    Bytes s = {0xFF, marker, std::uint8_t((payload + 2) >> 8), std::uint8_t(payload + 2)};
    s.resize(s.size() + payload, 0x11);
    return s;
}

Bytes ScanHeader(const Bytes& ids, std::uint8_t ss, std::uint8_t se)
{
    Bytes s = {0xFF, 0xDA, 0, std::uint8_t(6 + 2 * ids.size()), std::uint8_t(ids.size())};
    for (std::uint8_t id : ids) {
        s.push_back(id);
        s.push_back(0x00);
    }
    s.push_back(ss);
    s.push_back(se);
    s.push_back(0x00);
    return s;
}

// Entropy-coded data of n bytes, with stuffed 0xFF 0x00 and restart markers
// in it, as real scans have them.
Bytes ScanData(std::size_t n)
{
    Bytes d;
    for (std::size_t i = 0; d.size() < n; ++i) {
        if (i % 97 == 5) {
            d.push_back(0xFF);
            d.push_back(0x00);
        } else if (i % 1013 == 7) {
            d.push_back(0xFF);
            d.push_back(std::uint8_t(0xD0 + i % 8));
        } else {
            d.push_back(std::uint8_t(i * 37));
            if (d.back() == 0xFF)
                d.back() = 0x7F;
        }
    }
    return d;
}

// SOI, an APP0, a frame header, two scans and EOI; dataBytes of scan data each.
Bytes Progressive(std::size_t dataBytes)
{
    Bytes f = {0xFF, 0xD8};
    Append(f, Segment(0xE0, 14));
    Append(f, Segment(0xC2, 15));
    Append(f, ScanHeader({1, 2, 3}, 0, 0));
    Append(f, ScanData(dataBytes));
    Append(f, Segment(0xC4, 30));  // a table between the scans
    Append(f, ScanHeader({1}, 1, 63));
    Append(f, ScanData(dataBytes));
    Append(f, {0xFF, 0xFF, 0xD9});  // with a fill byte before the marker
    return f;
}

struct Walked {
    JpegWalk walk;
    std::vector<JpegScanHeader> scans;
};

Walked Walk(const Bytes& file, int stopAfter = -1, bool failReads = false)
{
    Walked w;
    const JpegFetch fetch = [&](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
        if (failReads && pos > 0)
            return -1;
        const std::size_t n = std::min<std::size_t>(count, file.size() - pos);
        std::memcpy(out, file.data() + pos, n);
        return static_cast<long long>(n);
    };
    w.walk = WalkJpegScans(file.size(), fetch, [&](const JpegScanHeader& scan) {
        w.scans.push_back(scan);
        return stopAfter < 0 || int(w.scans.size()) < stopAfter;
    });
    return w;
}

class ScanWalk : public ::testing::TestWithParam<std::size_t> {};

// Small scans fit one chunk; large ones cross many, with stuffed bytes and
// markers split across chunk ends somewhere among them.
TEST_P(ScanWalk, FindsEveryScanHeaderAndTheEnd)
{
    const Walked w = Walk(Progressive(GetParam()));
    EXPECT_EQ(w.walk.end, JpegWalkEnd::EndMarker);
    ASSERT_EQ(w.walk.scans, 2);
    ASSERT_EQ(w.scans.size(), 2u);
    EXPECT_EQ(w.scans[0].components, 3);
    EXPECT_EQ(w.scans[0].ids[2], 3);
    EXPECT_EQ(w.scans[0].spectralEnd, 0);
    EXPECT_EQ(w.scans[1].components, 1);
    EXPECT_EQ(w.scans[1].ids[0], 1);
    EXPECT_EQ(w.scans[1].spectralStart, 1);
    EXPECT_EQ(w.scans[1].spectralEnd, 63);
}

INSTANTIATE_TEST_SUITE_P(DataSizes, ScanWalk, ::testing::Values(10, 65535, 65536, 300001));

TEST(ScanWalkEnds, AtEveryCutInsideTheDataTheFileEndsEarly)
{
    const Bytes whole = Progressive(2000);
    for (std::size_t keep : {std::size_t(40), whole.size() / 2, whole.size() - 1}) {
        const Walked w = Walk(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep)));
        EXPECT_EQ(w.walk.end, JpegWalkEnd::DataEnds) << "kept " << keep;
    }
}

TEST(ScanWalkEnds, WhereTheCallerStopsIt)
{
    const Walked w = Walk(Progressive(100), 1);
    EXPECT_EQ(w.walk.end, JpegWalkEnd::Stopped);
    EXPECT_EQ(w.walk.scans, 1);
}

TEST(ScanWalkEnds, OnAFailedRead)
{
    EXPECT_EQ(Walk(Progressive(200000), -1, true).walk.end, JpegWalkEnd::ReadFailed);
}

TEST(ScanWalkEnds, WhenCancelledBetweenChunks)
{
    const Bytes file = Progressive(300000);
    int chunks = 0;
    const JpegWalk walk = WalkJpegScans(
        file.size(),
        [&](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
            const std::size_t n = std::min<std::size_t>(count, file.size() - pos);
            std::memcpy(out, file.data() + pos, n);
            return static_cast<long long>(n);
        },
        [](const JpegScanHeader&) { return true; }, [&chunks] { return ++chunks < 3; });
    EXPECT_EQ(walk.end, JpegWalkEnd::Stopped);
}

TEST(ScanWalkEnds, OnWhatCannotBeAJpeg)
{
    Bytes notJpeg = Progressive(10);
    notJpeg[1] = 0xD9;
    EXPECT_EQ(Walk(notJpeg).walk.end, JpegWalkEnd::Malformed);

    Bytes fiveComponents = {0xFF, 0xD8};
    Append(fiveComponents, ScanHeader({1, 2, 3, 4, 5}, 0, 0));
    EXPECT_EQ(Walk(fiveComponents).walk.end, JpegWalkEnd::Malformed);

    Bytes shortSegment = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01};
    EXPECT_EQ(Walk(shortSegment).walk.end, JpegWalkEnd::Malformed);
}

// Bytes between segments are passed over, as decoders do.
TEST(ScanWalkEnds, StrayBytesBetweenSegmentsAreSkipped)
{
    Bytes f = {0xFF, 0xD8, 0x00, 0x42};
    Append(f, ScanHeader({1}, 0, 0));
    Append(f, ScanData(50));
    Append(f, {0xFF, 0xD9});
    const Walked w = Walk(f);
    EXPECT_EQ(w.walk.end, JpegWalkEnd::EndMarker);
    EXPECT_EQ(w.walk.scans, 1);
}

}  // namespace
}  // namespace pixmetra
