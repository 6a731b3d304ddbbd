// Decodes a GIF's frames, each at its own rectangle clipped to the
// logical screen, into compact pictures: 8-bit indices with their colour
// table, the transparent index an entry with alpha 0.
#pragma once

#include "picture/control/PictureFrame.h"
#include "picture/decode/LoadResult.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/ScaledStill.h"
#include "picture/gif/GifInput.h"
#include "picture/gif/GifScanner.h"

#include <QSize>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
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
//
// From a file each frame is read as its own one-frame GIF while it decodes,
// never the whole file: a file that is cut or rewritten meanwhile, so that
// its bytes are no longer what the walk found, gives no frames and failure
// says so, as it does for a header that is no GIF's.
std::vector<PictureFrame> DecodeGifFrames(const GifInput& input, const GifFrameLimits& limits = {},
                                          unsigned threads = 0, const Operation* operation = nullptr,
                                          LoadResult* failure = nullptr);

// The same on a GIF held in memory; header is its ReadHeader's.
std::vector<PictureFrame> DecodeGifFrames(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const GifFrameLimits& limits = {}, unsigned threads = 0,
                                          const Operation* operation = nullptr);

// A one-frame GIF's frame on its logical screen, shrunk by the largest whole
// factor whose result still covers coverFor(screen) and made straight from
// the frame's rows of indices, so that neither the frame nor the screen is
// ever held whole. Pixels are premultiplied ARGB32 and average with their
// alpha: the transparent index and the screen around the frame count as
// transparent. With onlyWhenLarger, none when the frame's part on the screen
// has no more pixels than the cover or the factor is 1: kept as indices it
// costs less. The frame taken is the one DecodeGifFrames would give first;
// without one, or when it does not decode, the image is null and failure
// says why, as it does for a cancelled load.
//
// From a file the frame is read through a window of a few KiB as it
// decodes; a file that no longer holds what the walk found fails as a read.
std::optional<ScaledStill> ShrinkGifStill(const GifInput& input, const GifHeader& header,
                                          const std::function<QSize(QSize)>& coverFor, bool onlyWhenLarger,
                                          LoadResult& failure, const Operation* operation = nullptr);

// The same on a GIF held in memory.
std::optional<ScaledStill> ShrinkGifStill(const std::uint8_t* data, std::uint32_t length, const GifHeader& header,
                                          const std::function<QSize(QSize)>& coverFor, bool onlyWhenLarger,
                                          LoadResult& failure, const Operation* operation = nullptr);

// The same from a file, for a larger draw of a still made that way: a
// ScaledStillDecoder.
std::optional<ScaledStill> DecodeGifStillRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                              LoadResult& failure, Operation* operation = nullptr);

}  // namespace pixmetra
