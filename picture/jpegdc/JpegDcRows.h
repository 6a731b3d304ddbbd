// The DC coefficients of a progressive JPEG as its picture at 1/8, a pixel
// a block, made as libjpeg makes its own 1/8 output from the same
// coefficients: the DC dequantized and scaled as its 1 x 1 inverse DCT
// does, chroma repeated over the blocks of luma it covers (a decoder does
// no smooth upsampling at 1/8), and YCbCr turned into RGB with the same
// integer arithmetic.
#pragma once

#include "picture/jpegdc/JpegDcScan.h"

#include <cstdint>
#include <vector>

namespace pixmetra {

// How the components make a pixel.
enum class JpegDcColour {
    Grey,   // one component
    YCbCr,  // three
    Rgb,    // three, stored as they are
};

// Where red and blue go in the four bytes of a pixel; the fourth is 255.
enum class JpegDcOrder { Rgbx, Bgrx };

class JpegDcRows {
public:
    // The picture's components must be what colour says: see Fits.
    JpegDcRows(const JpegDcPicture& picture, JpegDcColour colour, JpegDcOrder order);

    static bool Fits(const JpegDcPicture& picture, JpegDcColour colour);

    // The stored size divided by 8, rounded up.
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Row y into Width() pixels of four bytes.
    void Row(int y, std::uint8_t* out);

private:
    const JpegDcPicture& m_picture;
    JpegDcColour m_colour;
    JpegDcOrder m_order;
    int m_width = 0;
    int m_height = 0;
    // For each component, the block column each output column shows.
    std::vector<std::vector<int>> m_columns;
    std::vector<std::vector<std::uint8_t>> m_samples;  // one row of each component
};

}  // namespace pixmetra
