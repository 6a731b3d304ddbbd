// Bounds on what one picture may make us allocate, so that a damaged or
// hostile file fails to load instead of exhausting memory.
#pragma once

#include <cstdint>

namespace pixmetra {

// A canvas or one decoded frame: 64 Mpx (256 MiB at 4 bytes a pixel) is far
// above any screen or real GIF, while a 65535 x 65535 GIF screen needs 16 GiB.
// A still photo's natural size may be larger: it is only ever decoded scaled.
constexpr std::int64_t kMaxCanvasPixels = std::int64_t{64} * 1024 * 1024;

// All decoded frames of one animation together: ten times a 200-frame
// 640 x 480 animation, still a small part of a desktop's memory.
constexpr std::int64_t kMaxAnimationBytes = std::int64_t{1} << 30;

// What one Qt image reader may allocate for a single decode, in MiB; the
// same 256 MiB as a canvas at its limit.
constexpr int kMaxDecodeMiB = 256;

constexpr std::int64_t kBytesPerPixel = 4;

inline bool FitsCanvasLimit(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width * height <= kMaxCanvasPixels;
}

}  // namespace pixmetra
