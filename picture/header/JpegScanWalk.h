// Walks a JPEG file's markers from its start to its end marker without
// decoding: each scan's header is handed on, its entropy-coded data skipped
// by looking for the next marker. It tells what a decode of every scan
// would have to do, at the cost of reading the file once.
#pragma once

#include <cstdint>
#include <functional>

namespace pixmetra {

struct JpegScanHeader {
    int components = 0;     // 1 to 4
    int ids[4] = {};        // component identifiers, as the frame header names them
    int spectralStart = 0;  // Ss
    int spectralEnd = 0;    // Se
};

enum class JpegWalkEnd {
    EndMarker,  // reached the end marker
    DataEnds,   // the file ends first: a truncated file
    Stopped,    // onScan asked to stop
    ReadFailed,
    Malformed,  // a scan header that cannot be one
};

struct JpegWalk {
    JpegWalkEnd end = JpegWalkEnd::DataEnds;
    int scans = 0;
};

using JpegFetch = std::function<long long(std::uint64_t pos, std::uint8_t* out, std::size_t count)>;

// onScan gets each scan header in file order and returns false to stop the
// walk there. keepGoing is asked between chunks read, to end the walk early
// (a cancelled load).
JpegWalk WalkJpegScans(std::uint64_t length, const JpegFetch& fetch,
                       const std::function<bool(const JpegScanHeader&)>& onScan,
                       const std::function<bool()>& keepGoing = {});

}  // namespace pixmetra
