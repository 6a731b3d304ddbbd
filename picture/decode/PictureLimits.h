// Bounds on what one picture may make us allocate, so that a damaged or
// hostile file fails to load instead of exhausting memory.
#pragma once

#include "preview/PreviewState.h"

#include <cstdint>

namespace pixmetra {

// A canvas, a still picture decoded whole, or one GIF frame's declared
// size: 64 Mpx (256 MiB at 4 bytes a pixel) is far above any screen or real
// GIF, while a 65535 x 65535 GIF screen would need 16 GiB. A JPEG's natural
// size may be larger: it is decoded at a reduced scale.
constexpr std::int64_t kMaxCanvasPixels = std::int64_t{64} * 1024 * 1024;

// A decoded GIF frame keeps one colour index a pixel.
constexpr std::int64_t kBytesPerFramePixel = 1;

// The kept pixels of all frames of one GIF together, at kBytesPerFramePixel.
// One load has 512 MiB in all; the frames get 384 MiB of it, leaving the
// rest for the canvas, the file's bytes, the decoder and the program itself.
// That is still over 1 200 frames of 640 x 480 or 190 of full HD.
constexpr std::int64_t kMaxAnimationBytes = std::int64_t{384} * 1024 * 1024;

// LZW gives at most 4096 pixels for one 12-bit code, under 2 731 pixels a
// byte of image data; a GIF cannot honestly keep more pixels than its bytes
// can describe. Frames whose data runs short would otherwise let a few
// hundred bytes fill a gigabyte of blank frames.
constexpr std::int64_t kMaxFramePixelsPerFileByte = 4096;

// The declared sizes of all frames of one GIF together: eight times a
// 60-frame full-HD animation. It bounds the work of frames that lie off the
// screen and so keep nothing.
constexpr std::int64_t kMaxGifDecodePixels = std::int64_t{1} << 30;

// What any GIF may keep whatever its size: one frame at the canvas limit.
constexpr std::int64_t kMinAnimationBytes = std::int64_t{64} * 1024 * 1024;

// A still read a row at a time into the size shown costs memory for that
// size only, but time for every pixel: 128 Mi pixels (a 134-megapixel
// photo, past any camera's but medium format's) take a decoder about half
// a second. A larger picture keeps its size from the header and shows no
// preview, and is not printed either: the preview and the print take the
// same pictures.
constexpr std::int64_t kMaxRowDecodedPixels = std::int64_t{128} * 1024 * 1024;
// The same in millions, as a refusal says it.
constexpr int kMaxRowDecodedMegapixels = int(kMaxRowDecodedPixels / 1'000'000);

inline bool FitsRowDecodeLimit(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxRowDecodedPixels / height;
}

// What one Qt image reader may allocate for a single decode, in MiB; the
// same 256 MiB as a canvas at its limit.
constexpr int kMaxDecodeMiB = 256;

// The largest picture file taken at all. Decoders read only what they need,
// but a GIF is walked in memory and a lossless WebP is held by libwebp
// while it decodes: twice what a 32-bit BMP of 64 Mpx takes is far above
// any photo.
constexpr std::int64_t kMaxFileBytes = std::int64_t{512} * 1024 * 1024;

// What libjpeg may allocate for one decode: a progressive file keeps the
// coefficients of the whole picture, 128 bytes a block of 8 x 8. One load has
// 512 MiB in all; 384 MiB of it hold a 100 Mpx colour photo's coefficients
// (300 MiB at 4:2:0) with room for the output and the program.
constexpr std::int64_t kMaxJpegDecoderBytes = std::int64_t{384} * 1024 * 1024;

// A progressive photo has about ten scans, and tools that tune the scan
// script stay far below this; each scan walks its part of the picture again.
constexpr int kMaxJpegScans = 256;

// How often all scans together may walk the picture's blocks, counted in
// whole pictures: the usual ten scans of a colour photo make about five, the
// six of a grey one six; twelve over the largest picture the memory limit
// lets through take the decoder well under a second.
constexpr int kMaxJpegPasses = 12;

// Work that no pass count limits: a few milliseconds of the decoder's time,
// so a small picture is bounded by its count of scans alone.
constexpr std::int64_t kFreeJpegBlockVisits = std::int64_t{1} << 20;

// Blocks of 8 x 8 that all scans together may walk, whatever the picture:
// what one pass over the largest grey picture JPEG allows (65500 x 65500)
// walks, the bound for files of one scan, which keep no coefficients.
constexpr std::int64_t kMaxJpegBlockVisits = std::int64_t{1} << 26;

// A chosen photo is first shown in the preview box, so the load that learns
// its size decodes it scaled to what that box shows.
constexpr int kFirstPreviewWidth = kPreviewBox.width;
constexpr int kFirstPreviewHeight = kPreviewBox.height;

inline bool FitsCanvasLimit(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && width * height <= kMaxCanvasPixels;
}

}  // namespace pixmetra
