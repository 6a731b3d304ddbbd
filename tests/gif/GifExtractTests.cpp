/*
 * Each test spells out a GIF block by block, hands it to a Cutter, and compares what the scanner
 * cuts out with bytes built the same way. A Cutter reads the header first, because the scanner
 * needs the colour table size before it can find the first block. Next() then takes one frame per
 * call from a scan that only moves forward, so the order of calls matters. The later tests go to
 * the scanner directly where they must see what a failed call does to its outputs and to the scan
 * position.
 */
#include "picture/gif/GifScanner.h"
#include "tests/gif/GifBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace pixmetra::test {
namespace {

// One extracted frame: the complete small GIF and the facts the scanner reported along with it.
struct Chunk {
    Bytes bytes;
    GifFrame frame;
};

class Cutter {
public:
    // The bytes are copied so that they live as long as the scanner, which is declared after them
    // and so destroyed before them. EXPECT is used because gtest's ASSERT macros return from the
    // function and do not compile in a constructor.
    explicit Cutter(const GifBuilder& gif) : m_bytes(gif.Data())
    {
        GifHeader header;
        EXPECT_TRUE(GifScanner::ReadHeader(m_bytes.data(), Length(), header));
        m_scanner.SetData(m_bytes.data(), Length(), header.nColorTableSize);
    }

    // Copies the scanner's buffer into a vector that can be compared with builder output; the
    // buffer itself is freed on return. A null buffer becomes nullopt, and length is then not
    // looked at.
    std::optional<Chunk> Next()
    {
        std::uint32_t length = 0;
        Chunk chunk;
        const std::unique_ptr<std::uint8_t[]> data = m_scanner.ExtractNextFrame(length, chunk.frame);
        if (!data) {
            return std::nullopt;
        }
        chunk.bytes.assign(data.get(), data.get() + length);
        return chunk;
    }

    std::uint32_t Length() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    // Shares its scan with Next(): extracting a frame through either one moves the other on.
    GifScanner& scanner() { return m_scanner; }

private:
    Bytes m_bytes;
    GifScanner m_scanner;
};

TEST(ChunkLayoutTest, HeaderTableSpanAndTrailerWithNothingElse)
{
    // The loop extension stands before the first frame and must be missing from both chunks. The
    // comment stands between the second control extension and its image, inside the frame's span,
    // and must be kept. Header(0) adds a table of 3 * 2 = 6 bytes, which both chunks repeat; the
    // second image also brings its own table of 3 * 4 = 12 bytes and a sub-block of 9.
    GifBuilder file;
    file.Header(0, 20, 10).Loop().GraphicControl(0x04, 10).Image(ImageBlock{1, 2, 3, 4, kNoTable, {}, true});
    file.GraphicControl(0x08, 20).Comment("note").Image(ImageBlock{5, 6, 7, 8, 1, {9}, true}).Trailer();
    Cutter cutter(file);

    const std::optional<Chunk> first = cutter.Next();
    ASSERT_TRUE(first);
    const Bytes firstExpected = GifBuilder()
                                    .Header(0, 20, 10)
                                    .GraphicControl(0x04, 10)
                                    .Image(ImageBlock{1, 2, 3, 4, kNoTable, {}, true})
                                    .Trailer()
                                    .Data();
    EXPECT_EQ(first->bytes, firstExpected);

    const std::optional<Chunk> second = cutter.Next();
    ASSERT_TRUE(second);
    const Bytes secondExpected = GifBuilder()
                                     .Header(0, 20, 10)
                                     .GraphicControl(0x08, 20)
                                     .Comment("note")
                                     .Image(ImageBlock{5, 6, 7, 8, 1, {9}, true})
                                     .Trailer()
                                     .Data();
    EXPECT_EQ(second->bytes, secondExpected);
    // Only the trailer is left, and that is no frame.
    EXPECT_FALSE(cutter.Next());
}

TEST(ChunkLayoutTest, FrameWithoutControlStartsWithItsImageRightAfterTheHeader)
{
    GifBuilder file;
    file.Header().Comment("lead").Image(ImageBlock{3, 4, 5, 6, kNoTable, {}, true}).Trailer();
    Cutter cutter(file);
    const std::optional<Chunk> chunk = cutter.Next();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->bytes, GifBuilder().Header().Image(ImageBlock{3, 4, 5, 6, kNoTable, {}, true}).Trailer().Data());
    // Without a colour table the header is 6 + 7 = 13 bytes, so index 13 is the first byte after
    // it and must be the image separator, not the comment's introducer.
    EXPECT_EQ(chunk->bytes[13], 0x2C);
    // -1 says that the frame had no control extension, which keeps it apart from a stored delay of
    // 0.
    EXPECT_EQ(chunk->frame.nDelay, -1);
    EXPECT_EQ(chunk->frame.nDisposal, GifDisposal::None);
}

TEST(ChunkLayoutTest, PlainTextFrameCarriesItsTextGrid)
{
    GifBuilder file;
    // All eight grid bytes differ, so swapped fields or swapped bytes would both show.
    file.Header().GraphicControl(0x08, 50).PlainText(TextGrid{0x0102, 0x0304, 0x0506, 0x0708}, "text").Trailer();
    Cutter cutter(file);
    const std::optional<Chunk> chunk = cutter.Next();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frame.nLeft, 0x0102);
    EXPECT_EQ(chunk->frame.nTop, 0x0304);
    EXPECT_EQ(chunk->frame.nWidth, 0x0506);
    EXPECT_EQ(chunk->frame.nHeight, 0x0708);
    EXPECT_EQ(chunk->frame.nDelay, 50);
    EXPECT_EQ(chunk->frame.nDisposal, GifDisposal::RestoreBackground);
}

TEST(FrameFactsTest, GeometryIsLittleEndianAndUnsigned)
{
    GifBuilder file;
    // 0x8304 and 0xFFFF have the top bit set: read as signed 16-bit values they would come out as
    // -31996 and -1 instead of 33540 and 65535.
    file.Header().Image(ImageBlock{0x0102, 0x8304, 0xFFFF, 0x0708, kNoTable, {}, true}).Trailer();
    Cutter cutter(file);
    const std::optional<Chunk> chunk = cutter.Next();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frame.nLeft, 0x0102);
    EXPECT_EQ(chunk->frame.nTop, 0x8304);
    EXPECT_EQ(chunk->frame.nWidth, 0xFFFF);
    EXPECT_EQ(chunk->frame.nHeight, 0x0708);
}

TEST(FrameFactsTest, EveryFieldIsSetForEachFrame)
{
    GifBuilder file;
    // The first frame has delay 7, disposal 3 and a geometry of nines; the second has no control
    // extension and the default geometry. Anything carried over from the first would differ from
    // the values expected below.
    file.Header().GraphicControl(0x0C, 7).Image(ImageBlock{9, 9, 9, 9, kNoTable, {}, true}).Image().Trailer();
    Cutter cutter(file);
    ASSERT_TRUE(cutter.Next());
    GifFrame frame;
    // Filled with 99 so that a field the scanner leaves unset is noticed, even where its default
    // would have been right.
    frame.nLeft = frame.nTop = frame.nWidth = frame.nHeight = frame.nDelay = 99;
    frame.nDisposal = static_cast<GifDisposal>(99);
    std::uint32_t length = 0;
    ASSERT_NE(cutter.scanner().ExtractNextFrame(length, frame), nullptr);
    EXPECT_EQ(frame.nLeft, 0);
    EXPECT_EQ(frame.nTop, 0);
    EXPECT_EQ(frame.nWidth, 1);
    EXPECT_EQ(frame.nHeight, 1);
    EXPECT_EQ(frame.nDelay, -1);
    EXPECT_EQ(frame.nDisposal, GifDisposal::None);
}

TEST(FrameFactsTest, FirstControlExtensionOfTheFrameGivesDelayAndDisposal)
{
    GifBuilder file;
    // Both extensions belong to the one frame that ends with the image. The first, with 0x08 and
    // 30, must win over the second, with 0x0C and 40.
    file.Header().GraphicControl(0x08, 30).Comment("c").GraphicControl(0x0C, 40).Image().Trailer();
    Cutter cutter(file);
    const std::optional<Chunk> chunk = cutter.Next();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frame.nDelay, 30);
    EXPECT_EQ(chunk->frame.nDisposal, GifDisposal::RestoreBackground);
}

struct ControlCase {
    const char* name;
    std::uint8_t packed;
    std::uint16_t delay;
    // Expected disposal as a plain number, compared after a cast.
    std::int32_t disposal;
};

// Found by gtest through argument-dependent lookup, so a failing case shows its name instead of a
// dump of the struct.
void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControlFactsTest : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlFactsTest, DelayAndDisposalFromTheControlExtension)
{
    GifBuilder file;
    file.Header().GraphicControl(GetParam().packed, GetParam().delay).Image().Trailer();
    Cutter cutter(file);
    const std::optional<Chunk> chunk = cutter.Next();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->frame.nDelay, GetParam().delay);
    EXPECT_EQ(static_cast<int>(chunk->frame.nDisposal), GetParam().disposal);
}

// Disposal is bits 2 to 4 of the packed byte, (packed >> 2) & 7. So 0x09 gives 2 and 0x1C gives 7,
// while 0xE3 has only bits outside that field set and gives 0. The delay 0x1234 shows that both
// bytes are read, in the right order.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlFactsTest,
    testing::Values(ControlCase{"DelayZero", 0x00, 0, 0}, ControlCase{"DelayMax", 0x00, 0xFFFF, 0},
                    ControlCase{"DelayBothBytes", 0x00, 0x1234, 0}, ControlCase{"TransparentDoNotDispose", 0x05, 10, 1},
                    ControlCase{"Packed09Background", 0x09, 10, 2}, ControlCase{"Packed0DPrevious", 0x0D, 10, 3},
                    ControlCase{"Packed1CSeven", 0x1C, 10, 7}, ControlCase{"HighBitsIgnored", 0xE3, 10, 0}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST(ExtractEndTest, AfterTheLastFrameNoneAtTheTrailerAgainAndAgain)
{
    GifBuilder file;
    file.Header().Image().GraphicControl().Image();
    // Taken before the trailer is written, so it is the offset of the trailer byte itself.
    const std::uint32_t trailer = file.Size();
    file.Trailer();
    Cutter cutter(file);
    ASSERT_TRUE(cutter.Next());
    ASSERT_TRUE(cutter.Next());
    for (int call = 0; call < 3; ++call) {
        // The odd start values show that a call that finds no frame leaves length and frame as
        // they were, and the loop shows that the scan stays on the trailer.
        std::uint32_t length = 12345;
        GifFrame frame;
        frame.nDelay = 77;
        EXPECT_EQ(cutter.scanner().ExtractNextFrame(length, frame), nullptr);
        EXPECT_EQ(length, 12345u);
        EXPECT_EQ(frame.nDelay, 77);
        EXPECT_EQ(static_cast<std::uint32_t>(cutter.scanner().ScanPos()), trailer);
        EXPECT_EQ(cutter.scanner().CurrentBlockKind(), GifBlockKind::Trailer);
    }
}

TEST(ExtractEndTest, CutShortLastImageFailsAtItsControlExtensionsEnd)
{
    GifBuilder file;
    file.Header(1).GraphicControl(0, 5).Image().GraphicControl(0, 6);
    const std::uint32_t image = file.Size();
    // Dropping one byte removes the size byte 0 that closes the image's sub-blocks; the 40 data
    // bytes are all there. The control extension before it is whole and stays consumed, so the
    // scan rests at the image, and a second call fails at the same place.
    file.Image(ImageBlock{0, 0, 2, 2, kNoTable, {40}, true}).DropLast(1);
    Cutter cutter(file);
    const std::optional<Chunk> first = cutter.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame.nDelay, 5);
    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(cutter.Next());
        EXPECT_EQ(static_cast<std::uint32_t>(cutter.scanner().ScanPos()), image);
    }
}

TEST(ExtractEndTest, ControlExtensionCutShortIsNoFrame)
{
    GifBuilder file;
    file.Header().Image();
    const std::uint32_t control = file.Size();
    // Here the control extension itself lacks its closing byte, so the scan stays at its start
    // instead of moving past it.
    file.GraphicControl(0x08, 9).DropLast(1);
    Cutter cutter(file);
    ASSERT_TRUE(cutter.Next());
    EXPECT_FALSE(cutter.Next());
    EXPECT_EQ(static_cast<std::uint32_t>(cutter.scanner().ScanPos()), control);
}

TEST(ExtractEndTest, WithoutDataNone)
{
    GifScanner scanner;
    std::uint32_t length = 0;
    GifFrame frame;
    EXPECT_EQ(scanner.ExtractNextFrame(length, frame), nullptr);
    // A null pointer counts as no data even when a length comes with it.
    scanner.SetData(nullptr, 100, 0);
    EXPECT_EQ(scanner.ExtractNextFrame(length, frame), nullptr);
    EXPECT_EQ(scanner.CountFrames(), 0);
}

TEST(ExtractEndTest, ClearDropsTheData)
{
    GifBuilder file;
    file.Header().Image().Trailer();
    Cutter cutter(file);
    // After Clear() the scanner must forget both pointer and length, although the Cutter still
    // holds the bytes.
    cutter.scanner().Clear();
    EXPECT_EQ(cutter.scanner().Data(), nullptr);
    EXPECT_EQ(cutter.scanner().DataLength(), 0u);
    EXPECT_FALSE(cutter.Next());
}

}  // namespace
}  // namespace pixmetra::test
