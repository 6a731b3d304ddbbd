/*
 * Checks how the scanner names, measures and steps over the blocks of a GIF, and where it starts.
 * Most tests run over tables of named cases whose bytes are written out by hand or made by
 * GifBuilder; block cases are placed behind a header first, while chain cases hand their bytes to
 * the scanner directly. Broken and cut-off data sit in the same tables as whole blocks, with the
 * result expected for each. The lengths are written as sums that follow the parts of a block, so a
 * wrong result points to the part that was miscounted.
 */
#include "picture/gif/GifScanner.h"
#include "tests/gif/GifBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace pixmetra::test {
namespace {

// Six bytes of signature and seven of screen descriptor; without a colour table the first block
// follows at once.
constexpr std::uint32_t kFirstBlock = 13;

// Holds a header without colour table followed by the given blocks; the scan
// stands on the first of them.
class ScannedBytes {
public:
    // The bytes live in the same object as the scanner, so the pointer handed to SetData stays
    // valid for as long as the scanner is used.
    explicit ScannedBytes(const Bytes& blocks) : m_bytes(GifBuilder().Header().Raw(blocks).Data())
    {
        m_scanner.SetData(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()), 0);
    }
    GifScanner& scanner() { return m_scanner; }
    std::uint32_t length() const { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    Bytes m_bytes;
    GifScanner m_scanner;
};

// ---- block kinds

struct KindCase {
    const char* name;
    Bytes blocks;
    GifBlockKind kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(BlockKindTest, IntroducerAndLabelDecide)
{
    ScannedBytes data(GetParam().blocks);
    EXPECT_EQ(data.scanner().CurrentBlockKind(), GetParam().kind);
}

// An extension needs both its introducer 0x21 and a known label. A label that is missing because
// the data ends, or one standing where an introducer belongs, gives Unrecognised, as does the end
// of the data.
INSTANTIATE_TEST_SUITE_P(Kinds, BlockKindTest,
                         testing::Values(KindCase{"Application", {0x21, 0xFF}, GifBlockKind::ApplicationExtension},
                                         KindCase{"Comment", {0x21, 0xFE}, GifBlockKind::CommentExtension},
                                         KindCase{
                                             "GraphicControl", {0x21, 0xF9}, GifBlockKind::GraphicControlExtension},
                                         KindCase{"PlainText", {0x21, 0x01}, GifBlockKind::PlainTextExtension},
                                         KindCase{"Image", {0x2C}, GifBlockKind::ImageDescriptor},
                                         KindCase{"Trailer", {0x3B}, GifBlockKind::Trailer},
                                         KindCase{"LabelTwo", {0x21, 0x02}, GifBlockKind::Unrecognised},
                                         KindCase{"LabelZero", {0x21, 0x00}, GifBlockKind::Unrecognised},
                                         KindCase{"LabelMissing", {0x21}, GifBlockKind::Unrecognised},
                                         KindCase{"ZeroByte", {0x00}, GifBlockKind::Unrecognised},
                                         KindCase{"LabelAsIntroducer", {0xF9}, GifBlockKind::Unrecognised},
                                         KindCase{"EndOfData", {}, GifBlockKind::Unrecognised}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// ---- sub-block chains

struct ChainCase {
    const char* name;
    Bytes bytes;
    // Counted from the start of the data, not from the first block.
    std::uint32_t offset;
    // Size bytes, data bytes and the terminator together; 0 stands for a chain that does not end
    // within the data.
    std::int32_t length;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChainLengthTest : public testing::TestWithParam<ChainCase> {};

// These bytes have no header in front. That does not matter, since the chain is measured from the
// offset passed in and not from the scan position.
TEST_P(ChainLengthTest, SumsSubBlocksAndTheTerminator)
{
    const ChainCase& c = GetParam();
    GifScanner scanner;
    scanner.SetData(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), 0);
    EXPECT_EQ(scanner.SubBlockChainLength(c.offset), c.length);
}

// 255 is the largest size one byte can hold. Two full sub-blocks take 256 bytes each with their
// size bytes, the last one takes 2 and the terminator 1, which makes 515.
Bytes LongChain()
{
    return GifBuilder().Chain({255, 255, 1}).Data();
}

// In ZeroDataIsNotATerminator the size 2 at offset 0 covers the two zeros after it, the next size
// byte is at 3 with one data byte, and the zero at 5 ends the chain: six bytes. The far offset
// 0xFFFFFFFF is one where 32-bit arithmetic would wrap round to the start of the data.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainLengthTest,
    testing::Values(ChainCase{"Empty", {0x00}, 0, 1}, ChainCase{"OneSubBlock", {0x01, 0x00, 0x00}, 0, 3},
                    ChainCase{"ZeroDataIsNotATerminator", {0x02, 0x00, 0x00, 0x01, 0x00, 0x00}, 0, 6},
                    ChainCase{"FromAnOffset", {0x3B, 0x3B, 0x01, 0x07, 0x00}, 2, 3},
                    ChainCase{"FullSubBlocks", LongChain(), 0, 256 + 256 + 2 + 1},
                    ChainCase{"EndsExactlyAtDataEnd", {0x02, 0x05, 0x06, 0x00}, 0, 4},
                    ChainCase{"TerminatorMissing", {0x02, 0x05, 0x06}, 0, 0},
                    ChainCase{"SubBlockRunsPastEnd", {0x05, 0x00, 0x00}, 0, 0}, ChainCase{"OffsetAtEnd", {0x00}, 1, 0},
                    ChainCase{"OffsetFarBeyondEnd", {0x00}, 0xFFFFFFFFu, 0}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(ChainLengthTest, WithoutDataIsZero)
{
    GifScanner scanner;
    EXPECT_EQ(scanner.SubBlockChainLength(0), 0);
}

// ---- block lengths and skipping

struct BlockCase {
    const char* name;
    Bytes blocks;
    // 0 for a block whose end cannot be found, -1 where no known block stands.
    std::int32_t length;
    // Kept apart from length, since a block of fixed size reports its full length even when the
    // data ends before it: GraphicControlCutShort has length 8 and is not skipped.
    bool skips;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockLengthTest : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockLengthTest, LengthFromTheBlockGrammar)
{
    ScannedBytes data(GetParam().blocks);
    EXPECT_EQ(data.scanner().CurrentBlockLength(), GetParam().length);
}

// A refused skip must leave the scan on the first block, at 13; a successful one lands exactly one
// block length further and never beyond the data.
TEST_P(BlockLengthTest, SkipsOnlyWholeBlocksAndKeepsThePositionOtherwise)
{
    ScannedBytes data(GetParam().blocks);
    const bool skipped = data.scanner().SkipBlock();
    EXPECT_EQ(skipped, GetParam().skips);
    const std::int32_t expected =
        skipped ? static_cast<std::int32_t>(kFirstBlock) + GetParam().length : static_cast<std::int32_t>(kFirstBlock);
    EXPECT_EQ(data.scanner().ScanPos(), expected);
    EXPECT_LE(static_cast<std::uint32_t>(data.scanner().ScanPos()), data.length());
}

// Returns a copy, because the builder in the table below is a temporary that is gone once its case
// has been made.
Bytes Blocks(const GifBuilder& gif)
{
    return gif.Data();
}

// Application is 14 fixed bytes (introducer, label, size, eleven of identifier) plus its chain;
// plain text has 15 in the same way. An image has ten bytes of descriptor, its colour table if
// any, and one byte of code size before the chain. The one-pixel chain takes 4, so an image with a
// 768-byte table measures 11 + 768 + 4 = 783. A graphic control counts 8 whatever its size byte
// says, hence the case with nine.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockLengthTest,
    testing::Values(BlockCase{"Trailer", Blocks(GifBuilder().Trailer()), 1, true},
                    BlockCase{"GraphicControl", Blocks(GifBuilder().GraphicControl().Trailer()), 8, true},
                    BlockCase{"GraphicControlSizeByteNine",
                              Blocks(GifBuilder().GraphicControl(0, 0, 9).Raw({0x00, 0x00})), 8, true},
                    BlockCase{"GraphicControlCutShort", Blocks(GifBuilder().GraphicControl().DropLast(1)), 8, false},
                    BlockCase{"Comment", Blocks(GifBuilder().Comment("abc")), 2 + 5, true},
                    BlockCase{"EmptyComment", {0x21, 0xFE, 0x00}, 3, true},
                    BlockCase{"CommentUnclosed", {0x21, 0xFE, 0x01, 'x'}, 0, false},
                    BlockCase{"Application", Blocks(GifBuilder().Loop()), 14 + 5, true},
                    BlockCase{"ApplicationTwoSubBlocks", Blocks(GifBuilder().Application("XMP DataXMP", {7, 9})),
                              14 + 8 + 10 + 1, true},
                    BlockCase{"ApplicationCutInItsFixedPart", {0x21, 0xFF, 0x0B, 'N', 'E'}, 0, false},
                    BlockCase{"PlainText", Blocks(GifBuilder().PlainText(TextGrid{}, "Hi")), 15 + 4, true},
                    BlockCase{"Image", Blocks(GifBuilder().Image()), 11 + 4, true},
                    BlockCase{"ImageLocalTableOf6", Blocks(GifBuilder().Image(ImageBlock{0, 0, 1, 1, 0, {}, true})),
                              11 + 6 + 4, true},
                    BlockCase{"ImageLocalTableOf768", Blocks(GifBuilder().Image(ImageBlock{0, 0, 1, 1, 7, {}, true})),
                              11 + 768 + 4, true},
                    BlockCase{"ImageEmptyChain",
                              Blocks(GifBuilder().Image(ImageBlock{0, 0, 1, 1, kNoTable, {}, false}).Raw({0x00})), 12,
                              true},
                    BlockCase{"ImagePackedByteMissing", {0x2C, 0, 0, 0, 0, 1, 0, 1, 0}, 0, false},
                    BlockCase{"ImageLocalTableCutShort",
                              Blocks(GifBuilder().Image(ImageBlock{0, 0, 1, 1, 7, {}, true}).DropLast(100)), 0, false},
                    BlockCase{"ImageUnclosed", Blocks(GifBuilder().Image().DropLast(1)), 0, false},
                    BlockCase{"Unrecognised", {0x21, 0x02, 0x00}, -1, false}, BlockCase{"EndOfData", {}, -1, false}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The end of the data is a valid place for the scan to stand: the last block may reach it, and
// from there nothing is recognised and a further skip changes nothing.
TEST(SkipBlockTest, BlockEndingExactlyAtDataEndLeavesPositionAtTheEnd)
{
    ScannedBytes data(GifBuilder().Image().Data());
    ASSERT_TRUE(data.scanner().SkipBlock());
    EXPECT_EQ(static_cast<std::uint32_t>(data.scanner().ScanPos()), data.length());
    EXPECT_EQ(data.scanner().CurrentBlockKind(), GifBlockKind::Unrecognised);
    EXPECT_FALSE(data.scanner().SkipBlock());
    EXPECT_EQ(static_cast<std::uint32_t>(data.scanner().ScanPos()), data.length());
}

// A scanner that was never given data answers every question as if at the end of an empty file,
// with its position at 0.
TEST(SkipBlockTest, WithoutDataNothingMoves)
{
    GifScanner scanner;
    EXPECT_FALSE(scanner.SkipBlock());
    EXPECT_FALSE(scanner.SkipFrame());
    EXPECT_EQ(scanner.CountFrames(), 0);
    EXPECT_EQ(scanner.CurrentBlockKind(), GifBlockKind::Unrecognised);
    EXPECT_EQ(scanner.CurrentBlockLength(), -1);
    EXPECT_EQ(scanner.ScanPos(), 0);
}

// ---- where the scan starts

struct StartCase {
    const char* name;
    int tableBits;
    // 13 plus three bytes for each of the 2 << tableBits colours: bits 0 give 13 + 6 = 19, bits 7
    // give 13 + 768 = 781.
    std::int32_t firstBlock;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResetScanTest : public testing::TestWithParam<StartCase> {};

TEST_P(ResetScanTest, FirstBlockFollowsTheGlobalColourTable)
{
    const Bytes bytes = GifBuilder().Header(GetParam().tableBits).Image().Trailer().Data();
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(bytes.data(), static_cast<std::uint32_t>(bytes.size()), header));
    GifScanner scanner;
    scanner.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), header.nColorTableSize);
    // Moves the scan off the first block, so that ResetScan has a way to go back and the position
    // below is not just the one SetData left.
    scanner.SkipBlock();
    scanner.ResetScan();
    EXPECT_EQ(scanner.ScanPos(), GetParam().firstBlock);
    EXPECT_EQ(scanner.CurrentBlockKind(), GifBlockKind::ImageDescriptor);
    EXPECT_EQ(scanner.CountFrames(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tables, ResetScanTest,
                         testing::Values(StartCase{"NoTable", kNoTable, 13}, StartCase{"Table6", 0, 19},
                                         StartCase{"Table768", 7, 781}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The sizes are negative, as long as the whole file, or larger than it. -13 would put the start
// back at 0, on the signature. In each case the scan has to stand at the end of the data, where
// there is no frame to count or extract.
TEST(ResetScanTest, TableSizeTheDataCannotHoldFindsNothing)
{
    const Bytes bytes = GifBuilder().Header().Image().Trailer().Data();
    const auto length = static_cast<std::uint32_t>(bytes.size());
    for (const std::int32_t tableSize : {-1, -13, static_cast<std::int32_t>(length), 768}) {
        GifScanner scanner;
        scanner.SetData(bytes.data(), length, tableSize);
        EXPECT_EQ(static_cast<std::uint32_t>(scanner.ScanPos()), length) << tableSize;
        EXPECT_EQ(scanner.CountFrames(), 0) << tableSize;
        std::uint32_t chunkLength = 0;
        GifFrame frame;
        EXPECT_EQ(scanner.ExtractNextFrame(chunkLength, frame), nullptr) << tableSize;
    }
}

}  // namespace
}  // namespace pixmetra::test
