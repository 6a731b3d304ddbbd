// A GIF LZW encoder: codes grow from the minimum code size + 1 to 12 bits,
// the table starts over with a clear code when it is full, and the codes are
// packed least significant bit first, as the format has them.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace pixmetra::test {

// What an encoding did, so tests can show that their pictures reach the
// paths they are meant to.
struct LzwStats {
    int codes = 0;  // all codes written, clear and end codes included
    int clears = 0;
    int widestCode = 0;  // bits
};

// The smallest minimum code size whose literals hold indices 0..maxIndex;
// never below 2, which the format asks of two-colour pictures too.
int LzwMinCodeSize(int maxIndex);

// The image data, without the minimum code size byte and not yet cut into
// sub-blocks. Throws std::invalid_argument for a code size outside 2..8 or an
// index its literals do not hold.
QByteArray LzwEncode(const std::vector<std::uint8_t>& pixels, int minCodeSize, LzwStats* stats = nullptr);

}  // namespace pixmetra::test
