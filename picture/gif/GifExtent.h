// How much of a file a GIF read from it counts as read.
#pragma once

#include <cstddef>

namespace pixmetra {

// A walk through a file reads its first window whole, so at least this much
// counts as read, however few bytes a small GIF's blocks span.
constexpr std::size_t kGifFirstRead = 64 * 1024;

}  // namespace pixmetra
