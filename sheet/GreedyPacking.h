// Packing for orders of any size: sheet by sheet, each filled by the best
// of several simple guillotine rules (the free space kept as rectangles,
// each placement cutting one of them in two).
#pragma once

#include "sheet/PackingPieces.h"

namespace pixmetra {

// Every piece must fit the bin in one of its turns. A roll is one bin of
// height binH (large enough for all pieces), packed as short as it goes.
std::vector<PackedBin> PackGreedily(const std::vector<Piece>& pieces, double binW, double binH, bool roll);

// How far down a bin's pieces reach.
double UsedLength(const std::vector<Piece>& pieces, const PackedBin& bin);

}  // namespace pixmetra
