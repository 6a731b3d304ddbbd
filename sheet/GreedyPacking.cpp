#include "sheet/GreedyPacking.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace pixmetra {
namespace {

struct FreeRect {
    double x, y, w, h;
};

enum class Order { Area, LongSide, ShortSide };
// Which free rectangle a piece goes into.
enum class Fit { BestArea, BestShortSide, BestLongSide, Lowest };
// How the rest of that rectangle is cut: below the piece across the whole
// rectangle, or beside it from top to bottom.
enum class Split { ShorterLeftover, LongerLeftover, LargerRest, AlwaysBelow };

struct Rule {
    Order order;
    Fit fit;
    Split split;
};

constexpr Order kOrders[] = {Order::Area, Order::LongSide, Order::ShortSide};
constexpr Fit kFits[] = {Fit::BestArea, Fit::BestShortSide, Fit::BestLongSide, Fit::Lowest};
constexpr Split kSplits[] = {Split::ShorterLeftover, Split::LongerLeftover, Split::LargerRest, Split::AlwaysBelow};

// Copies of one print are alike: a sheet takes them one after another
// until one does not fit, and then none of the rest would.
struct Run {
    Piece piece;
    std::vector<std::size_t> pieces;  // not yet on a sheet; taken from the front
    std::size_t taken = 0;

    std::size_t Left() const { return pieces.size() - taken; }
};

std::vector<Run> RunsOf(const std::vector<Piece>& pieces)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (runs.empty() || runs.back().piece.w != pieces[i].w || runs.back().piece.h != pieces[i].h)
            runs.push_back(Run{pieces[i], {}, 0});
        runs.back().pieces.push_back(i);
    }
    return runs;
}

std::vector<std::size_t> Ordered(const std::vector<Run>& runs, Order order)
{
    const auto key = [&](std::size_t i) {
        const double longer = std::max(runs[i].piece.w, runs[i].piece.h);
        const double shorter = std::min(runs[i].piece.w, runs[i].piece.h);
        switch (order) {
        case Order::Area: return std::make_pair(longer * shorter, longer);
        case Order::LongSide: return std::make_pair(longer, shorter);
        case Order::ShortSide: break;
        }
        return std::make_pair(shorter, longer);
    };
    std::vector<std::size_t> ordered(runs.size());
    for (std::size_t i = 0; i < ordered.size(); ++i)
        ordered[i] = i;
    std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
    return ordered;
}

// Lower is better; the second value breaks ties.
std::pair<double, double> Score(Fit fit, const FreeRect& f, double pw, double ph)
{
    const double lw = f.w - pw;
    const double lh = f.h - ph;
    switch (fit) {
    case Fit::BestArea: return {f.w * f.h - pw * ph, std::min(lw, lh)};
    case Fit::BestShortSide: return {std::min(lw, lh), std::max(lw, lh)};
    case Fit::BestLongSide: return {std::max(lw, lh), std::min(lw, lh)};
    case Fit::Lowest: break;
    }
    return {f.y + ph, f.x};
}

bool CutBelow(Split split, const FreeRect& f, double pw, double ph)
{
    const double lw = f.w - pw;
    const double lh = f.h - ph;
    switch (split) {
    case Split::ShorterLeftover: return lw <= lh;
    case Split::LongerLeftover: return lw > lh;
    case Split::LargerRest: return std::max(f.w * lh, lw * ph) >= std::max(lw * f.h, pw * lh);
    case Split::AlwaysBelow: break;
    }
    return true;
}

// A rest narrower than every piece's shorter side is dropped: nothing would
// go there, and a long roll would gather thousands of them.
void Cut(std::vector<FreeRect>& free, std::size_t index, double pw, double ph, Split split, double narrowest)
{
    const FreeRect f = free[index];
    free[index] = free.back();
    free.pop_back();
    const double lw = f.w - pw;
    const double lh = f.h - ph;
    const bool below = CutBelow(split, f, pw, ph);
    const FreeRect right = below ? FreeRect{f.x + pw, f.y, lw, ph} : FreeRect{f.x + pw, f.y, lw, f.h};
    const FreeRect bottom = below ? FreeRect{f.x, f.y + ph, f.w, lh} : FreeRect{f.x, f.y + ph, pw, lh};
    for (const FreeRect& rest : {right, bottom}) {
        if (rest.w > kPackSlackMm && rest.h > kPackSlackMm && FitsIn(narrowest, std::min(rest.w, rest.h)))
            free.push_back(rest);
    }
}

struct Filled {
    PackedBin bin;  // piece holds the run until the fill is taken
    double area = 0.0;
    double length = 0.0;
    int turned = 0;
};

Filled Fill(const std::vector<Run>& runs, const std::vector<std::size_t>& order, double binW, double binH,
            const Rule& rule)
{
    double narrowest = std::numeric_limits<double>::max();
    for (const Run& run : runs) {
        if (run.Left() > 0)
            narrowest = std::min(narrowest, std::min(run.piece.w, run.piece.h));
    }
    Filled filled;
    std::vector<FreeRect> free{{0.0, 0.0, binW, binH}};
    for (const std::size_t r : order) {
        const Piece& p = runs[r].piece;
        for (std::size_t n = runs[r].Left(); n > 0; --n) {
            bool found = false;
            std::size_t bestFree = 0;
            bool bestTurned = false;
            std::pair<double, double> best{std::numeric_limits<double>::max(), 0.0};
            for (std::size_t f = 0; f < free.size(); ++f) {
                for (const bool turned : {false, true}) {
                    const double pw = turned ? p.h : p.w;
                    const double ph = turned ? p.w : p.h;
                    if (!FitsIn(pw, free[f].w) || !FitsIn(ph, free[f].h))
                        continue;
                    const std::pair<double, double> score = Score(rule.fit, free[f], pw, ph);
                    if (!found || score < best) {
                        found = true;
                        best = score;
                        bestFree = f;
                        bestTurned = turned;
                    }
                }
            }
            if (!found)
                break;
            const double pw = bestTurned ? p.h : p.w;
            const double ph = bestTurned ? p.w : p.h;
            const FreeRect& f = free[bestFree];
            filled.bin.push_back(PiecePlace{r, f.x, f.y, bestTurned});
            filled.area += p.w * p.h;
            filled.length = std::max(filled.length, f.y + ph);
            filled.turned += bestTurned ? 1 : 0;
            Cut(free, bestFree, std::min(pw, f.w), std::min(ph, f.h), rule.split, narrowest);
        }
    }
    return filled;
}

// Sheet after sheet, each by the one rule given, or by the rule that fills it best.
std::vector<PackedBin> PackSheetBySheet(std::vector<Run> runs, double binW, double binH, bool roll,
                                        const std::optional<Rule>& only)
{
    std::size_t left = 0;
    for (const Run& run : runs)
        left += run.Left();
    std::vector<std::size_t> orders[std::size(kOrders)];
    for (std::size_t o = 0; o < std::size(kOrders); ++o)
        orders[o] = Ordered(runs, kOrders[o]);
    std::vector<PackedBin> bins;
    while (left > 0) {
        Filled best;
        bool any = false;
        for (std::size_t o = 0; o < std::size(kOrders); ++o) {
            if (only && only->order != kOrders[o])
                continue;
            for (const Fit fit : kFits) {
                for (const Split split : kSplits) {
                    if (only && (only->fit != fit || only->split != split))
                        continue;
                    Filled filled = Fill(runs, orders[o], binW, binH, Rule{kOrders[o], fit, split});
                    // A roll takes every piece; of those rules, the shortest. A
                    // sheet is filled as much as it goes, with as few prints
                    // turned as that allows, which looks tidier to cut.
                    const bool better =
                        roll ? filled.bin.size() == left && (!any || filled.length < best.length - kPackSlackMm)
                             : !any || filled.area > best.area + kPackSlackMm ||
                                   (filled.area > best.area - kPackSlackMm && filled.turned < best.turned);
                    if (better) {
                        best = std::move(filled);
                        any = true;
                    }
                }
            }
        }
        if (!any || best.bin.empty())
            break;
        for (PiecePlace& place : best.bin) {
            Run& run = runs[place.piece];
            place.piece = run.pieces[run.taken++];
        }
        left -= best.bin.size();
        bins.push_back(std::move(best.bin));
    }
    return bins;
}

}  // namespace

double UsedLength(const std::vector<Piece>& pieces, const PackedBin& bin)
{
    double length = 0.0;
    for (const PiecePlace& place : bin)
        length = std::max(length, place.y + (place.turned ? pieces[place.piece].w : pieces[place.piece].h));
    return length;
}

std::vector<PackedBin> PackGreedily(const std::vector<Piece>& pieces, double binW, double binH, bool roll)
{
    // Each sheet by the rule that fills it best; and, since filling the
    // first sheets best can leave worse pieces for the last, each rule
    // alone on every sheet. The fewest sheets win, the first plan on a tie.
    const std::vector<Run> runs = RunsOf(pieces);
    std::vector<PackedBin> best = PackSheetBySheet(runs, binW, binH, roll, std::nullopt);
    if (roll)
        return best;
    for (const Order order : kOrders) {
        for (const Fit fit : kFits) {
            for (const Split split : kSplits) {
                std::vector<PackedBin> bins = PackSheetBySheet(runs, binW, binH, roll, Rule{order, fit, split});
                if (bins.size() < best.size())
                    best = std::move(bins);
            }
        }
    }
    return best;
}

}  // namespace pixmetra
