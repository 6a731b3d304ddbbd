// A camera raw file written by the tests: a DNG laid out as cameras write
// it (a preview in IFD0, marked reduced, the full sensor image in its
// sub-directory), its photosites a red, green, green, blue mosaic of the
// given picture. Plain bytes, for the header tests and the fuzzers' seeds.
#pragma once

#include "tests/header/HeaderFixtures.h"

#include <cstdint>

namespace pixmetra::test {

struct DngPicture {
    std::uint32_t width = 0;  // even
    std::uint32_t height = 0;
    Bytes rgb;            // 3 bytes a pixel, row by row, as stored
    int orientation = 1;  // the TIFF orientation tag
    // Empty: a black RGB preview of a quarter of the size; else these JPEG
    // bytes, of the given size, as cameras write it.
    Bytes jpegPreview;
    std::uint32_t previewWidth = 0;
    std::uint32_t previewHeight = 0;
    // Where IFD0 says the preview lies; 0: where it does lie.
    std::uint32_t previewOffset = 0;
};

Bytes Dng(const DngPicture& picture);

// A small DNG of one colour, as a header sample and fuzzer seed; LibRaw
// takes sides of 22 pixels or more.
Bytes SmallDng(std::uint32_t width, std::uint32_t height, int orientation);

}  // namespace pixmetra::test
