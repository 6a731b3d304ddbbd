/*
 * Turns an order of prints into packed sheets with crop marks. PackSheets sets aside prints that
 * cannot fit, makes one piece of every remaining copy, packs greedily and consults the exact
 * packer only where a better result is still possible. The gap is part of pieces and bins while
 * packing and comes off again when the bins become rectangles on paper. The unused area and
 * percentage are worked out afterwards from those rectangles.
 */
#include "sheet/SheetPacking.h"

#include "calculator/NumberText.h"
#include "sheet/ExactPacking.h"
#include "sheet/GreedyPacking.h"
#include "sheet/SheetCropMarks.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace pixmetra {
namespace {

constexpr double kPercent = 100.0;

// Where a piece came from: entry i describes pieces[i], so both vectors must grow together.
struct Copy {
    std::size_t print;
    int copy;
};

std::string Refusal(const OrderedPrint& print, const SheetPaper& paper, double roomW, double roomH)
{
    const std::string what = "\u201E" + print.name + "\u201C (" + CentimetreSize(print.width, print.height) + ")";
    // Written as a negation so that a NaN size is refused here too.
    if (!(print.width > 0.0 && print.height > 0.0))
        return what + " hat keine Grösse.";
    if (paper.roll)
        return what + " passt auch gedreht nicht auf die Rolle (" +
               FormatHundredths(roomW / kMillimetresPerCentimetre) + " cm breit innerhalb der Ränder).";
    return what + " passt auch gedreht nicht auf den Bogen (" + CentimetreSize(roomW, roomH) +
           " innerhalb der Ränder).";
}

}  // namespace

double PackedSheet::UnusedArea() const
{
    double covered = 0.0;
    for (const PlacedPrint& p : prints)
        covered += p.rect.width * p.rect.height;
    // Margins and gaps count as unused: a 100 x 100 sheet with one 90 x 90 print leaves 10000 -
    // 8100 = 1900.
    return width * height - covered;
}

double SheetPlan::UnusedArea() const
{
    double unused = 0.0;
    for (const PackedSheet& sheet : sheets)
        unused += sheet.UnusedArea();
    return unused;
}

double SheetPlan::UnusedPercent() const
{
    double paper = 0.0;
    for (const PackedSheet& sheet : sheets)
        paper += sheet.width * sheet.height;
    // Weighted by paper area, not averaged per sheet; a plan without sheets gives 0 instead of
    // dividing by zero.
    return paper > 0.0 ? UnusedArea() / paper * kPercent : 0.0;
}

SheetPlan PackSheets(const SheetPaper& paper, const SheetSpacing& asked, const std::vector<OrderedPrint>& order)
{
    // Prints never overlap, and never reach beyond the paper.
    const SheetSpacing spacing{std::max(0.0, asked.margin), std::max(0.0, asked.gap)};
    SheetPlan plan;
    // Summed wider than int, since several large copy counts together can exceed it. The limit is
    // checked before any piece is stored.
    long long prints = 0;
    for (const OrderedPrint& print : order)
        prints += std::max(print.copies, 0);
    const long long most = paper.roll ? kMostRollPrints : kMostSheetPrints;
    if (prints > most) {
        plan.refusal = "Der Auftrag hat " + std::to_string(prints) + " Abzüge, mehr als die " + std::to_string(most) +
                       (paper.roll ? ", die Pixmetra auf eine Rolle legt." : ", die Pixmetra auf Bogen verteilt.");
        return plan;
    }
    const double roomW = paper.width - 2.0 * spacing.margin;
    const double roomH = paper.height - 2.0 * spacing.margin;
    // Each piece carries one gap; so does the bin, for the piece at its far edge.
    const double binW = roomW + spacing.gap;
    // With width 210, margin 5 and gap 2 the room is 200 and the bin 202: two prints of 99 become
    // pieces of 101 and fill it exactly, as 99 + 2 + 99 = 200.
    double binH = roomH + spacing.gap;
    std::vector<Piece> pieces;
    std::vector<Copy> copies;
    double rollLength = 0.0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const OrderedPrint& print = order[i];
        const Piece piece{print.width + spacing.gap, print.height + spacing.gap};
        const bool sized = print.width > 0.0 && print.height > 0.0;
        // On a roll only the shorter side has to fit, because the length is open; a sheet must
        // hold both sides in one of the two turns.
        const bool fits = paper.roll ? FitsIn(std::min(piece.w, piece.h), binW)
                                     : (FitsIn(piece.w, binW) && FitsIn(piece.h, binH)) ||
                                           (FitsIn(piece.h, binW) && FitsIn(piece.w, binH));
        if (!sized || !fits) {
            // Both lists grow together, so refusals[k] explains tooLarge[k]. The rest of the order
            // is still packed.
            plan.tooLarge.push_back(i);
            plan.refusals.push_back(Refusal(print, paper, roomW, roomH));
            continue;
        }
        for (int c = 0; c < print.copies; ++c) {
            pieces.push_back(piece);
            copies.push_back(Copy{i, c});
            // The longer sides added up give a height that holds all pieces one below another,
            // whichever way each is turned.
            rollLength += std::max(piece.w, piece.h);
        }
    }
    if (paper.roll)
        binH = rollLength + 1.0;

    std::vector<PackedBin> bins = PackGreedily(pieces, binW, binH, paper.roll);
    // No search finds fewer sheets than the pieces' area needs.
    double area = 0.0;
    for (const Piece& piece : pieces)
        area += piece.w * piece.h;
    // Area for 2.3 bins needs at least 3 sheets, so a greedy result of 3 cannot be beaten and the
    // costly search is skipped. The slack keeps a quotient a hair above 2 from rounding up to 3.
    const bool fewestByArea = !paper.roll && double(bins.size()) <= std::ceil(area / (binW * binH) - kPackSlackMm);
    const std::optional<std::vector<PackedBin>> exact =
        fewestByArea ? std::nullopt : PackExactly(pieces, binW, binH, paper.roll);
    if (exact) {
        // The exact packing must be truly shorter or use fewer sheets; on a tie the greedy one
        // stays.
        const bool better =
            paper.roll ? !bins.empty() && !exact->empty() &&
                             UsedLength(pieces, exact->front()) < UsedLength(pieces, bins.front()) - kPackSlackMm
                       : exact->size() < bins.size();
        if (better)
            bins = *exact;
    }

    for (const PackedBin& bin : bins) {
        PackedSheet sheet;
        sheet.width = paper.width;
        // The gap below the lowest print comes off: one print 150 long with gap 2 and margin 5
        // uses 152, and the sheet is 10 + 150 = 160 long.
        sheet.height =
            paper.roll ? 2.0 * spacing.margin + std::max(0.0, UsedLength(pieces, bin) - spacing.gap) : paper.height;
        for (const PiecePlace& place : bin) {
            const Copy& copy = copies[place.piece];
            const OrderedPrint& print = order[copy.print];
            // The print's own size, not the piece's, so the gap stays free to its right and below.
            const double w = place.turned ? print.height : print.width;
            const double h = place.turned ? print.width : print.height;
            sheet.prints.push_back(PlacedPrint{
                copy.print, copy.copy, MmRect{spacing.margin + place.x, spacing.margin + place.y, w, h}, place.turned});
        }
        // Bins list pieces in the order they were packed. Sorting before the rectangles are taken
        // also decides which print keeps a shared crop mark, as SheetCropMarks leaves it to the
        // lower index.
        std::sort(sheet.prints.begin(), sheet.prints.end(), [](const PlacedPrint& a, const PlacedPrint& b) {
            return std::tie(a.print, a.copy) < std::tie(b.print, b.copy);
        });
        std::vector<MmRect> rects;
        for (const PlacedPrint& p : sheet.prints)
            rects.push_back(p.rect);
        const MmRect printable{spacing.margin, spacing.margin, sheet.width - 2.0 * spacing.margin,
                               sheet.height - 2.0 * spacing.margin};
        sheet.cropMarks = SheetCropMarks(rects, printable);
        plan.sheets.push_back(std::move(sheet));
    }
    return plan;
}

}  // namespace pixmetra
