/*
 * Packs a small set of pieces by going through all its subsets, each a bit mask with bit i for
 * pieces[i]. Outlines first finds, for each subset, the sizes in which it fits a single bin,
 * building on the results for smaller subsets. PackExactly then takes the shortest outline of the
 * whole set for a roll, or joins fitting subsets into the fewest bins. Only then does Emit follow
 * the chosen outline down to its single pieces and write their places.
 */
#include "sheet/ExactPacking.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pixmetra {
namespace {

using Mask = std::uint32_t;

// One outline a guillotine packing of a subset can have: a single piece,
// or two packings of its parts side by side or one above the other.
struct Outline {
    double w = 0.0;
    double h = 0.0;
    Mask part = 0;           // the first part; 0 for a single piece
    std::size_t first = 0;   // its outline, or the piece
    std::size_t second = 0;  // the outline of the rest
    // Set when the second part lies below the first, clear when it lies to its right.
    bool stacked = false;
    // Used for a single piece only: its width and height are swapped.
    bool turned = false;
};

// Only the outlines no other outline beats on both sides.
void KeepSmallest(std::vector<Outline>& outlines)
{
    // With widths rising, an outline is worth keeping only if it is lower than the last one kept.
    // Of 100 x 150, 150 x 100 and 160 x 120 the third goes, being wider and higher than the
    // second.
    std::sort(outlines.begin(), outlines.end(),
              [](const Outline& a, const Outline& b) { return a.w != b.w ? a.w < b.w : a.h < b.h; });
    std::vector<Outline> kept;
    for (const Outline& o : outlines) {
        if (kept.empty() || o.h < kept.back().h - kPackSlackMm) {
            // Widths within the slack count as the same, so the lower outline replaces the earlier
            // one.
            if (!kept.empty() && o.w <= kept.back().w + kPackSlackMm)
                kept.back() = o;
            else
                kept.push_back(o);
        }
    }
    outlines = std::move(kept);
}

// Masks are filled in rising order, so both parts of a split, being smaller numbers, are complete
// and already pruned. The indices stored in first and second rely on this: a list must not change
// once a larger mask refers to it.
class Outlines {
public:
    Outlines(const std::vector<Piece>& pieces, double binW, double binH)
        : m_pieces(pieces), m_outlines(std::size_t(1) << pieces.size())
    {
        const Mask all = Full();
        for (Mask mask = 1; mask <= all; ++mask) {
            std::vector<Outline>& out = m_outlines[mask];
            // Isolates the lowest set bit: 0110 gives 0010.
            const Mask low = mask & (~mask + 1);
            if (mask == low) {
                const std::size_t i = std::size_t(__builtin_ctz(mask));
                const Piece& p = pieces[i];
                for (const bool turned : {false, true}) {
                    const double w = turned ? p.h : p.w;
                    const double h = turned ? p.w : p.h;
                    if (FitsIn(w, binW) && FitsIn(h, binH))
                        out.push_back(Outline{w, h, 0, i, 0, false, turned});
                }
            } else {
                const Mask rest = mask ^ low;
                // Each split once: the part holding the lowest piece first.
                for (Mask sub = rest;; sub = (sub - 1) & rest) {
                    // The loop steps sub down through every subset of rest, ending with 0: for 110
                    // it takes 110, 100, 010 and 000.
                    const Mask part = low | sub;
                    // The whole mask is no split; its other part would be empty.
                    if (part != mask)
                        Combine(mask, part, binW, binH);
                    if (sub == 0)
                        break;
                }
            }
            KeepSmallest(out);
        }
    }

    Mask Full() const { return Mask((std::size_t(1) << m_pieces.size()) - 1); }
    const std::vector<Outline>& Of(Mask mask) const { return m_outlines[mask]; }

    // Here x and y are the top-left corner of the outline. The first part keeps that corner and
    // the second is shifted by the first's height or width.
    void Emit(Mask mask, std::size_t index, double x, double y, PackedBin& bin) const
    {
        const Outline& o = m_outlines[mask][index];
        // A split's part always holds the lowest piece, so 0 can only mean a single piece.
        if (o.part == 0) {
            bin.push_back(PiecePlace{o.first, x, y, o.turned});
            return;
        }
        const Outline& a = m_outlines[o.part][o.first];
        Emit(o.part, o.first, x, y, bin);
        if (o.stacked)
            Emit(mask ^ o.part, o.second, x, y + a.h, bin);
        else
            Emit(mask ^ o.part, o.second, x + a.w, y, bin);
    }

private:
    // Tries each pair of outlines both ways: 100 x 150 and 150 x 100 give 250 x 150 side by side
    // and 150 x 250 stacked. The part must be neither empty nor the whole mask, or out would be
    // one of the lists being read.
    void Combine(Mask mask, Mask part, double binW, double binH)
    {
        const std::vector<Outline>& first = m_outlines[part];
        const std::vector<Outline>& second = m_outlines[mask ^ part];
        std::vector<Outline>& out = m_outlines[mask];
        for (std::size_t a = 0; a < first.size(); ++a) {
            for (std::size_t b = 0; b < second.size(); ++b) {
                const Outline& p = first[a];
                const Outline& q = second[b];
                const double sideW = p.w + q.w;
                const double sideH = std::max(p.h, q.h);
                if (FitsIn(sideW, binW) && FitsIn(sideH, binH))
                    out.push_back(Outline{sideW, sideH, part, a, b, false, false});
                const double stackW = std::max(p.w, q.w);
                const double stackH = p.h + q.h;
                if (FitsIn(stackW, binW) && FitsIn(stackH, binH))
                    out.push_back(Outline{stackW, stackH, part, a, b, true, false});
            }
        }
    }

    const std::vector<Piece>& m_pieces;
    std::vector<std::vector<Outline>> m_outlines;
};

}  // namespace

std::optional<std::vector<PackedBin>> PackExactly(const std::vector<Piece>& pieces, double binW, double binH, bool roll)
{
    // The table doubles with each piece and the splits grow faster still, so the count is checked
    // before anything is built.
    if (pieces.size() > kExactPackingPieces)
        return std::nullopt;
    if (pieces.empty())
        return std::vector<PackedBin>{};
    const Outlines outlines(pieces, binW, binH);
    const Mask all = outlines.Full();
    if (roll) {
        const std::vector<Outline>& whole = outlines.Of(all);
        if (whole.empty())
            return std::nullopt;
        // Sorted by width, so the last is the shortest.
        PackedBin bin;
        outlines.Emit(all, whole.size() - 1, 0.0, 0.0, bin);
        return std::vector<PackedBin>{bin};
    }
    // The fewest bins for every subset, each bin a subset that fits.
    constexpr int kNone = std::numeric_limits<int>::max();
    // Holds the fewest bins for each subset, and firstBin the bin that holds its lowest piece in
    // that solution.
    std::vector<int> bins(std::size_t(all) + 1, kNone);
    std::vector<Mask> firstBin(std::size_t(all) + 1, 0);
    bins[0] = 0;
    for (Mask mask = 1; mask <= all; ++mask) {
        const Mask low = mask & (~mask + 1);
        const Mask rest = mask ^ low;
        for (Mask sub = rest;; sub = (sub - 1) & rest) {
            const Mask part = low | sub;
            // The test against kNone comes before the addition, which would overflow on it. Unlike
            // in the outlines, part may be the whole mask here: the remainder is then empty, needs
            // 0 bins and gives 1.
            if (!outlines.Of(part).empty() && bins[mask ^ part] != kNone && bins[mask ^ part] + 1 < bins[mask]) {
                bins[mask] = bins[mask ^ part] + 1;
                firstBin[mask] = part;
            }
            if (sub == 0)
                break;
        }
    }
    // Pieces that fit alone could at worst have a bin each, so this happens only when some piece
    // fits neither way round.
    if (bins[all] == kNone)
        return std::nullopt;
    std::vector<PackedBin> packed;
    // Each round removes the pieces of one bin, at least the lowest one, until none are left.
    for (Mask mask = all; mask != 0; mask ^= firstBin[mask]) {
        PackedBin bin;
        // Every outline kept for a subset fits the bin, so the first, the narrowest, will do.
        outlines.Emit(firstBin[mask], 0, 0.0, 0.0, bin);
        packed.push_back(std::move(bin));
    }
    return packed;
}

}  // namespace pixmetra
