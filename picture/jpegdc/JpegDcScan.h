// The DC coefficients of a progressive JPEG, read from its first scans.
// At 1/8 each block of 8 x 8 is one pixel, its DC, so a preview needs only
// the scans that bring the DC of every component: a small part of the
// file, and two bytes a block where a decoder keeps 128 for all
// coefficients of the picture. Anything unusual (another kind of JPEG, a
// scan order that is not plain, a damaged code or restart) is refused
// with its reason, for a full decoder to deal with.
#pragma once

#include "picture/header/JpegScanWalk.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pixmetra {

enum class JpegDcFailure {
    None,
    Unsupported,  // another kind of JPEG (not progressive Huffman of 8 bits), or a scan order this reader leaves alone
    Corrupt,      // a header, a table or a code that cannot be
    DataEnds,     // the data ends, or meets a marker, before the DC of every component does
    TooLarge,     // the coefficients would pass the memory limit
    Cancelled,
};

struct JpegDcComponent {
    int id = 0;
    int h = 1;  // sampling factors
    int v = 1;
    int quantTable = 0;
    int blocksWide = 0;  // the blocks kept, whole MCUs of the picture
    int blocksHigh = 0;
    int quant = -1;  // the DC quantizer, taken from its table when the component's first scan starts; -1 before
    int shift = -1;  // the point transform of the DC bits read so far; -1 while there are none
    // blocksWide x blocksHigh, as a decoder keeps them: shifted, not
    // quantized; in the picture's memory.
    std::int16_t* dc = nullptr;
};

// Zeroed memory mapped on its own: the coefficients are dropped as soon as
// their rows are made, and a mapping goes back to the system then, where a
// worker thread's heap would keep the pages.
class JpegDcMemory {
public:
    JpegDcMemory() = default;
    // Null Data() when the system refuses the memory.
    explicit JpegDcMemory(std::size_t values);
    ~JpegDcMemory();
    JpegDcMemory(JpegDcMemory&& other) noexcept;
    JpegDcMemory& operator=(JpegDcMemory&& other) noexcept;
    JpegDcMemory(const JpegDcMemory&) = delete;
    JpegDcMemory& operator=(const JpegDcMemory&) = delete;

    std::int16_t* Data() const { return m_data; }

private:
    std::int16_t* m_data = nullptr;
    std::size_t m_bytes = 0;
};

struct JpegDcPicture {
    int width = 0;
    int height = 0;
    int maxH = 1;
    int maxV = 1;
    std::vector<JpegDcComponent> components;  // in the frame's order
    int scans = 0;        // read, in file order, up to the one after which every component had its DC
    JpegDcMemory memory;  // every component's coefficients
};

// Reads the frame header and the scans up to the first after which every
// component has its DC; later scans are not read. The coefficients' memory
// is checked against memoryBytes before it is taken. keepGoing is asked
// between chunks read and rows of blocks.
JpegDcFailure ReadJpegDc(std::uint64_t length, const JpegFetch& fetch, std::int64_t memoryBytes,
                         const std::function<bool()>& keepGoing, JpegDcPicture& picture);

}  // namespace pixmetra
