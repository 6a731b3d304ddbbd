// Decodes a GIF's frames, each at its own rectangle clipped to the
// logical screen, into compact pictures: 8-bit indices with their colour
// table, the transparent index an entry with alpha 0.
#pragma once

#include "picture/control/PictureFrame.h"
#include "picture/control/PictureLimits.h"
#include "picture/gif/GifScanner.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace pixmetra {

// What one load may make the frame decoder do. Frames are checked in file
// order before any is decoded, so the same frames are dropped however the
// decoding is shared out.
struct GifFrameLimits {
    // One frame's declared size: the pixels its data may run through.
    std::int64_t maxFramePixels = kMaxCanvasPixels;
    // The kept pixels of all frames together, in bytes.
    std::int64_t maxKeptBytes = kMaxAnimationBytes;
    // The declared sizes of all frames together.
    std::int64_t maxDecodePixels = kMaxGifDecodePixels;
    // The part of the logical screen that can show, from its top-left
    // corner: frames are drawn unscaled, so what lies beyond the display
    // never shows and is not kept.
    std::int32_t visibleWidth = INT32_MAX;
    std::int32_t visibleHeight = INT32_MAX;
};

// The frames that decode, in file order, with their facts from the file. A
// frame over the per-frame limit, one that does not decode, and every frame
// from the first that would pass a total limit on are left out. The frames
// are decoded side by side on up to threads threads (0: one per core); the
// result is the same for any number, and all have ended when this returns.
std::vector<PictureFrame> DecodeGifFrames(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const GifFrameLimits& limits = {}, unsigned threads = 0);

}  // namespace pixmetra
