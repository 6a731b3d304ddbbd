// Packing of a small order that needs no fewer sheets than any guillotine
// packing would: every subset of pieces with the outlines its guillotine
// packings can have, then the fewest subsets that cover the order.
#pragma once

#include "sheet/PackingPieces.h"

#include <optional>

namespace pixmetra {

// The search grows as three to the number of pieces; beyond this the
// greedy packing alone serves.
inline constexpr std::size_t kExactPackingPieces = 10;

// Nothing when there are more pieces than that. A roll: one bin of the
// least height within binW.
std::optional<std::vector<PackedBin>> PackExactly(const std::vector<Piece>& pieces, double binW, double binH,
                                                  bool roll);

}  // namespace pixmetra
