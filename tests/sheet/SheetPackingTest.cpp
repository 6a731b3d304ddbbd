/*
 * Packs orders of prints onto cut sheets and rolls and holds the plans against fixed numbers,
 * geometric checks and a second, exhaustive search. Preset names become millimetre sizes,
 * PackSheets makes the plan, and ExpectSoundPlan checks the layout of many of these plans. For
 * small orders FewestSheets works out the least number of sheets by itself: it shares pieces among
 * groups and asks GuillotineSearch whether each group can be cut from one sheet. Pieces and room
 * are both grown by the gap there, so the search needs no notion of gaps. The random tests use
 * fixed seeds and therefore repeat the same orders on each run.
 */
#include "sheet/SheetPacking.h"

#include "calculator/PaperPresets.h"
#include "sheet/ExactPacking.h"
#include "sheet/SheetCropMarks.h"
#include "tests/sheet/SheetChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pixmetra::test {
namespace {

// The preset name doubles as the print's name, which is why refusal texts can be searched for it.
// The preset must exist, as its size is read right after the check.
OrderedPrint Print(const char* preset, int copies)
{
    const PaperPreset* paper = FindPaperPreset(preset);
    EXPECT_NE(paper, nullptr) << preset;
    return OrderedPrint{preset, paper->widthCm * kMillimetresPerCentimetre, paper->heightCm * kMillimetresPerCentimetre,
                        copies};
}

// Presets are in centimetres, the packing in millimetres. The closing false makes this a cut sheet
// with a fixed height, not a roll.
SheetPaper Sheet(const char* preset)
{
    const PaperPreset* paper = FindPaperPreset(preset);
    EXPECT_NE(paper, nullptr) << preset;
    return SheetPaper{paper->widthCm * kMillimetresPerCentimetre, paper->heightCm * kMillimetresPerCentimetre, false};
}

// --- an exhaustive search, apart from the packer's ---------------------------

struct Dim {
    double w, h;
};

// Whether the pieces (each grown by the gap) fit a region by guillotine
// cuts: a cut parts them in two groups, each fitting its side. The first
// group need be no wider than the narrowest packing of it, whose width is a
// sum of its pieces' sides.
class GuillotineSearch {
public:
    // Answers from memory where it can, and otherwise through Search, which calls back here with
    // smaller groups. The pieces come by value because they are sorted here.
    bool Fits(double w, double h, std::vector<Dim> pieces)
    {
        if (pieces.empty())
            return true;
        // The same pieces in another order must give the same key, or the memory would miss them.
        std::sort(pieces.begin(), pieces.end(),
                  [](const Dim& a, const Dim& b) { return a.w != b.w ? a.w < b.w : a.h < b.h; });
        std::ostringstream key;
        // 17 significant digits tell any two different doubles apart; the stream's default of 6
        // could give two nearly equal regions one answer.
        key.precision(17);
        key << w << ' ' << h;
        for (const Dim& d : pieces)
            key << ' ' << d.w << ' ' << d.h;
        const auto known = m_known.find(key.str());
        if (known != m_known.end())
            return known->second;
        // Search adds entries of its own on the way. The recursion ends because both groups of a
        // split are smaller than the whole.
        const bool fits = Search(w, h, pieces);
        m_known[key.str()] = fits;
        return fits;
    }

private:
    bool Search(double w, double h, const std::vector<Dim>& pieces)
    {
        // A single piece needs no further cut, only room in one of its two orientations.
        if (pieces.size() == 1) {
            const Dim& d = pieces[0];
            return (d.w <= w + kTouchMm && d.h <= h + kTouchMm) || (d.h <= w + kTouchMm && d.w <= h + kTouchMm);
        }
        const std::size_t n = pieces.size();
        // Subsets holding the first piece: each split once.
        for (unsigned mask = 1; mask < (1u << n) - 1; mask += 2) {
            std::vector<Dim> first;
            std::vector<Dim> second;
            for (std::size_t i = 0; i < n; ++i)
                ((mask >> i) & 1u ? first : second).push_back(pieces[i]);
            for (const bool vertical : {true, false}) {
                const double across = vertical ? w : h;
                // The sums rise, but every one is tried: a narrow cut may be too tight for the
                // first group, while a wide one leaves too little for the second.
                for (const double cut : SideSums(first, across)) {
                    // The second group gets all that is left beyond the cut. Nothing is taken off
                    // for the gap, which the pieces already carry.
                    const bool fits = vertical ? Fits(cut, h, first) && Fits(w - cut, h, second)
                                               : Fits(w, cut, first) && Fits(w, h - cut, second);
                    if (fits)
                        return true;
                }
            }
        }
        return false;
    }

    // Each piece adds nothing, its width or its height. For two pieces of 40 x 30 and a limit of
    // 65 the result is 30, 40 and 60; 70 and 80 are over the limit.
    static std::vector<double> SideSums(const std::vector<Dim>& pieces, double limit)
    {
        std::vector<double> sums{0.0};
        for (const Dim& d : pieces) {
            std::vector<double> next;
            for (const double s : sums) {
                for (const double add : {0.0, d.w, d.h}) {
                    // Sides are not negative, so a sum over the limit can never come back under it
                    // and is dropped at once.
                    if (s + add <= limit + kTouchMm)
                        next.push_back(s + add);
                }
            }
            // Removing duplicates works on neighbours only and so needs the sorting. It keeps the
            // list short, which could otherwise triple with each piece. The order also puts 0 in
            // front, where the last step removes it.
            std::sort(next.begin(), next.end());
            next.erase(
                std::unique(next.begin(), next.end(), [](double a, double b) { return std::fabs(a - b) < kTouchMm; }),
                next.end());
            sums = next;
        }
        sums.erase(sums.begin());  // a cut at 0 parts nothing
        return sums;
    }

    // Keyed by the region and its sorted pieces. The answers hold for any sheet, because the size
    // is part of the key.
    std::map<std::string, bool> m_known;
};

// The fewest sheets over every way of sharing the pieces out.
int FewestSheets(const std::vector<Dim>& pieces, double w, double h)
{
    // One search serves all groups, so a group met again in another sharing is answered from
    // memory.
    GuillotineSearch search;
    // One more than a sheet for each piece, so that this worst sharing still counts as better. The
    // value comes back unchanged if some piece fits no sheet; without pieces the result is 0.
    int best = int(pieces.size()) + 1;
    std::vector<std::vector<Dim>> groups;
    // Places piece i in each open group in turn, then in a new one, and goes on with the next
    // piece. Each change to groups is undone after the deeper call, so every branch starts from
    // the same state.
    const std::function<void(std::size_t)> share = [&](std::size_t i) {
        // Deeper calls never reduce the number of groups, so this branch can no longer beat the
        // best.
        if (int(groups.size()) >= best)
            return;
        if (i == pieces.size()) {
            best = int(groups.size());
            return;
        }
        // By index: the deeper calls add groups and may move them.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            groups[g].push_back(pieces[i]);
            // A group that does not fit will not fit with more pieces either, so the whole branch
            // is dropped.
            if (search.Fits(w, h, groups[g]))
                share(i + 1);
            groups[g].pop_back();
        }
        // A new group always comes last, so sharings that differ only in the numbering of sheets
        // are not repeated: three pieces give 5 sharings, not 27.
        groups.push_back({pieces[i]});
        if (search.Fits(w, h, groups.back()))
            share(i + 1);
        groups.pop_back();
    };
    share(0);
    return best;
}

// In a row of n prints there are n - 1 gaps, but the pieces carry n; callers make up for it by
// adding one gap to the room. Two prints of 102 mm need 206 of 287 mm, which is the same test as
// 208 of 289. Entries with no copies add no piece.
std::vector<Dim> Grown(const std::vector<OrderedPrint>& order, double gap)
{
    std::vector<Dim> pieces;
    for (const OrderedPrint& print : order) {
        for (int c = 0; c < print.copies; ++c)
            pieces.push_back(Dim{print.width + gap, print.height + gap});
    }
    return pieces;
}

// --- the cases a user names --------------------------------------------------

struct KnownCase {
    const char* label;
    const char* sheet;
    // Only the margin varies by case; the gap is the default one.
    double margin;
    std::vector<OrderedPrint> order;
    std::size_t sheets;
};

TEST(SheetPacking, KnownOrdersOnTheirFewestSheets)
{
    // Three 10 x 15 need a second A4: with the gap each takes 104 x 154 of a room of 202 x 289.
    // Two side by side would need at least 208 across, and three rows at least 312 down.
    const KnownCase cases[] = {
        {"4 x 9x13 on A4", "A4", 5.0, {Print("foto-9x13", 4)}, 1},
        {"2 x 10x15 on A4", "A4", 5.0, {Print("foto-10x15", 2)}, 1},
        {"3 x 10x15 on A4", "A4", 5.0, {Print("foto-10x15", 3)}, 2},
        {"6 passport on 10x15", "foto-10x15", 0.0, {Print("pass-35x45", 6)}, 1},
        // Per A4 two 13 x 18, or one with two 9 x 13, or four 9 x 13: five
        // 13 x 18 need three sheets, leaving room for two 9 x 13; the other
        // six take two more. Four sheets would need two 13 x 18 and a 9 x 13
        // on one, which leaves a 2 cm strip.
        {"8 x 9x13 and 5 x 13x18 on A4", "A4", 5.0, {Print("foto-9x13", 8), Print("foto-13x18", 5)}, 5},
    };
    const SheetSpacing defaults;
    for (const KnownCase& c : cases) {
        const SheetPaper paper = Sheet(c.sheet);
        const SheetSpacing spacing{c.margin, defaults.gap};
        const SheetPlan plan = PackSheets(paper, spacing, c.order);
        EXPECT_EQ(plan.sheets.size(), c.sheets) << c.label;
        EXPECT_TRUE(plan.tooLarge.empty()) << c.label;
        // The right number of sheets alone would not show overlapping or missing prints.
        ExpectSoundPlan(plan, paper, spacing, c.order, c.label);
    }
}

TEST(SheetPacking, DefaultsAreFiveMillimetresMarginAndTwoGap)
{
    const SheetSpacing spacing;
    EXPECT_EQ(spacing.margin, 5.0);
    EXPECT_EQ(spacing.gap, 2.0);
    // Two 10 x 15 upright need 2 x 152 + 2 = 306 mm of the A4's 287 within
    // the margins: they go turned, one above the other, 2 mm apart.
    const SheetPlan plan = PackSheets(Sheet("A4"), spacing, {Print("foto-10x15", 2)});
    ASSERT_EQ(plan.sheets.size(), 1u);
    ASSERT_EQ(plan.sheets[0].prints.size(), 2u);
    const MmRect& a = plan.sheets[0].prints[0].rect;
    const MmRect& b = plan.sheets[0].prints[1].rect;
    // The smaller of the two starts is taken, so the test does not depend on which print comes
    // first in the plan.
    EXPECT_DOUBLE_EQ(std::min(a.left, b.left), 5.0);
    EXPECT_DOUBLE_EQ(std::min(a.top, b.top), 5.0);
    // On each axis the later start less the earlier end is the distance, negative where the prints
    // overlap. One above the other, with tops at 5 and 109 and bottoms at 107 and 211, they give 2
    // down and 5 - 157 = -152 across; the larger value is the gap.
    const double gap = std::max(std::max(a.left, b.left) - std::min(a.Right(), b.Right()),
                                std::max(a.top, b.top) - std::min(a.Bottom(), b.Bottom()));
    EXPECT_NEAR(gap, 2.0, 1e-9);
}

TEST(SheetPacking, SmallOrdersNeedNoMoreSheetsThanTheExhaustiveSearch)
{
    const char* prints[] = {"pass-35x45", "2x2in",      "foto-9x13", "foto-10x15",
                            "foto-13x18", "foto-10x10", "A6",        "foto-15x20"};
    const char* sheets[] = {"A4", "A5", "foto-13x18", "foto-20x30", "Letter"};
    // The generator's sequence is set by the standard, and the draws are reduced by remainder
    // instead of a library distribution, so a failing round is the same everywhere.
    std::mt19937 random(29);
    for (int round = 0; round < 150; ++round) {
        const SheetPaper paper = Sheet(sheets[random() % std::size(sheets)]);
        // Braces evaluate from left to right, which keeps the order of the two draws fixed.
        const SheetSpacing spacing{random() % 2 ? 5.0 : 0.0, random() % 2 ? 2.0 : 0.0};
        std::vector<OrderedPrint> order;
        int pieces = 0;
        // Two to six pieces: the exhaustive search grows too fast for large orders.
        const int wanted = 2 + int(random() % 5);
        while (pieces < wanted) {
            const int copies = 1 + int(random() % 3);
            // The last entry is cut down to meet the wanted number exactly: with 3 of 4 pieces
            // drawn, 3 copies become 1.
            order.push_back(Print(prints[random() % std::size(prints)], std::min(copies, wanted - pieces)));
            pieces += order.back().copies;
        }
        // A print of odd size now and then, so that not every side is a lab's.
        if (round % 3 == 0)
            order.push_back(OrderedPrint{"odd", 40.0 + double(random() % 90), 30.0 + double(random() % 60), 1});
        std::ostringstream label;
        label << "round " << round << " on " << paper.width << " x " << paper.height << ", margin " << spacing.margin
              << ", gap " << spacing.gap << ":";
        for (const OrderedPrint& p : order)
            label << " " << p.copies << " x " << p.name;
        const SheetPlan plan = PackSheets(paper, spacing, order);
        ExpectSoundPlan(plan, paper, spacing, order, label.str());
        // Refused prints must stay out of the search, which would otherwise find no sharing and
        // return its starting value.
        std::vector<OrderedPrint> fitting;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (std::find(plan.tooLarge.begin(), plan.tooLarge.end(), i) == plan.tooLarge.end())
                fitting.push_back(order[i]);
        }
        // The room gains one gap to match the grown pieces: an A4 with margin 5 and gap 2 counts
        // as 202 x 289.
        const int fewest = FewestSheets(Grown(fitting, spacing.gap), paper.width - 2 * spacing.margin + spacing.gap,
                                        paper.height - 2 * spacing.margin + spacing.gap);
        EXPECT_EQ(int(plan.sheets.size()), fewest) << label.str();
    }
}

TEST(SheetPacking, TheExhaustiveSearchAloneFindsTheFewestSheets)
{
    // The layout runs it only where sheet by sheet packing missed the least
    // the area allows; here it runs on every order, with pieces of any size.
    std::mt19937 random(2027);
    for (int round = 0; round < 120; ++round) {
        const double binW = 100.0 + double(random() % 120);
        const double binH = 100.0 + double(random() % 200);
        std::vector<Piece> pieces;
        std::vector<Dim> dims;
        const int count = 1 + int(random() % 6);
        for (int i = 0; i < count; ++i) {
            const Piece piece{20.0 + double(random() % 100), 20.0 + double(random() % 100)};
            // Pieces that fit the bin in neither orientation are left out, such as 119 x 110 in
            // 100 x 100, so that every remaining one must be placed. The two lists grow together
            // and stay equal.
            if (!((piece.w <= binW && piece.h <= binH) || (piece.h <= binW && piece.w <= binH)))
                continue;
            pieces.push_back(piece);
            dims.push_back(Dim{piece.w, piece.h});
        }
        const std::optional<std::vector<PackedBin>> bins = PackExactly(pieces, binW, binH, false);
        // A value is required even when every piece was left out; it must then hold no bins.
        ASSERT_TRUE(bins.has_value()) << round;
        EXPECT_EQ(int(bins->size()), dims.empty() ? 0 : FewestSheets(dims, binW, binH)) << "round " << round;
        std::vector<int> placed(pieces.size(), 0);
        for (const PackedBin& bin : *bins) {
            std::vector<MmRect> rects;
            for (const PiecePlace& place : bin) {
                const Piece& p = pieces[place.piece];
                rects.push_back(MmRect{place.x, place.y, place.turned ? p.h : p.w, place.turned ? p.w : p.h});
                EXPECT_LE(rects.back().Right(), binW + kTouchMm) << round;
                EXPECT_LE(rects.back().Bottom(), binH + kTouchMm) << round;
                ++placed[place.piece];
            }
            // With gap 0 the pieces may touch but not overlap.
            for (std::size_t a = 0; a < rects.size(); ++a) {
                for (std::size_t b = a + 1; b < rects.size(); ++b)
                    EXPECT_TRUE(Apart(rects[a], rects[b], 0.0)) << round;
            }
            EXPECT_TRUE(GuillotineCuttable(rects)) << round;
        }
        for (const int n : placed)
            EXPECT_EQ(n, 1) << round;
    }
    // One piece over the limit gives no result at all, though each piece would fit the bin.
    EXPECT_FALSE(PackExactly(std::vector<Piece>(kExactPackingPieces + 1, Piece{10.0, 10.0}), 100.0, 100.0, false));
}

TEST(SheetPacking, LargeOrdersStaySound)
{
    const SheetPaper a4 = Sheet("A4");
    const SheetSpacing spacing;
    // The copies add up to 200. That is far beyond the exhaustive search, so the number of sheets
    // is held to a bound instead.
    const std::vector<OrderedPrint> order{Print("foto-9x13", 70),  Print("foto-10x15", 60), Print("foto-13x18", 30),
                                          Print("pass-35x45", 24), Print("2x2in", 8),       Print("foto-10x10", 8)};
    const SheetPlan plan = PackSheets(a4, spacing, order);
    ExpectSoundPlan(plan, a4, spacing, order, "200 prints");
    // Two 10 x 15 on an A4 leave 45 % of it empty, so the prints' area alone
    // (46 sheets) is out of reach; within a third above it is good packing.
    double area = 0.0;
    // Prints and room are both grown by the gap, as in the small orders; otherwise the gaps would
    // not count as used area and the least number would come out too low.
    for (const OrderedPrint& p : order)
        area += (p.width + spacing.gap) * (p.height + spacing.gap) * p.copies;
    const double least = std::ceil(
        area / ((a4.width - 2 * spacing.margin + spacing.gap) * (a4.height - 2 * spacing.margin + spacing.gap)));
    // Pins the figure on which the bound rests. The plan may then use up to 62 sheets, 46 x 1.34 =
    // 61.64 rounded up.
    EXPECT_EQ(least, 46.0);
    EXPECT_LE(double(plan.sheets.size()), std::ceil(least * 1.34));
}

TEST(SheetPacking, ARollIsAsLongAsItsPrintsNeed)
{
    // 8-inch roll, no margin: 10 x 15 prints 104 x 154 with their gaps in a
    // 205 mm bin go one to a row, turned, 102 mm each plus the gaps between.
    const SheetPaper roll{203.0, 0.0, true};
    const SheetSpacing spacing{0.0, 2.0};
    const std::vector<OrderedPrint> order{Print("foto-10x15", 4)};
    const SheetPlan plan = PackSheets(roll, spacing, order);
    ASSERT_EQ(plan.sheets.size(), 1u);
    // Four rows and the three gaps between them: 414 mm, with no gap after the last row. Upright,
    // two prints side by side would need 208 of the 205 mm.
    EXPECT_NEAR(plan.sheets[0].height, 4 * 102.0 + 3 * 2.0, 1e-9);
    ExpectSoundPlan(plan, roll, spacing, order, "roll");
    for (const PlacedPrint& p : plan.sheets[0].prints)
        EXPECT_TRUE(p.turned);
    // With margins the roll grows by them, and a print wider than the roll either way is refused.
    const SheetPlan margins =
        PackSheets(roll, SheetSpacing{5.0, 2.0}, {Print("foto-10x15", 2), Print("foto-30x40", 1)});
    ASSERT_EQ(margins.sheets.size(), 1u);
    // Two rows, one gap and a margin at both ends: 204 + 2 + 10 = 216 mm. The refused print adds
    // no length.
    EXPECT_NEAR(margins.sheets[0].height, 2 * 102.0 + 2.0 + 10.0, 1e-9);
    ASSERT_EQ(margins.tooLarge.size(), 1u);
    EXPECT_EQ(margins.tooLarge[0], 1u);
    // The refusal texts stand in the same order as the indexes in tooLarge. The text must also
    // speak of the roll, not of a sheet.
    EXPECT_NE(margins.refusals[0].find("foto-30x40"), std::string::npos) << margins.refusals[0];
    EXPECT_NE(margins.refusals[0].find("Rolle"), std::string::npos) << margins.refusals[0];
}

TEST(SheetPacking, LargeRollOrdersStaySound)
{
    const SheetPaper roll{305.0, 0.0, true};
    const SheetSpacing spacing;
    const std::vector<OrderedPrint> order{Print("foto-9x13", 7), Print("foto-13x18", 5), Print("pass-35x45", 12)};
    const SheetPlan plan = PackSheets(roll, spacing, order);
    ASSERT_EQ(plan.sheets.size(), 1u);
    ExpectSoundPlan(plan, roll, spacing, order, "large roll");
    // The grown area divided by the grown width of 297 mm gives the length that packing without
    // waste would need. The margins are added after the factor of 1.25, since they do not depend
    // on the packing.
    double area = 0.0;
    for (const OrderedPrint& p : order)
        area += (p.width + spacing.gap) * (p.height + spacing.gap) * p.copies;
    // No worse than a quarter above what the prints' area alone would need.
    EXPECT_LE(plan.sheets[0].height,
              1.25 * area / (roll.width - 2 * spacing.margin + spacing.gap) + 2 * spacing.margin);
}

TEST(SheetPacking, APrintLargerThanTheSheetIsNamedAndTheRestPacked)
{
    // The large print stands in the middle, so the prints after it must keep their own index when
    // it is refused.
    const std::vector<OrderedPrint> order{Print("foto-10x15", 1), Print("foto-30x45", 2), Print("foto-9x13", 1)};
    const SheetPlan plan = PackSheets(Sheet("A4"), SheetSpacing{}, order);
    // The entry is named once, although two copies were ordered.
    ASSERT_EQ(plan.tooLarge, std::vector<std::size_t>{1});
    ASSERT_EQ(plan.refusals.size(), 1u);
    EXPECT_EQ(plan.refusals[0],
              "\u201E"
              "foto-30x45\u201C (30.50 x 45.80 cm) passt auch gedreht nicht auf den Bogen (20.00 x 28.70 cm "
              "innerhalb der Ränder).");
    ASSERT_EQ(plan.sheets.size(), 1u);
    ExpectSoundPlan(plan, Sheet("A4"), SheetSpacing{}, order, "too large");
    // A print exactly the sheet's room fits; a tenth of a millimetre more does not.
    const SheetPaper a4 = Sheet("A4");
    // An A4 less 5 mm on each side leaves exactly 200 x 287, so these two cases sit right on the
    // limit, upright and turned.
    EXPECT_TRUE(PackSheets(a4, SheetSpacing{}, {OrderedPrint{"room", 200.0, 287.0, 1}}).tooLarge.empty());
    EXPECT_TRUE(PackSheets(a4, SheetSpacing{}, {OrderedPrint{"turned", 287.0, 200.0, 1}}).tooLarge.empty());
    EXPECT_EQ(PackSheets(a4, SheetSpacing{}, {OrderedPrint{"more", 200.1, 287.0, 1}}).tooLarge.size(), 1u);
    // A print without width is refused like one that is too large, instead of being placed as an
    // empty rectangle.
    EXPECT_EQ(PackSheets(a4, SheetSpacing{}, {OrderedPrint{"none", 0.0, 287.0, 1}}).tooLarge.size(), 1u);
}

TEST(SheetPacking, AnOrderOfTooManyPrintsIsRefusedWhole)
{
    // Neither entry is over the limit by itself; only their sum of 50000 + 50001 is.
    const int half = int(kMostSheetPrints / 2);
    // Entries with zero or negative copies count as none: the -4 must not reduce the total, and
    // three prints remain.
    const SheetPlan most =
        PackSheets(Sheet("A4"), SheetSpacing{}, {Print("foto-9x13", 3), Print("pass-35x45", 0), Print("A6", -4)});
    EXPECT_TRUE(most.refusal.empty());
    ASSERT_EQ(most.sheets.size(), 1u);
    EXPECT_EQ(most.sheets[0].prints.size(), 3u);
    const SheetPlan many = PackSheets(Sheet("A4"), SheetSpacing{}, {Print("foto-9x13", half), Print("A6", half + 1)});
    // Nothing is packed in part: over the limit the plan holds a refusal and no sheets.
    EXPECT_TRUE(many.sheets.empty());
    EXPECT_EQ(many.refusal, "Der Auftrag hat 100001 Abzüge, mehr als die 100000, die Pixmetra auf Bogen verteilt.");
    // A roll has a limit of its own, much lower than that for sheets. Exactly the limit is still
    // accepted, one more is not.
    const SheetPaper roll{305.0, 0.0, true};
    EXPECT_TRUE(PackSheets(roll, SheetSpacing{}, {Print("pass-35x45", int(kMostRollPrints))}).refusal.empty());
    const SheetPlan tooLong = PackSheets(roll, SheetSpacing{}, {Print("pass-35x45", int(kMostRollPrints) + 1)});
    EXPECT_TRUE(tooLong.sheets.empty());
    EXPECT_EQ(tooLong.refusal, "Der Auftrag hat 2001 Abzüge, mehr als die 2000, die Pixmetra auf eine Rolle legt.");
}

TEST(SheetPacking, UnusedPaperIsWhatNoPrintCovers)
{
    const SheetPlan plan = PackSheets(Sheet("A4"), SheetSpacing{}, {Print("foto-10x15", 3)});
    ASSERT_EQ(plan.sheets.size(), 2u);
    // The whole sheet counts, margins included: 2 x 62370 less 3 x 15504 leaves 78228 square
    // millimetres, about 62.7 %.
    const double sheet = 210.0 * 297.0;
    const double print = 102.0 * 152.0;
    EXPECT_NEAR(plan.UnusedArea(), 2 * sheet - 3 * print, 1e-6);
    EXPECT_NEAR(plan.UnusedPercent(), (2 * sheet - 3 * print) / (2 * sheet) * 100.0, 1e-9);
    // Without sheets there is no area to divide by, and the share must still be 0.
    EXPECT_EQ(PackSheets(Sheet("A4"), SheetSpacing{}, {}).UnusedPercent(), 0.0);
}

// --- crop marks --------------------------------------------------------------

bool MarkCrossesRect(const MmLine& m, const MmRect& r)
{
    // The marks run along one axis; a mark on a print's edge line only
    // touches it, which counts as crossing too.
    return std::max(m.x1, m.x2) >= r.left - kTouchMm && std::min(m.x1, m.x2) <= r.Right() + kTouchMm &&
           std::max(m.y1, m.y2) >= r.top - kTouchMm && std::min(m.y1, m.y2) <= r.Bottom() + kTouchMm;
}

TEST(SheetPacking, CropMarksLieInTheGapsOnEveryPrintsEdges)
{
    struct MarkCase {
        const char* label;
        const char* sheet;
        SheetSpacing spacing;
        std::vector<OrderedPrint> order;
    };
    const MarkCase cases[] = {
        {"4 x 9x13 on A4", "A4", SheetSpacing{}, {Print("foto-9x13", 4)}},
        {"mixed on A4", "A4", SheetSpacing{}, {Print("foto-9x13", 2), Print("pass-35x45", 6)}},
        {"passports without margin", "foto-10x15", SheetSpacing{0.0, 2.0}, {Print("pass-35x45", 6)}},
    };
    for (const MarkCase& c : cases) {
        const SheetPlan plan = PackSheets(Sheet(c.sheet), c.spacing, c.order);
        for (const PackedSheet& sheet : plan.sheets) {
            // Without this stop, a sheet with no marks would pass the loops over its marks
            // unchecked.
            ASSERT_FALSE(sheet.cropMarks.empty()) << c.label;
            // Prints in one row have edges on the same line and may both call for the mark in the
            // gap between them; it must be there only once.
            for (std::size_t a = 0; a < sheet.cropMarks.size(); ++a) {
                for (std::size_t b = a + 1; b < sheet.cropMarks.size(); ++b) {
                    const MmLine& m = sheet.cropMarks[a];
                    const MmLine& n = sheet.cropMarks[b];
                    EXPECT_FALSE(std::fabs(m.x1 - n.x1) < kTouchMm && std::fabs(m.y1 - n.y1) < kTouchMm &&
                                 std::fabs(m.x2 - n.x2) < kTouchMm && std::fabs(m.y2 - n.y2) < kTouchMm)
                        << c.label << ": the same mark twice";
                }
            }
            for (const MmLine& m : sheet.cropMarks) {
                // Compared exactly, without tolerance: a mark must run straight along one axis.
                EXPECT_TRUE(m.x1 == m.x2 || m.y1 == m.y2) << c.label;
                EXPECT_GE(std::min(m.x1, m.x2), c.spacing.margin - kTouchMm) << c.label;
                EXPECT_GE(std::min(m.y1, m.y2), c.spacing.margin - kTouchMm) << c.label;
                EXPECT_LE(std::max(m.x1, m.x2), sheet.width - c.spacing.margin + kTouchMm) << c.label;
                EXPECT_LE(std::max(m.y1, m.y2), sheet.height - c.spacing.margin + kTouchMm) << c.label;
                // Every mark is held against every print of the sheet, not only its own. Touching
                // counts as crossing, so a mark has to stop short of the print.
                for (const PlacedPrint& p : sheet.prints)
                    EXPECT_FALSE(MarkCrossesRect(m, p.rect)) << c.label;
            }
            for (const PlacedPrint& p : sheet.prints) {
                const MmRect& r = p.rect;
                // A mark starts next to each of the print's four corners.
                // A corner in the printable area's corner has only the margin to mark into.
                int corners = 0;
                // Corners excused from having a mark; they are counted apart so that the sum below
                // still comes to four.
                int cornered = 0;
                for (const double x : {r.left, r.Right()}) {
                    for (const double y : {r.top, r.Bottom()}) {
                        // True where the corner lies on the left or right border of the printable
                        // area. One border alone is no excuse: a mark can still run along it.
                        const bool edgeX =
                            x <= c.spacing.margin + kTouchMm || x >= sheet.width - c.spacing.margin - kTouchMm;
                        const bool edgeY =
                            y <= c.spacing.margin + kTouchMm || y >= sheet.height - c.spacing.margin - kTouchMm;
                        if (edgeX && edgeY) {
                            ++cornered;
                            continue;
                        }
                        for (const MmLine& m : sheet.cropMarks) {
                            // A vertical mark on the print's side line, with one of its ends no
                            // further from the corner than the clearance. Both ends must share the
                            // x, or a mark merely passing by would count.
                            const bool onX = std::fabs(m.x1 - x) < kTouchMm && std::fabs(m.x2 - x) < kTouchMm &&
                                             (std::fabs(m.y1 - y) <= kSheetMarkClearanceMm + kTouchMm ||
                                              std::fabs(m.y2 - y) <= kSheetMarkClearanceMm + kTouchMm);
                            const bool onY = std::fabs(m.y1 - y) < kTouchMm && std::fabs(m.y2 - y) < kTouchMm &&
                                             (std::fabs(m.x1 - x) <= kSheetMarkClearanceMm + kTouchMm ||
                                              std::fabs(m.x2 - x) <= kSheetMarkClearanceMm + kTouchMm);
                            if (onX || onY) {
                                ++corners;
                                // A corner may have a vertical and a horizontal mark; stopping at
                                // the first counts it once and keeps the sum at four.
                                break;
                            }
                        }
                    }
                }
                EXPECT_EQ(corners + cornered, 4) << c.label << " " << c.order[p.print].name;
                // Two excused corners would mean a print as wide or as high as the whole printable
                // area, which does not occur in these cases. The limit keeps the excuse from
                // hiding missing marks.
                EXPECT_LE(cornered, 1) << c.label << " " << c.order[p.print].name;
            }
        }
    }
}

TEST(SheetPacking, NegativeSpacingCountsAsNone)
{
    const std::vector<OrderedPrint> order{OrderedPrint{"square", 50.0, 50.0, 4}};
    // Four prints of 50 x 50 fill the sheet exactly only if both values count as 0. The plan is
    // then checked with zero spacing, so a print moved out over the edge by a negative margin
    // would show.
    const SheetPlan plan = PackSheets(SheetPaper{100.0, 100.0, false}, SheetSpacing{-5.0, -2.0}, order);
    ASSERT_EQ(plan.sheets.size(), 1u);
    ExpectSoundPlan(plan, SheetPaper{100.0, 100.0, false}, SheetSpacing{0.0, 0.0}, order, "negative");
}

TEST(SheetPacking, NoCropMarksWherePrintsTouch)
{
    // Without gap or margin, four 50 x 50 prints fill a 100 x 100 sheet: nowhere to mark.
    const SheetPlan plan =
        PackSheets(SheetPaper{100.0, 100.0, false}, SheetSpacing{0.0, 0.0}, {OrderedPrint{"square", 50.0, 50.0, 4}});
    // Four touching prints must share one sheet first; only then does the empty list of marks say
    // anything about touching edges.
    ASSERT_EQ(plan.sheets.size(), 1u);
    EXPECT_TRUE(plan.sheets[0].cropMarks.empty());
}

}  // namespace
}  // namespace pixmetra::test
