// Walks arbitrary bytes with the GIF scanner and checks what must hold for
// any input: chunks are header + span + trailer copied from the file, the
// scan position stays within the data and never moves back, cutting frames
// and skipping them walk in step, and each chunk is a one-frame GIF that
// cuts to itself again. Every frame found is also run through the frame
// decoder, in the file and in its chunk: both give the same pixels, and the
// decoder writes only the visible part of each row. Walked through reads of
// a file, the GIF gives the scanner's frames and chunks, and a file that
// holds fewer bytes than it was opened with gives the first of them and
// says that a read failed.
#include "fuzz/FuzzCheck.h"
#include "picture/gif/GifFrameDecoder.h"
#include "picture/gif/GifInput.h"
#include "picture/gif/GifScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using pixmetra::GifBlockKind;
using pixmetra::GifFrame;
using pixmetra::GifFrameSpan;
using pixmetra::GifHeader;
using pixmetra::GifImageLayout;
using pixmetra::GifScanner;

constexpr std::uint32_t kUntouchedLength = 0xDEADBEEF;
constexpr std::int32_t kUntouchedField = std::numeric_limits<std::int32_t>::min();
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::int32_t kMaxField = 0xFFFF;

std::uint64_t HeaderLength(std::int32_t tableSize)
{
    return GifScanner::kHeaderLength + static_cast<std::uint64_t>(tableSize);
}

bool Within(const GifScanner& scanner)
{
    return scanner.ScanPos() >= 0 && static_cast<std::uint32_t>(scanner.ScanPos()) <= scanner.DataLength();
}

void CheckFacts(const GifFrame& frame)
{
    CHECK(frame.nDelay >= -1 && frame.nDelay <= kMaxField);
    CHECK(static_cast<int>(frame.nDisposal) >= 0 && static_cast<int>(frame.nDisposal) <= 7);
    CHECK(frame.nLeft >= 0 && frame.nLeft <= kMaxField);
    CHECK(frame.nTop >= 0 && frame.nTop <= kMaxField);
    CHECK(frame.nWidth >= 0 && frame.nWidth <= kMaxField);
    CHECK(frame.nHeight >= 0 && frame.nHeight <= kMaxField);
}

bool SameFacts(const GifFrame& a, const GifFrame& b)
{
    return a.nDelay == b.nDelay && a.nDisposal == b.nDisposal && a.nLeft == b.nLeft && a.nTop == b.nTop &&
           a.nWidth == b.nWidth && a.nHeight == b.nHeight;
}

// Each frame's pixels are kept to a corner of this size, so a frame that
// claims 65535 x 65535 costs little memory; its data is still walked whole.
constexpr std::int32_t kMaxDecodedSide = 256;
// Bytes after each row's visible part that the decoder must leave alone.
constexpr std::size_t kRowGuard = 8;
constexpr std::uint8_t kGuardByte = 0xA5;

struct DecodedFrame {
    bool laidOut = false;
    bool decoded = false;
    std::vector<std::uint8_t> pixels;
};

DecodedFrame DecodeFrame(const std::uint8_t* data, std::uint32_t length, std::int32_t tableSize,
                         const GifFrameSpan& span)
{
    DecodedFrame result;
    GifImageLayout layout;
    if (!pixmetra::ReadGifImageLayout(data, length, tableSize, span, layout)) {
        return result;
    }
    result.laidOut = true;
    CHECK(layout.nFrameWidth >= 0 && layout.nFrameWidth <= kMaxField);
    CHECK(layout.nFrameHeight >= 0 && layout.nFrameHeight <= kMaxField);
    CHECK(layout.nWidth >= 0 && layout.nWidth <= layout.nFrameWidth);
    CHECK(layout.nHeight >= 0 && layout.nHeight <= layout.nFrameHeight);
    CHECK(layout.nCodeSizePos >= span.nStart && layout.nCodeSizePos < span.nStop);
    CHECK(!layout.bHasFill || (layout.palette[layout.nFillIndex] >> 24) == 0);

    layout.nWidth = std::min(layout.nWidth, kMaxDecodedSide);
    layout.nHeight = std::min(layout.nHeight, kMaxDecodedSide);
    const std::size_t stride = static_cast<std::size_t>(layout.nWidth) + kRowGuard;
    result.pixels.assign(stride * static_cast<std::size_t>(layout.nHeight), kGuardByte);
    std::uint8_t* pixels = result.pixels.empty() ? nullptr : result.pixels.data();
    result.decoded = pixmetra::DecodeGifImage(data, length, layout, pixels, static_cast<std::ptrdiff_t>(stride));
    for (std::int32_t y = 0; y < layout.nHeight; ++y) {
        const std::uint8_t* guard = pixels + static_cast<std::size_t>(y) * stride + layout.nWidth;
        CHECK(std::all_of(guard, guard + kRowGuard, [](std::uint8_t b) { return b == kGuardByte; }));
    }
    // With a fill index every pixel left over has a value, so only a bad
    // code size can fail.
    const std::uint8_t codeSize = data[layout.nCodeSizePos];
    if (layout.bHasFill && codeSize >= 1 && codeSize <= 8) {
        CHECK(result.decoded);
    }
    return result;
}

// The frame decodes to the same pixels in the file and in its chunk.
void CheckFrameDecodes(const std::uint8_t* data, std::uint32_t length, std::int32_t tableSize,
                       const GifFrameSpan& inData, const std::uint8_t* chunk, std::uint32_t chunkLength,
                       const GifFrameSpan& inChunk)
{
    const DecodedFrame fromData = DecodeFrame(data, length, tableSize, inData);
    const DecodedFrame fromChunk = DecodeFrame(chunk, chunkLength, tableSize, inChunk);
    CHECK(fromData.laidOut == fromChunk.laidOut);
    CHECK(fromData.decoded == fromChunk.decoded);
    CHECK(fromData.pixels == fromChunk.pixels);
}

// The chunk, scanned on its own, holds exactly the frame it was cut from.
void CheckChunkIsOneFrame(const std::uint8_t* chunk, std::uint32_t length, std::int32_t tableSize,
                          const GifFrame& frame)
{
    GifScanner single;
    single.SetData(chunk, length, tableSize);
    CHECK(single.CountFrames() == 1);
    CHECK(single.CurrentBlockKind() == GifBlockKind::Trailer);
    single.ResetScan();
    std::uint32_t againLength = 0;
    GifFrame again;
    const auto againChunk = single.ExtractNextFrame(againLength, again);
    CHECK(againChunk != nullptr);
    CHECK(againLength == length);
    CHECK(std::memcmp(againChunk.get(), chunk, length) == 0);
    CHECK(SameFacts(again, frame));
}

// Steps block by block: each skip moves by exactly the block's length.
void CheckBlockSteps(const std::uint8_t* data, std::uint32_t length, std::int32_t tableSize)
{
    GifScanner scanner;
    scanner.SetData(data, length, tableSize);
    for (;;) {
        const std::int32_t before = scanner.ScanPos();
        const std::int32_t blockLength = scanner.CurrentBlockLength();
        const GifBlockKind kind = scanner.CurrentBlockKind();
        CHECK((kind == GifBlockKind::Unrecognised) == (blockLength == -1));
        if (!scanner.SkipBlock()) {
            CHECK(scanner.ScanPos() == before);
            break;
        }
        CHECK(blockLength > 0);
        CHECK(static_cast<std::int64_t>(scanner.ScanPos()) == static_cast<std::int64_t>(before) + blockLength);
        CHECK(Within(scanner));
    }
    const std::int32_t chain = scanner.SubBlockChainLength(static_cast<std::uint32_t>(scanner.ScanPos()));
    CHECK(chain >= 0 && static_cast<std::uint64_t>(chain) <= length - static_cast<std::uint64_t>(scanner.ScanPos()));
}

void CheckFrames(const std::uint8_t* data, std::uint32_t length, std::int32_t tableSize)
{
    GifScanner counter;
    counter.SetData(data, length, tableSize);
    const std::int32_t count = counter.CountFrames();
    CHECK(count >= 0 && Within(counter));

    const bool headerFits = tableSize >= 0 && HeaderLength(tableSize) <= length;
    GifScanner cutter;
    GifScanner skipper;
    cutter.SetData(data, length, tableSize);
    skipper.SetData(data, length, tableSize);
    if (!headerFits) {
        CHECK(count == 0);
        CHECK(static_cast<std::uint32_t>(cutter.ScanPos()) == length);
    }

    std::int32_t chunks = 0;
    for (;;) {
        const std::int32_t before = cutter.ScanPos();
        std::uint32_t chunkLength = kUntouchedLength;
        GifFrame frame;
        frame.nDelay = kUntouchedField;
        const auto chunk = cutter.ExtractNextFrame(chunkLength, frame);
        const bool skipped = skipper.SkipFrame();
        CHECK(skipped == (chunk != nullptr));
        CHECK(cutter.ScanPos() == skipper.ScanPos());
        CHECK(cutter.ScanPos() >= before && Within(cutter));
        if (!chunk) {
            CHECK(chunkLength == kUntouchedLength && frame.nDelay == kUntouchedField);
            const std::int32_t stop = cutter.ScanPos();
            CHECK(cutter.ExtractNextFrame(chunkLength, frame) == nullptr);
            CHECK(cutter.ScanPos() == stop);
            CHECK(stop == counter.ScanPos());
            break;
        }
        ++chunks;
        CHECK(headerFits);
        const std::uint64_t header = HeaderLength(tableSize);
        CHECK(chunkLength > header + 1);
        const std::uint64_t span = chunkLength - header - 1;
        CHECK(span <= static_cast<std::uint64_t>(cutter.ScanPos() - before));
        CHECK(std::memcmp(chunk.get(), data, header) == 0);
        CHECK(std::memcmp(chunk.get() + header, data + cutter.ScanPos() - span, span) == 0);
        CHECK(chunk[chunkLength - 1] == kTrailer);
        CheckFacts(frame);
        CheckChunkIsOneFrame(chunk.get(), chunkLength, tableSize, frame);
        const auto stop = static_cast<std::uint32_t>(cutter.ScanPos());
        CheckFrameDecodes(data, length, tableSize, GifFrameSpan{static_cast<std::uint32_t>(stop - span), stop},
                          chunk.get(), chunkLength,
                          GifFrameSpan{static_cast<std::uint32_t>(header), static_cast<std::uint32_t>(header + span)});
    }
    CHECK(chunks == count);
}

// A frame's visible rows, at most kMaxDecodedSide of them each that wide.
std::vector<std::vector<std::uint8_t>>
Rows(GifImageLayout layout, bool& decoded,
     const std::function<bool(const GifImageLayout&, const pixmetra::GifRowSink&)>& decode)
{
    layout.nWidth = std::min(layout.nWidth, kMaxDecodedSide);
    layout.nHeight = std::min(layout.nHeight, kMaxDecodedSide);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(layout.nHeight));
    decoded = decode(layout, [&rows, &layout](std::int32_t y, const std::uint8_t* indices) {
        CHECK(y >= 0 && y < layout.nHeight);
        rows[static_cast<std::size_t>(y)].assign(indices, indices + layout.nWidth);
        return true;
    });
    return rows;
}

// The frame laid out and decoded through reads as in memory; when the file
// holds fewer bytes than it was opened with, either as in memory or failed.
void CheckFrameThroughReads(const std::uint8_t* data, std::uint32_t length, const pixmetra::GifInput& input, bool whole,
                            std::int32_t tableSize, const GifFrameSpan& span)
{
    GifImageLayout inMemory;
    GifImageLayout throughReads;
    const bool laidOut = pixmetra::ReadGifImageLayout(data, length, tableSize, span, inMemory);
    const bool readLaidOut = pixmetra::ReadGifImageLayout(input, tableSize, span, throughReads);
    CHECK(laidOut == readLaidOut || (!whole && laidOut));
    if (!laidOut || !readLaidOut) {
        return;
    }
    CHECK(inMemory.nCodeSizePos == throughReads.nCodeSizePos && inMemory.palette == throughReads.palette &&
          inMemory.nFrameWidth == throughReads.nFrameWidth && inMemory.nFrameHeight == throughReads.nFrameHeight);
    bool decoded = false;
    const auto fromMemory = Rows(inMemory, decoded, [&](const GifImageLayout& layout, const pixmetra::GifRowSink& row) {
        return pixmetra::DecodeGifImageRows(data, length, layout, row);
    });
    bool readDecoded = false;
    bool readFailed = false;
    const auto fromReads =
        Rows(inMemory, readDecoded, [&](const GifImageLayout& layout, const pixmetra::GifRowSink& row) {
            return pixmetra::DecodeGifImageRows(input, layout, row, &readFailed);
        });
    CHECK(!readFailed || !whole);
    if (!readFailed) {
        CHECK(decoded == readDecoded);
        CHECK(fromMemory == fromReads);
    } else {
        CHECK(!readDecoded);
    }
}

// The walk through reads of a file that holds served of its length bytes.
void CheckWalkThroughReads(const std::uint8_t* data, std::uint32_t length, std::uint32_t served)
{
    const pixmetra::GifInput input = pixmetra::GifInput::FromReads(
        [data, served](std::uint64_t pos, std::uint8_t* out, std::size_t count) -> long long {
            if (pos >= served) {
                return 0;
            }
            const std::size_t n = std::min<std::size_t>(count, served - pos);
            std::memcpy(out, data + pos, n);
            return static_cast<long long>(n);
        },
        length);
    pixmetra::GifFrameWalker walker(input);
    GifHeader header;
    if (!walker.Start(header)) {
        return;
    }
    GifScanner scanner;
    scanner.SetData(data, length, header.nColorTableSize);
    GifFrameSpan span;
    GifFrame frame;
    bool isImage = false;
    std::vector<std::uint8_t> chunk;
    while (walker.NextFrame(span, frame, isImage)) {
        std::uint32_t cutLength = 0;
        GifFrame cut;
        const auto expected = scanner.ExtractNextFrame(cutLength, cut);
        CHECK(expected != nullptr);
        CHECK(SameFacts(frame, cut));
        CHECK(span.nStop == static_cast<std::uint32_t>(scanner.ScanPos()));
        GifFrameSpan inChunk;
        CHECK(pixmetra::ReadGifFrameChunk(input, walker.HeaderBytes(), span, chunk, inChunk));
        CHECK(inChunk.nStop + 1 == cutLength);
        CHECK(std::memcmp(chunk.data(), expected.get(), cutLength) == 0);
        if (isImage) {
            CheckFrameThroughReads(data, length, input, served == length, header.nColorTableSize, span);
        }
    }
    CHECK(walker.Position() <= length);
    if (!walker.ReadFailed()) {
        // Every byte the walk read was the file's: it ends where the scanner does.
        std::uint32_t cutLength = 0;
        GifFrame cut;
        CHECK(scanner.ExtractNextFrame(cutLength, cut) == nullptr);
        CHECK(walker.Position() == static_cast<std::uint64_t>(scanner.ScanPos()));
    } else {
        CHECK(served < length);
    }
}

// Table sizes a careless caller might pass, picked by the input's last byte.
std::int32_t OddTableSize(const std::uint8_t* data, std::uint32_t length)
{
    const std::int32_t sizes[] = {
        -1,
        0,
        6,
        768,
        static_cast<std::int32_t>(length) - 13,
        static_cast<std::int32_t>(length) - 12,
        std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(),
    };
    const std::uint8_t pick = length == 0 ? 0 : data[length - 1];
    return sizes[pick % (sizeof sizes / sizeof sizes[0])];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const auto length = static_cast<std::uint32_t>(size);
    GifHeader header;
    const bool isGif = GifScanner::ReadHeader(data, length, header);
    if (isGif) {
        CHECK(HeaderLength(header.nColorTableSize) <= length);
        CheckFrames(data, length, header.nColorTableSize);
        CheckBlockSteps(data, length, header.nColorTableSize);
        CheckWalkThroughReads(data, length, length);
        // A file that lost some of its last bytes since it was opened.
        const std::uint32_t lost = length == 0 ? 0 : 1 + data[0] % 64u;
        CheckWalkThroughReads(data, length, length - std::min(lost, length));
    }
    const std::int32_t odd = OddTableSize(data, length);
    CheckFrames(data, length, odd);
    CheckBlockSteps(data, length, odd);
    return 0;
}
