// The block grammar on a position of its own, so that skipping a frame and
// cutting it out walk exactly the same way and a walk can be tried before
// the scan position is moved.
#pragma once

#include "picture/gif/GifScanner.h"
#include "picture/gif/detail/ByteReader.h"

#include <cstdint>

namespace pixmetra::gif {

// The scanner's view of its data: a scan position is 32-bit signed, so data
// beyond 2^31 - 1 bytes is never reached.
ByteReader ScannerBytes(const std::uint8_t* data, std::uint32_t length);

GifBlockKind BlockKindAt(const ByteReader& bytes, std::uint64_t pos);

// Length of the sub-block chain at pos, 0 when it is not closed within the data.
std::int32_t ChainLengthAt(const ByteReader& bytes, std::uint64_t pos);

// -1 for an unrecognised block, 0 when the block has no valid length.
std::int32_t BlockLengthAt(const ByteReader& bytes, std::uint64_t pos);

// Moves pos over the block there when the whole block lies within the data.
bool StepOverBlock(const ByteReader& bytes, std::uint64_t& pos);

bool IsGraphicBlock(GifBlockKind kind);

// One frame's walk: leading application and comment extensions, the optional
// graphic control extension, the blocks up to the graphic block, the graphic
// block. nStop is where the walk ended, after the last block passed; on a
// complete walk it is the end of the graphic block.
struct FrameWalk {
    bool bComplete = false;
    bool bHasControl = false;  // the frame starts with its graphic control extension
    GifBlockKind graphicKind = GifBlockKind::Unrecognised;
    std::uint64_t nStart = 0;    // first byte of the frame's span
    std::uint64_t nGraphic = 0;  // first byte of the graphic block
    std::uint64_t nStop = 0;
};

FrameWalk WalkFrame(const ByteReader& bytes, std::uint64_t pos);

// The facts of a frame a complete walk found: delay and disposal from its
// graphic control extension, geometry from its graphic block.
void ReadFrameFacts(const ByteReader& bytes, const FrameWalk& walk, GifFrame& frame);

}  // namespace pixmetra::gif
