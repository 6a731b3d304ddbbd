// Watches a program's first window and, once it has painted, prints the
// time on the monotonic clock and the window's size, and ends the process.
// Linked into a program, it starts with its QApplication.
#pragma once

#include <cstdint>

namespace pixmetra::bench {

std::int64_t MonotonicNs();

}  // namespace pixmetra::bench
