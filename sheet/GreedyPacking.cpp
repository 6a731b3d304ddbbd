#include "sheet/GreedyPacking.h"

#include <algorithm>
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

std::vector<std::size_t> Ordered(const std::vector<Piece>& pieces, std::vector<std::size_t> left, Order order)
{
    const auto key = [&](std::size_t i) {
        const double longer = std::max(pieces[i].w, pieces[i].h);
        const double shorter = std::min(pieces[i].w, pieces[i].h);
        switch (order) {
        case Order::Area: return std::make_pair(longer * shorter, longer);
        case Order::LongSide: return std::make_pair(longer, shorter);
        case Order::ShortSide: break;
        }
        return std::make_pair(shorter, longer);
    };
    std::stable_sort(left.begin(), left.end(), [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
    return left;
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

void Cut(std::vector<FreeRect>& free, std::size_t index, double pw, double ph, Split split)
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
        if (rest.w > kPackSlackMm && rest.h > kPackSlackMm)
            free.push_back(rest);
    }
}

struct Filled {
    PackedBin bin;
    double area = 0.0;
    double length = 0.0;
    int turned = 0;
};

Filled Fill(const std::vector<Piece>& pieces, const std::vector<std::size_t>& order, double binW, double binH,
            const Rule& rule)
{
    Filled filled;
    std::vector<FreeRect> free{{0.0, 0.0, binW, binH}};
    for (const std::size_t i : order) {
        const Piece& p = pieces[i];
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
            continue;
        const double pw = bestTurned ? p.h : p.w;
        const double ph = bestTurned ? p.w : p.h;
        const FreeRect& f = free[bestFree];
        filled.bin.push_back(PiecePlace{i, f.x, f.y, bestTurned});
        filled.area += p.w * p.h;
        filled.turned += bestTurned ? 1 : 0;
        filled.length = std::max(filled.length, f.y + ph);
        Cut(free, bestFree, std::min(pw, f.w), std::min(ph, f.h), rule.split);
    }
    return filled;
}

// Sheet after sheet, each by the one rule given, or by the rule that fills it best.
std::vector<PackedBin> PackSheetBySheet(const std::vector<Piece>& pieces, double binW, double binH, bool roll,
                                        const std::optional<Rule>& only)
{
    std::vector<std::size_t> left(pieces.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    std::vector<PackedBin> bins;
    while (!left.empty()) {
        Filled best;
        bool any = false;
        for (const Order order : kOrders) {
            if (only && only->order != order)
                continue;
            const std::vector<std::size_t> ordered = Ordered(pieces, left, order);
            for (const Fit fit : kFits) {
                for (const Split split : kSplits) {
                    if (only && (only->fit != fit || only->split != split))
                        continue;
                    Filled filled = Fill(pieces, ordered, binW, binH, Rule{order, fit, split});
                    // A roll takes every piece; of those rules, the shortest. A
                    // sheet is filled as much as it goes, with as few prints
                    // turned as that allows, which looks tidier to cut.
                    const bool better =
                        roll ? filled.bin.size() == left.size() && (!any || filled.length < best.length - kPackSlackMm)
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
        std::vector<bool> placed(pieces.size(), false);
        for (const PiecePlace& place : best.bin)
            placed[place.piece] = true;
        left.erase(std::remove_if(left.begin(), left.end(), [&](std::size_t i) { return placed[i]; }), left.end());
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
    std::vector<PackedBin> best = PackSheetBySheet(pieces, binW, binH, roll, std::nullopt);
    if (roll)
        return best;
    for (const Order order : kOrders) {
        for (const Fit fit : kFits) {
            for (const Split split : kSplits) {
                std::vector<PackedBin> bins = PackSheetBySheet(pieces, binW, binH, roll, Rule{order, fit, split});
                if (bins.size() < best.size())
                    best = std::move(bins);
            }
        }
    }
    return best;
}

}  // namespace pixmetra
