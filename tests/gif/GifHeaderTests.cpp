/*
 * Checks how the scanner reads a GIF's signature, screen size and global colour table size, mostly
 * from a table of whole, shortened and misnamed headers. The builder makes the headers, and
 * HeaderWithTable cuts bytes off their end to reach the exact length limits. A header is accepted
 * only if its whole table is present, while IsGif needs no more than the six signature bytes.
 */
#include "picture/gif/GifScanner.h"
#include "tests/gif/GifBuilder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pixmetra::test {
namespace {

struct HeaderCase {
    const char* name;
    Bytes bytes;
    bool valid;
    // Looked at only when valid is true.
    GifHeader expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// A header of 13 + 3 * 2^(bits + 1) bytes, less the dropped ones.
Bytes HeaderWithTable(int bits, std::size_t dropped)
{
    return GifBuilder().Header(bits, 640, 480).DropLast(dropped).Data();
}

class ReadHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(ReadHeaderTest, AcceptsOnlyWholeHeadersOfBothVersions)
{
    const HeaderCase& c = GetParam();
    // No real header gives -5, so a failed call that wrote to the output would show.
    GifHeader header{-5, -5, -5};
    const bool ok = GifScanner::ReadHeader(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), header);
    ASSERT_EQ(ok, c.valid);
    const GifHeader expected = c.valid ? c.expected : GifHeader{-5, -5, -5};
    EXPECT_EQ(header.nScreenWidth, expected.nScreenWidth);
    EXPECT_EQ(header.nScreenHeight, expected.nScreenHeight);
    EXPECT_EQ(header.nColorTableSize, expected.nColorTableSize);
}

// The smallest table has 3 * 2 = 6 bytes and the largest 3 * 256 = 768. One byte less must fail:
// 18 bytes instead of 19, or 780 instead of 781. TableMissing keeps just the 13 bytes before the
// table, whose descriptor still announces 768 more. The screen sizes 0x1234 and 0xFEDC catch
// swapped bytes and a signed read.
INSTANTIATE_TEST_SUITE_P(
    Headers, ReadHeaderTest,
    testing::Values(HeaderCase{"NoTable89a", GifBuilder().Header(kNoTable, 400, 300).Data(), true, {400, 300, 0}},
                    HeaderCase{"NoTable87a", GifBuilder().Header(kNoTable, 1, 2, "GIF87a").Data(), true, {1, 2, 0}},
                    HeaderCase{"LittleEndianScreen",
                               GifBuilder().Header(kNoTable, 0x1234, 0xFEDC).Data(),
                               true,
                               {0x1234, 0xFEDC, 0}},
                    HeaderCase{"SmallestTable", HeaderWithTable(0, 0), true, {640, 480, 6}},
                    HeaderCase{"SmallestTableOneShort", HeaderWithTable(0, 1), false, {}},
                    HeaderCase{"LargestTable", HeaderWithTable(7, 0), true, {640, 480, 768}},
                    HeaderCase{"LargestTableOneShort", HeaderWithTable(7, 1), false, {}},
                    HeaderCase{"TableMissing", HeaderWithTable(7, 768), false, {}},
                    HeaderCase{"TwelveBytes", GifBuilder().Header().DropLast(1).Data(), false, {}},
                    HeaderCase{"SignatureOnly", Bytes{'G', 'I', 'F', '8', '9', 'a'}, false, {}},
                    HeaderCase{"Version88a", GifBuilder().Header(kNoTable, 1, 1, "GIF88a").Data(), false, {}},
                    HeaderCase{"LowerCase", GifBuilder().Header(kNoTable, 1, 1, "gif89a").Data(), false, {}},
                    HeaderCase{"Empty", Bytes{}, false, {}}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(IsGifTest, LooksOnlyAtTheSignature)
{
    const Bytes sig87 = {'G', 'I', 'F', '8', '7', 'a'};
    const Bytes sig89 = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_TRUE(GifScanner::IsGif(sig87.data(), 6));
    EXPECT_TRUE(GifScanner::IsGif(sig89.data(), 6));
    // The bytes are a good signature, but the stated length is one short, and the length decides.
    EXPECT_FALSE(GifScanner::IsGif(sig89.data(), 5));
    EXPECT_FALSE(GifScanner::IsGif(nullptr, 6));
}

TEST(ReadHeaderTest, NullDataFails)
{
    // The length of 100 would be enough for a header, so only the null pointer can cause the
    // failure.
    GifHeader header;
    EXPECT_FALSE(GifScanner::ReadHeader(nullptr, 100, header));
}

}  // namespace
}  // namespace pixmetra::test
