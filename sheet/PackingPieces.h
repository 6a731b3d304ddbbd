// What the packers work on: every copy of a print as one piece, grown by
// the gap on its right and bottom so that pieces can touch, in a bin grown
// by one gap likewise.
#pragma once

#include <cstddef>
#include <vector>

namespace pixmetra {

// Lengths come from centimetres times ten; a difference this small is the
// arithmetic's, not the paper's.
inline constexpr double kPackSlackMm = 1e-6;

struct Piece {
    double w = 0.0;
    double h = 0.0;
};

struct PiecePlace {
    std::size_t piece = 0;
    double x = 0.0;
    double y = 0.0;
    bool turned = false;
};

using PackedBin = std::vector<PiecePlace>;

inline bool FitsIn(double length, double room)
{
    return length <= room + kPackSlackMm;
}

}  // namespace pixmetra
