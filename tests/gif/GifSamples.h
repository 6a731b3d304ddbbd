// Small GIFs, each showing one rule of the frame grammar, with the frame
// count a scan must find and where it must stop. The frame tests walk them
// and the fuzzer starts from them.
#pragma once

#include "tests/gif/GifBuilder.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pixmetra::test {

struct GifSample {
    std::string name;
    Bytes bytes;
    std::int32_t frames = 0;
    std::uint32_t stop = 0;  // scan position after counting
};

const std::vector<GifSample>& GifSamples();

// Names the sample in test output instead of dumping its bytes.
void PrintTo(const GifSample& sample, std::ostream* os);

}  // namespace pixmetra::test
