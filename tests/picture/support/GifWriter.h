// Writes small GIF files for tests and benchmarks. By default the image data
// is LZW without compression: 8-bit literal codes with a clear code often
// enough that the code width never grows, which every decoder reads. With
// compress set it is LZW-compressed as real files are.
#pragma once

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace pixmetra::test {

struct GifFrameLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool hasControl = true;     // write a graphic control extension
    int delay = 0;              // hundredths of a second, 0..65535
    int disposal = 0;           // 0..7
    int transparentIndex = -1;  // -1: none
    std::vector<std::uint8_t>
        pixels;               // palette indices, row by row; fewer than width * height leave the rest to the decoder
    bool plainText = false;   // graphic block is a plain text extension, no image
    bool interlaced = false;  // rows written in the four interlace passes
};

struct GifLayout {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<QRgb> palette;   // at most 128 entries, 256 when compressed; empty: no global table
    bool loopExtension = false;  // NETSCAPE2.0 looping extension in front of the frames
    std::vector<GifFrameLayout> frames;
    bool trailer = true;
    // LZW-compressed image data, with the smallest minimum code size that
    // holds the colour table and the frames' indices.
    bool compress = false;
};

// A frame of one colour index.
GifFrameLayout SolidFrame(int left, int top, int width, int height, std::uint8_t index, int delay = 0,
                          int disposal = 0);

QByteArray WriteGif(const GifLayout& layout);

// A colour table of up to 256 colours that all differ, so that a decoded
// pixel tells which index it came from.
std::vector<QRgb> DistinctPalette(int colours);

}  // namespace pixmetra::test
