// Decodes one frame's image of a GIF held in memory to 8-bit colour indices
// with its colour table, keeping only the part of the frame that lies on the
// logical screen: pixels outside it never show. Plain C++ on a byte buffer;
// every read is bounds-checked, and the work is bounded by the frame's own
// size, never by the logical screen's.
#pragma once

#include "picture/gif/GifInput.h"
#include "picture/gif/GifScanner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace pixmetra {

struct GifImageLayout {
    std::int32_t nFrameWidth = 0;  // as the image descriptor declares it
    std::int32_t nFrameHeight = 0;
    std::int32_t nWidth = 0;  // the visible part: the frame clipped to the logical screen
    std::int32_t nHeight = 0;
    // 0xAARRGGBB per index: the local table, else the global one; the
    // transparent index and indices beyond the table have alpha 0.
    std::array<std::uint32_t, 256> palette{};
    // An index with alpha 0 for pixels the image data does not reach.
    bool bHasFill = false;
    std::uint8_t nFillIndex = 0;
    bool bInterlaced = false;
    std::uint32_t nCodeSizePos = 0;  // the LZW minimum code size byte; the data chain follows
};

// Reads the frame's image descriptor, colour table and transparency (of the
// last graphic control extension in front of the image). False when the
// frame's graphic block is not an image or its blocks do not lie within the
// data. colorTableSize is the header's nColorTableSize.
bool ReadGifImageLayout(const std::uint8_t* data, std::uint32_t length, std::int32_t colorTableSize,
                        const GifFrameSpan& span, GifImageLayout& layout);

// The same through the input's reads; false as well when a read fails.
bool ReadGifImageLayout(const GifInput& input, std::int32_t colorTableSize, const GifFrameSpan& span,
                        GifImageLayout& layout);

// Decodes the image into nHeight rows of nWidth indices, stride bytes apart.
// Decoding ends after the frame's own width x height pixels, once the rows
// of a frame that is not interlaced pass the visible part, at the end code,
// at an invalid code or at the end of the data chain; pixels it did not reach
// get the fill index. False when the LZW minimum code size is outside 1..8,
// or when pixels are left and there is no fill index.
bool DecodeGifImage(const std::uint8_t* data, std::uint32_t length, const GifImageLayout& layout, std::uint8_t* pixels,
                    std::ptrdiff_t stride);

// Receives one visible row y of nWidth indices; false ends the decode.
using GifRowSink = std::function<bool(std::int32_t y, const std::uint8_t* indices)>;

// Decodes the image as DecodeGifImage does without keeping it: each visible
// row goes to row as it completes, top down or in the order of the four
// interlace passes, and the rows the data does not reach follow as fill, in
// order. Each visible row comes exactly once when this returns true; false
// also when row ended the decode.
bool DecodeGifImageRows(const std::uint8_t* data, std::uint32_t length, const GifImageLayout& layout,
                        const GifRowSink& row);

// The same through the input's reads, from a file through a window of a
// few KiB, so that a large frame is decoded without being held. A read that
// fails or comes short ends the decode: false, with readFailed set.
bool DecodeGifImageRows(const GifInput& input, const GifImageLayout& layout, const GifRowSink& row,
                        bool* readFailed = nullptr);

}  // namespace pixmetra
