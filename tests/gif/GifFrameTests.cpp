/*
 * Runs every sample GIF through the scanner's ways of walking frames: counting, skipping and
 * extracting. All must find the sample's frame count, and counting and extracting must end at its
 * stop offset. SetUp runs anew for each test and sample, so each test begins with a fresh scan.
 * The last test also feeds every extracted chunk back into a second scanner, which must return it
 * unchanged.
 */
#include "picture/gif/GifScanner.h"
#include "tests/gif/GifSamples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pixmetra::test {
namespace {

class FrameGrammarTest : public testing::TestWithParam<GifSample> {
protected:
    void SetUp() override
    {
        const Bytes& bytes = GetParam().bytes;
        GifHeader header;
        // A fatal failure in SetUp makes gtest skip the test body, so a sample needs a valid
        // header to be scanned at all.
        ASSERT_TRUE(GifScanner::ReadHeader(bytes.data(), Length(), header));
        m_nTableSize = header.nColorTableSize;
        m_scanner.SetData(bytes.data(), Length(), m_nTableSize);
    }
    std::uint32_t Length() const { return static_cast<std::uint32_t>(GetParam().bytes.size()); }

    GifScanner m_scanner;
    std::int32_t m_nTableSize = 0;
};

TEST_P(FrameGrammarTest, CountsFramesAndStopsWhereTheGrammarEnds)
{
    // Counting moves the scan, so the position below is the one where the count ended.
    EXPECT_EQ(m_scanner.CountFrames(), GetParam().frames);
    EXPECT_EQ(static_cast<std::uint32_t>(m_scanner.ScanPos()), GetParam().stop);
}

TEST_P(FrameGrammarTest, SkipFrameNeverMovesBackOrPastTheEnd)
{
    std::int32_t last = m_scanner.ScanPos();
    std::int32_t frames = 0;
    while (m_scanner.SkipFrame()) {
        ++frames;
        // Each skipped frame must move the scan on, which is also what makes this loop end.
        EXPECT_GT(m_scanner.ScanPos(), last);
        last = m_scanner.ScanPos();
    }
    // The failing call may still move forward: in a sample like ControlThenTrailer it passes the
    // control extension before it meets the trailer. A further call must not move at all.
    EXPECT_GE(m_scanner.ScanPos(), last);
    EXPECT_LE(static_cast<std::uint32_t>(m_scanner.ScanPos()), Length());
    EXPECT_EQ(frames, GetParam().frames);
    const std::int32_t stop = m_scanner.ScanPos();
    EXPECT_FALSE(m_scanner.SkipFrame());
    EXPECT_EQ(m_scanner.ScanPos(), stop);
}

TEST_P(FrameGrammarTest, ExtractsOneChunkPerCountedFrameAndFailsAgainAtTheEnd)
{
    std::int32_t chunks = 0;
    std::uint32_t length = 0;
    GifFrame frame;
    while (m_scanner.ExtractNextFrame(length, frame)) {
        ++chunks;
    }
    EXPECT_EQ(chunks, GetParam().frames);
    EXPECT_EQ(static_cast<std::uint32_t>(m_scanner.ScanPos()), GetParam().stop);
    EXPECT_EQ(m_scanner.ExtractNextFrame(length, frame), nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(m_scanner.ScanPos()), GetParam().stop);
}

TEST_P(FrameGrammarTest, EveryChunkIsAOneFrameGifOfTheSameFrame)
{
    const Bytes& file = GetParam().bytes;
    // Signature and screen descriptor take 13 bytes, then comes the table: 13 + 768 = 781 for the
    // largest one.
    const auto header = static_cast<std::size_t>(13 + m_nTableSize);
    std::uint32_t length = 0;
    GifFrame frame;
    while (auto chunk = m_scanner.ExtractNextFrame(length, frame)) {
        // Guards the unsigned subtraction for span below, which would wrap around if the chunk
        // were shorter than header and trailer.
        ASSERT_GE(length, header + 1);
        EXPECT_EQ(std::memcmp(chunk.get(), file.data(), header), 0);
        EXPECT_EQ(chunk[length - 1], 0x3B);
        // The span is the file's bytes ending where the scan now stands.
        const std::size_t span = length - header - 1;
        EXPECT_EQ(std::memcmp(chunk.get() + header, file.data() + m_scanner.ScanPos() - span, span), 0);

        GifScanner again;
        again.SetData(chunk.get(), length, m_nTableSize);
        EXPECT_EQ(again.CountFrames(), 1);
        // CountFrames has left the scan at the end, so without the reset no frame would be found.
        again.ResetScan();
        std::uint32_t innerLength = 0;
        GifFrame inner;
        const auto innerChunk = again.ExtractNextFrame(innerLength, inner);
        ASSERT_NE(innerChunk, nullptr);
        ASSERT_EQ(innerLength, length);
        // Extracting from a one-frame GIF changes nothing, since its header, span and trailer are
        // already all there is.
        EXPECT_EQ(std::memcmp(innerChunk.get(), chunk.get(), length), 0);
        EXPECT_EQ(again.CurrentBlockKind(), GifBlockKind::Trailer);
        EXPECT_EQ(inner.nDelay, frame.nDelay);
        EXPECT_EQ(inner.nDisposal, frame.nDisposal);
        EXPECT_EQ(inner.nLeft, frame.nLeft);
        EXPECT_EQ(inner.nTop, frame.nTop);
        EXPECT_EQ(inner.nWidth, frame.nWidth);
        EXPECT_EQ(inner.nHeight, frame.nHeight);
    }
}

// The sample name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, FrameGrammarTest, testing::ValuesIn(GifSamples()),
                         [](const testing::TestParamInfo<GifSample>& info) { return info.param.name; });

}  // namespace
}  // namespace pixmetra::test
