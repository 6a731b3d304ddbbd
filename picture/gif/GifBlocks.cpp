/*
 * Walks a GIF's blocks by position, without decoding image data. A block's kind gives its length,
 * the length lets StepOverBlock move on, and WalkFrame chains such steps from leading extensions
 * to the end of one graphic block. ReadFrameFacts then reads the fields at the positions the walk
 * recorded. Lengths are signed 32-bit, which holds because ScannerBytes caps the data first.
 */
#include "picture/gif/detail/GifBlocks.h"

#include "picture/gif/detail/GifGrammar.h"

#include <limits>

namespace pixmetra::gif {
namespace {

// Both values stop a walk in StepOverBlock, but they differ for direct callers of BlockLengthAt:
// -1 is a block of no known kind, 0 a known kind whose length can't be established, such as one
// cut short.
constexpr std::int32_t kUnrecognisedLength = -1;
constexpr std::int32_t kInvalidLength = 0;

// Differs from a delay of 0, which a graphic control extension can really hold.
constexpr std::int32_t kNoDelay = -1;

std::int32_t FieldAt(const ByteReader& bytes, std::uint64_t pos)
{
    // Only called inside blocks the walk has already found within the data.
    return bytes.U16(pos).value_or(0);
}

// A block whose fixed part of chainOffset bytes is followed by a sub-block chain.
std::int32_t FixedPartAndChain(const ByteReader& bytes, std::uint64_t pos, std::uint64_t chainOffset)
{
    // Zero can only mean failure here, as even an empty chain counts its terminator byte.
    const std::int32_t chain = ChainLengthAt(bytes, pos + chainOffset);
    if (chain == 0) {
        return kInvalidLength;
    }
    // The chain ends within the data and positions stay below 2^31, so this fits.
    return static_cast<std::int32_t>(chainOffset + static_cast<std::uint64_t>(chain));
}

std::int32_t ImageBlockLength(const ByteReader& bytes, std::uint64_t pos)
{
    const std::optional<std::uint8_t> packed = bytes.Byte(pos + kImagePackedOffset);
    if (!packed) {
        return kInvalidLength;
    }
    // The optional local colour table shifts the chain, so its size must come from the packed byte
    // first. With a four-colour table the chain starts at 10 + 12 + 1 = 23 bytes past pos.
    const std::uint64_t chainOffset = kImageDescriptorLength + ColorTableBytes(*packed) + kLzwCodeSizeLength;
    return FixedPartAndChain(bytes, pos, chainOffset);
}

}  // namespace

ByteReader ScannerBytes(const std::uint8_t* data, std::uint32_t length)
{
    // Longer data is cut to 2^31 - 1 bytes, so that lengths found within it fit the signed
    // results; blocks beyond the cut count as absent.
    constexpr auto kMaxScanLength = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    return ByteReader(data, length < kMaxScanLength ? length : kMaxScanLength);
}

GifBlockKind BlockKindAt(const ByteReader& bytes, std::uint64_t pos)
{
    const std::optional<std::uint8_t> introducer = bytes.Byte(pos);
    if (!introducer) {
        return GifBlockKind::Unrecognised;
    }
    switch (*introducer) {
    case kImageSeparator: return GifBlockKind::ImageDescriptor;
    case kTrailer: return GifBlockKind::Trailer;
    case kExtensionIntroducer: break;
    default: return GifBlockKind::Unrecognised;
    }
    // An extension introducer as the last byte has no label to read and is treated like an unknown
    // block.
    const std::optional<std::uint8_t> label = bytes.Byte(pos + kLabelOffset);
    if (!label) {
        return GifBlockKind::Unrecognised;
    }
    switch (*label) {
    case kApplicationLabel: return GifBlockKind::ApplicationExtension;
    case kCommentLabel: return GifBlockKind::CommentExtension;
    case kGraphicControlLabel: return GifBlockKind::GraphicControlExtension;
    case kPlainTextLabel: return GifBlockKind::PlainTextExtension;
    default: return GifBlockKind::Unrecognised;
    }
}

std::int32_t ChainLengthAt(const ByteReader& bytes, std::uint64_t pos)
{
    // Hops from size byte to size byte: for 02 AA BB 00 it goes from offset 0 to 3, finds the
    // terminator and returns 4, terminator included. Running out of data before a terminator
    // returns 0.
    std::uint64_t at = pos;
    for (;;) {
        const std::optional<std::uint8_t> size = bytes.Byte(at);
        if (!size) {
            return 0;
        }
        if (*size == kChainTerminator) {
            const std::uint64_t length = at - pos + kSubBlockSizeLength;
            if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return 0;
            }
            return static_cast<std::int32_t>(length);
        }
        at += kSubBlockSizeLength + *size;
    }
}

std::int32_t BlockLengthAt(const ByteReader& bytes, std::uint64_t pos)
{
    switch (BlockKindAt(bytes, pos)) {
    case GifBlockKind::ApplicationExtension: return FixedPartAndChain(bytes, pos, kApplicationChainOffset);
    case GifBlockKind::CommentExtension: return FixedPartAndChain(bytes, pos, kCommentChainOffset);
    // The fixed lengths here and for the trailer are returned without checking that the bytes are
    // present; StepOverBlock makes that check.
    case GifBlockKind::GraphicControlExtension: return static_cast<std::int32_t>(kGraphicControlLength);
    case GifBlockKind::PlainTextExtension: return FixedPartAndChain(bytes, pos, kPlainTextChainOffset);
    case GifBlockKind::ImageDescriptor: return ImageBlockLength(bytes, pos);
    case GifBlockKind::Trailer: return static_cast<std::int32_t>(kTrailerLength);
    case GifBlockKind::Unrecognised: break;
    }
    return kUnrecognisedLength;
}

bool StepOverBlock(const ByteReader& bytes, std::uint64_t& pos)
{
    // On failure pos stays at the block that couldn't be passed. On success it grows by at least
    // one byte, which is what guarantees that the loops in WalkFrame end.
    const std::int32_t length = BlockLengthAt(bytes, pos);
    if (length <= 0 || !bytes.Contains(pos, static_cast<std::uint64_t>(length))) {
        return false;
    }
    pos += static_cast<std::uint64_t>(length);
    return true;
}

bool IsGraphicBlock(GifBlockKind kind)
{
    return kind == GifBlockKind::ImageDescriptor || kind == GifBlockKind::PlainTextExtension;
}

// Returns early with bComplete unset when a step fails or no graphic block follows; nStop then
// marks the block where the walk stopped. On success nStop is just past the graphic block, where
// the next frame's walk can begin.
FrameWalk WalkFrame(const ByteReader& bytes, std::uint64_t pos)
{
    FrameWalk walk;
    walk.nStop = pos;

    // Extensions in front of a frame belong to no frame.
    GifBlockKind kind = BlockKindAt(bytes, walk.nStop);
    while (kind == GifBlockKind::ApplicationExtension || kind == GifBlockKind::CommentExtension) {
        if (!StepOverBlock(bytes, walk.nStop)) {
            return walk;
        }
        kind = BlockKindAt(bytes, walk.nStop);
    }
    // Set after the skipped extensions, so with a control extension nStart points at it, which
    // ReadFrameFacts relies on.
    walk.nStart = walk.nStop;

    if (kind == GifBlockKind::GraphicControlExtension) {
        // Set before the step, so it can be true even for a control extension that is cut short;
        // only bComplete vouches for the whole frame.
        walk.bHasControl = true;
        if (!StepOverBlock(bytes, walk.nStop)) {
            return walk;
        }
        kind = BlockKindAt(bytes, walk.nStop);
        // Application, comment and further control extensions up to the
        // graphic block are part of this frame.
        while (!IsGraphicBlock(kind) && kind != GifBlockKind::Trailer && kind != GifBlockKind::Unrecognised) {
            if (!StepOverBlock(bytes, walk.nStop)) {
                return walk;
            }
            kind = BlockKindAt(bytes, walk.nStop);
        }
    }
    if (!IsGraphicBlock(kind)) {
        return walk;
    }

    walk.graphicKind = kind;
    walk.nGraphic = walk.nStop;
    if (!StepOverBlock(bytes, walk.nStop)) {
        return walk;
    }
    walk.bComplete = true;
    return walk;
}

// Needs a walk with bComplete set: otherwise nGraphic may not mark a block, and reads past the
// data would quietly yield 0.
void ReadFrameFacts(const ByteReader& bytes, const FrameWalk& walk, GifFrame& frame)
{
    // The values come from the control extension at nStart; further ones that WalkFrame stepped
    // over on the way to the graphic block have no effect.
    if (walk.bHasControl) {
        const std::uint8_t packed = bytes.Byte(walk.nStart + kGraphicControlPackedOffset).value_or(0);
        frame.nDelay = FieldAt(bytes, walk.nStart + kGraphicControlDelayOffset);
        // Disposal sits in bits 2 to 4 of the packed byte: 0x09 shifted right by 2 and masked
        // gives 2.
        frame.nDisposal = static_cast<GifDisposal>((packed >> kDisposalShift) & kDisposalMask);
    } else {
        frame.nDelay = kNoDelay;
        frame.nDisposal = GifDisposal::None;
    }

    const std::uint64_t at = walk.nGraphic;
    if (walk.graphicKind == GifBlockKind::ImageDescriptor) {
        frame.nLeft = FieldAt(bytes, at + kImageLeftOffset);
        frame.nTop = FieldAt(bytes, at + kImageTopOffset);
        frame.nWidth = FieldAt(bytes, at + kImageWidthOffset);
        frame.nHeight = FieldAt(bytes, at + kImageHeightOffset);
    } else {
        // A plain text block has no image rectangle, so its text grid's position and size serve as
        // the frame's.
        frame.nLeft = FieldAt(bytes, at + kTextGridLeftOffset);
        frame.nTop = FieldAt(bytes, at + kTextGridTopOffset);
        frame.nWidth = FieldAt(bytes, at + kTextGridWidthOffset);
        frame.nHeight = FieldAt(bytes, at + kTextGridHeightOffset);
    }
}

}  // namespace pixmetra::gif
