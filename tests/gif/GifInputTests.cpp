// Walking a GIF through bounded reads: the same frames as the scanner finds
// in memory, reads no larger than the walk's window or one frame, and a
// file that is shorter than it said or fails to read ends the walk with
// the failure known.
#include "picture/gif/GifFrameDecoder.h"
#include "picture/gif/GifInput.h"
#include "tests/gif/GifSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace pixmetra::test {
namespace {

// The largest read the walk makes; it never needs more.
constexpr std::size_t kWindow = 64 * 1024;

struct Frame {
    GifFrameSpan span;
    GifFrame facts;
    bool isImage = false;
};

// A file as a function of reads, which may serve fewer bytes than it was
// opened with (cut) or fail at or past a position.
struct FakeFile {
    Bytes bytes;
    std::uint64_t failFrom = UINT64_MAX;
    mutable std::size_t largestRead = 0;
    mutable std::uint64_t bytesRead = 0;

    GifReadAt Reader() const
    {
        return [this](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
            largestRead = std::max(largestRead, count);
            if (pos + count > failFrom) {
                return -1;
            }
            if (pos >= bytes.size()) {
                return 0;
            }
            const std::size_t n = std::min<std::size_t>(count, bytes.size() - pos);
            std::memcpy(out, bytes.data() + pos, n);
            bytesRead += n;
            return static_cast<long long>(n);
        };
    }
};

std::vector<Frame> Walk(const GifInput& input, bool& readFailed, std::uint64_t& stop, GifBlockKind* stopKind = nullptr)
{
    std::vector<Frame> frames;
    GifFrameWalker walker(input);
    GifHeader header;
    if (walker.Start(header)) {
        Frame frame;
        while (walker.NextFrame(frame.span, frame.facts, frame.isImage)) {
            frames.push_back(frame);
        }
    }
    if (stopKind != nullptr) {
        *stopKind = walker.CurrentBlockKind();
    }
    readFailed = walker.ReadFailed();
    stop = walker.Position();
    return frames;
}

// What the scanner finds on the bytes in memory.
std::vector<Frame> Scan(const Bytes& bytes)
{
    std::vector<Frame> frames;
    GifHeader header;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (!GifScanner::ReadHeader(bytes.data(), length, header)) {
        return frames;
    }
    GifScanner scanner;
    scanner.SetData(bytes.data(), length, header.nColorTableSize);
    Frame frame;
    while (scanner.NextFrameSpan(frame.span, frame.facts)) {
        frames.push_back(frame);
    }
    return frames;
}

void ExpectSameFrames(const std::vector<Frame>& walked, const std::vector<Frame>& scanned)
{
    ASSERT_EQ(walked.size(), scanned.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(walked[i].span.nStart, scanned[i].span.nStart);
        EXPECT_EQ(walked[i].span.nStop, scanned[i].span.nStop);
        EXPECT_EQ(walked[i].facts.nWidth, scanned[i].facts.nWidth);
        EXPECT_EQ(walked[i].facts.nHeight, scanned[i].facts.nHeight);
        EXPECT_EQ(walked[i].facts.nLeft, scanned[i].facts.nLeft);
        EXPECT_EQ(walked[i].facts.nTop, scanned[i].facts.nTop);
        EXPECT_EQ(walked[i].facts.nDelay, scanned[i].facts.nDelay);
        EXPECT_EQ(walked[i].facts.nDisposal, scanned[i].facts.nDisposal);
    }
}

// Frames whose image data cross the walk's window many times over: sub-blocks
// of 255 bytes, and one image larger than the window.
Bytes LargeAnimation()
{
    GifBuilder gif;
    gif.Header(7, 640, 480).Loop();
    for (int i = 0; i < 12; ++i) {
        ImageBlock image;
        image.left = static_cast<std::uint16_t>(i);
        image.width = static_cast<std::uint16_t>(10 + i);
        image.height = 7;
        image.subBlocks.assign(i == 5 ? 700 : 40 + 13 * i, 255);
        gif.GraphicControl(static_cast<std::uint8_t>((i % 4) << 2), static_cast<std::uint16_t>(i)).Image(image);
        if (i == 7) {
            gif.Comment("between the frames");
            gif.PlainText();
        }
    }
    gif.Trailer();
    return gif.Data();
}

class WalkedLikeTheScanner : public testing::TestWithParam<GifSample> {};

TEST_P(WalkedLikeTheScanner, FromReadsAndFromMemory)
{
    const Bytes& bytes = GetParam().bytes;
    const std::vector<Frame> scanned = Scan(bytes);
    FakeFile file{bytes};
    for (const GifInput& input : {GifInput::FromReads(file.Reader(), bytes.size()),
                                  GifInput::InMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()))}) {
        bool readFailed = true;
        std::uint64_t stop = 0;
        const std::vector<Frame> walked = Walk(input, readFailed, stop);
        EXPECT_FALSE(readFailed);
        ExpectSameFrames(walked, scanned);
        if (!scanned.empty()) {
            EXPECT_EQ(stop, GetParam().stop);
        }
    }
}

// The block the walk stopped at is named as the scanner names it where its
// walk stopped: a trailer, an unrecognised byte, or a block that does not fit.
TEST_P(WalkedLikeTheScanner, StopsAtTheBlockKindTheScannerStopsAt)
{
    const Bytes& bytes = GetParam().bytes;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    GifHeader header;
    ASSERT_TRUE(GifScanner::ReadHeader(bytes.data(), length, header));
    GifScanner scanner;
    scanner.SetData(bytes.data(), length, header.nColorTableSize);
    GifFrameSpan span;
    GifFrame frame;
    while (scanner.NextFrameSpan(span, frame)) {
    }
    FakeFile file{bytes};
    for (const GifInput& input :
         {GifInput::FromReads(file.Reader(), bytes.size()), GifInput::InMemory(bytes.data(), length)}) {
        bool readFailed = true;
        std::uint64_t stop = 0;
        GifBlockKind kind = GifBlockKind::Unrecognised;
        Walk(input, readFailed, stop, &kind);
        EXPECT_FALSE(readFailed);
        EXPECT_EQ(stop, static_cast<std::uint64_t>(scanner.ScanPos()));
        EXPECT_EQ(kind, scanner.CurrentBlockKind());
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, WalkedLikeTheScanner, testing::ValuesIn(GifSamples()),
                         [](const testing::TestParamInfo<GifSample>& info) { return info.param.name; });

TEST(GifFrameWalker, FramesAcrossManyWindowsReadOnlyWindowSizedPieces)
{
    const Bytes bytes = LargeAnimation();
    ASSERT_GT(bytes.size(), 4 * kWindow);
    FakeFile file{bytes};
    const GifInput input = GifInput::FromReads(file.Reader(), bytes.size());
    bool readFailed = true;
    std::uint64_t stop = 0;
    GifBlockKind stopKind = GifBlockKind::Unrecognised;
    const std::vector<Frame> walked = Walk(input, readFailed, stop, &stopKind);
    EXPECT_FALSE(readFailed);
    ASSERT_EQ(walked.size(), 13u);  // twelve images and the plain text frame
    ExpectSameFrames(walked, Scan(bytes));
    EXPECT_EQ(stop, bytes.size() - 1);  // at the trailer
    EXPECT_EQ(stopKind, GifBlockKind::Trailer);
    EXPECT_LE(file.largestRead, kWindow);
    // The frames facts are read where the window has moved on: a little
    // more than the file, never many times over.
    EXPECT_LE(file.bytesRead, bytes.size() + 4 * kWindow);
}

struct DamagedCase {
    const char* name;
    std::size_t served;      // bytes the file still holds; the rest of LargeAnimation is gone
    bool openedWhole;        // opened with LargeAnimation's length, else with served
    std::uint64_t failFrom;  // reads reaching past this fail
    bool readFailed;
};

constexpr std::size_t kWhole = SIZE_MAX;

// A file opened with more bytes than it now holds, or one that fails to
// read, ends the walk with the failure known. A file that is itself cut
// (opened at the length it has) is a truncated GIF: its frames up to the
// cut, no failure.
const DamagedCase kDamagedCases[] = {
    {"whole", kWhole, true, UINT64_MAX, false},
    {"shorter_by_a_few_bytes", 300000, true, UINT64_MAX, true},
    {"shorter_in_the_first_window", 20000, true, UINT64_MAX, true},
    {"shorter_than_its_colour_table", 100, true, UINT64_MAX, true},
    {"read_fails_in_the_second_window", kWhole, true, 2 * kWindow, true},
    {"truncated_in_a_frame", 300000, false, UINT64_MAX, false},
    {"truncated_in_the_first_frame", 5000, false, UINT64_MAX, false},
};

class DamagedWalk : public testing::TestWithParam<DamagedCase> {};

// The frames found are those at the start of what the file holds, the same
// as the scanner finds there, and none past it.
TEST_P(DamagedWalk, EndsWithTheFramesBeforeAndKnowsWhy)
{
    const DamagedCase& c = GetParam();
    const Bytes whole = LargeAnimation();
    FakeFile file{whole, c.failFrom};
    if (c.served != kWhole) {
        file.bytes.resize(c.served);
    }
    const GifInput input = GifInput::FromReads(file.Reader(), c.openedWhole ? whole.size() : file.bytes.size());
    bool readFailed = false;
    std::uint64_t stop = 0;
    const std::vector<Frame> walked = Walk(input, readFailed, stop);
    EXPECT_EQ(readFailed, c.readFailed);
    std::vector<Frame> held = Scan(file.bytes);
    if (c.readFailed) {
        ASSERT_LT(walked.size(), 13u);
        ASSERT_LE(walked.size(), held.size());
        held.resize(walked.size());
    }
    ExpectSameFrames(walked, held);
    EXPECT_LE(stop, file.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedWalk, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST(GifFrameChunk, IsTheCuttersOneFrameGifAndFailsWhenTheFileGotShorter)
{
    const Bytes bytes = LargeAnimation();
    FakeFile file{bytes};
    const GifInput input = GifInput::FromReads(file.Reader(), bytes.size());
    GifFrameWalker walker(input);
    GifHeader header;
    ASSERT_TRUE(walker.Start(header));
    GifScanner scanner;
    scanner.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), header.nColorTableSize);
    std::vector<std::uint8_t> chunk;
    GifFrameSpan span;
    GifFrame frame;
    bool isImage = false;
    int frames = 0;
    while (walker.NextFrame(span, frame, isImage)) {
        std::uint32_t length = 0;
        GifFrame cut;
        const std::unique_ptr<std::uint8_t[]> expected = scanner.ExtractNextFrame(length, cut);
        ASSERT_NE(expected, nullptr);
        GifFrameSpan inChunk;
        ASSERT_TRUE(ReadGifFrameChunk(input, walker.HeaderBytes(), span, chunk, inChunk));
        ASSERT_EQ(inChunk.nStop + 1, length);
        EXPECT_EQ(inChunk.nStart, GifScanner::kHeaderLength + static_cast<std::uint32_t>(header.nColorTableSize));
        EXPECT_EQ(std::memcmp(chunk.data(), expected.get(), length), 0);
        ++frames;
    }
    EXPECT_EQ(frames, 13);

    // The file lost its last bytes after the walk: the last frame cannot be read.
    file.bytes.resize(bytes.size() - 10);
    GifFrameSpan inChunk;
    EXPECT_FALSE(ReadGifFrameChunk(input, walker.HeaderBytes(), span, chunk, inChunk));
    // A span beyond the opened length is never read.
    const GifFrameSpan beyond{span.nStart, static_cast<std::uint32_t>(bytes.size() + 1)};
    EXPECT_FALSE(ReadGifFrameChunk(input, walker.HeaderBytes(), beyond, chunk, inChunk));
}

// One image of 300 x 900 whose data (sub-blocks of zero bytes, each code a
// literal) spans several windows.
Bytes LargeImage()
{
    ImageBlock image;
    image.width = 300;
    image.height = 900;
    image.subBlocks.assign(800, 255);
    return GifBuilder().Header(1, 300, 900).GraphicControl(1).Image(image).Trailer().Data();
}

std::vector<Bytes> DecodedRows(const GifInput& input, const GifImageLayout& layout, bool& decoded, bool& readFailed)
{
    std::vector<Bytes> rows(static_cast<std::size_t>(layout.nHeight));
    decoded = DecodeGifImageRows(
        input, layout,
        [&rows, &layout](std::int32_t y, const std::uint8_t* indices) {
            rows[static_cast<std::size_t>(y)].assign(indices, indices + layout.nWidth);
            return true;
        },
        &readFailed);
    return rows;
}

TEST(GifImageFromReads, DecodesAsFromMemoryThroughTheWindow)
{
    const Bytes bytes = LargeImage();
    ASSERT_GT(bytes.size(), 3 * kWindow);
    const std::vector<Frame> frames = Scan(bytes);
    ASSERT_EQ(frames.size(), 1u);
    FakeFile file{bytes};
    const GifInput reads = GifInput::FromReads(file.Reader(), bytes.size());
    const GifInput memory = GifInput::InMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    GifImageLayout layout;
    ASSERT_TRUE(ReadGifImageLayout(reads, 12, frames[0].span, layout));
    GifImageLayout inMemory;
    ASSERT_TRUE(ReadGifImageLayout(memory, 12, frames[0].span, inMemory));
    EXPECT_EQ(layout.nCodeSizePos, inMemory.nCodeSizePos);
    EXPECT_EQ(layout.palette, inMemory.palette);

    bool decoded = false;
    bool readFailed = true;
    const std::vector<Bytes> rows = DecodedRows(reads, layout, decoded, readFailed);
    EXPECT_TRUE(decoded);
    EXPECT_FALSE(readFailed);
    bool memoryDecoded = false;
    EXPECT_EQ(rows, DecodedRows(memory, layout, memoryDecoded, readFailed));
    EXPECT_TRUE(memoryDecoded);
    EXPECT_LE(file.largestRead, kWindow);
}

// The file fails to read in the middle of the image data: the decode ends
// there and says so, though a fill index would let it fill the rest.
TEST(GifImageFromReads, AReadThatFailsEndsTheDecodeAsAFailure)
{
    const Bytes bytes = LargeImage();
    const std::vector<Frame> frames = Scan(bytes);
    ASSERT_EQ(frames.size(), 1u);
    GifImageLayout layout;
    ASSERT_TRUE(ReadGifImageLayout(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 12, frames[0].span, layout));
    ASSERT_TRUE(layout.bHasFill);
    FakeFile file{bytes, bytes.size() / 2};
    bool decoded = true;
    bool readFailed = false;
    DecodedRows(GifInput::FromReads(file.Reader(), bytes.size()), layout, decoded, readFailed);
    EXPECT_FALSE(decoded);
    EXPECT_TRUE(readFailed);
}

struct StillCase {
    const char* name;
    Bytes bytes;
    GifStillFrame::Found found;
    std::size_t frame;  // which frame is the still's, when one is
};

std::vector<StillCase> StillCases()
{
    ImageBlock wide;
    wide.width = 300;
    wide.height = 200;
    ImageBlock small;
    small.left = 3;
    small.width = 5;
    small.height = 4;
    const auto gif = [] { return GifBuilder().Header(1, 40, 30); };
    return {
        {"one_image", gif().GraphicControl().Image(small).Trailer().Data(), GifStillFrame::Found::Image, 0},
        {"after_a_plain_text_frame", gif().PlainText().GraphicControl().Image(small).Trailer().Data(),
         GifStillFrame::Found::Image, 1},
        {"first_of_two_images", gif().Image(small).Image(wide).Trailer().Data(), GifStillFrame::Found::Image, 0},
        {"over_the_pixel_limit_skipped", gif().Image(wide).Image(small).Trailer().Data(), GifStillFrame::Found::Image,
         1},
        {"no_image", gif().PlainText().Trailer().Data(), GifStillFrame::Found::NoImage, 0},
        {"not_a_gif", Bytes{'G', 'I', 'F', '9', '0', 'a', 0, 0, 0, 0, 0, 0, 0}, GifStillFrame::Found::NotGif, 0},
    };
}

class StillFrame : public testing::TestWithParam<StillCase> {};

// The still is the first image within the pixel limit (here 1000 pixels),
// with its span and facts as the scanner finds them.
TEST_P(StillFrame, IsTheFirstImageWithinTheLimit)
{
    const StillCase& c = GetParam();
    FakeFile file{c.bytes};
    const GifStillFrame still = FindGifStillFrame(GifInput::FromReads(file.Reader(), c.bytes.size()), 1000);
    ASSERT_EQ(still.found, c.found);
    if (c.found != GifStillFrame::Found::Image) {
        return;
    }
    const std::vector<Frame> scanned = Scan(c.bytes);
    ASSERT_LT(c.frame, scanned.size());
    EXPECT_EQ(still.span.nStart, scanned[c.frame].span.nStart);
    EXPECT_EQ(still.span.nStop, scanned[c.frame].span.nStop);
    EXPECT_EQ(still.frame.nLeft, scanned[c.frame].facts.nLeft);
    EXPECT_EQ(still.frame.nWidth, scanned[c.frame].facts.nWidth);
    EXPECT_EQ(still.headerBytes, Bytes(c.bytes.begin(), c.bytes.begin() + 13 + 12));
}

INSTANTIATE_TEST_SUITE_P(Files, StillFrame, testing::ValuesIn(StillCases()),
                         [](const testing::TestParamInfo<StillCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pixmetra::test
