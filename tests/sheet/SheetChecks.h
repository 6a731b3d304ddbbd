// Checks of a packed sheet written apart from the packer: every print at
// its size, inside the margins, apart by the gap, and cut free by straight
// cuts across the whole remaining piece.
#pragma once

#include "sheet/SheetPacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pixmetra::test {

// Slack for a print's width and height against the ordered size; positions, gaps and cuts are held
// to the far finer kTouchMm.
inline constexpr double kSizeToleranceMm = 0.1;
// Takes up the rounding in sums of doubles: edges closer than this count as touching, not as
// overlapping.
inline constexpr double kTouchMm = 1e-6;

// Is there a straight cut across the region that parts the prints, and so
// on in each part until every part holds one print?
inline bool GuillotineCuttable(const std::vector<MmRect>& rects)
{
    // Nothing is left to part, which also ends the recursion.
    if (rects.size() <= 1)
        return true;
    // Only far edges of prints are tried. That is enough: a valid cut lying elsewhere can slide
    // back to the last edge before it without meeting a print.
    for (const bool vertical : {true, false}) {
        for (const MmRect& at : rects) {
            const double cut = vertical ? at.Right() : at.Bottom();
            std::vector<MmRect> before;
            std::vector<MmRect> after;
            bool straddles = false;
            for (const MmRect& r : rects) {
                const double start = vertical ? r.left : r.top;
                const double end = vertical ? r.Right() : r.Bottom();
                if (end <= cut + kTouchMm)
                    before.push_back(r);
                else if (start >= cut - kTouchMm)
                    after.push_back(r);
                else
                    straddles = true;
            }
            // The first valid cut can be taken without trying the others, since a cut that parts
            // all the prints also spares every subset of them. Neither side is empty, so each call
            // has fewer prints.
            if (!straddles && !before.empty() && !after.empty())
                return GuillotineCuttable(before) && GuillotineCuttable(after);
        }
    }
    // Four prints set like a pinwheel end here: every candidate cut runs through one of them.
    return false;
}

// Apart by at least gap on one axis.
inline bool Apart(const MmRect& a, const MmRect& b, double gap)
{
    // With gap 2, a print ending at 107 and one starting at 109 pass. Prints set diagonally need
    // the distance on one axis only.
    return a.Right() + gap <= b.left + kTouchMm || b.Right() + gap <= a.left + kTouchMm ||
           a.Bottom() + gap <= b.top + kTouchMm || b.Bottom() + gap <= a.top + kTouchMm;
}

// The order must be the one that was packed, because the plan names prints by their index in it. A
// bad index ends this function but not the calling test.
inline void ExpectSoundPlan(const SheetPlan& plan, const SheetPaper& paper, const SheetSpacing& spacing,
                            const std::vector<OrderedPrint>& order, const std::string& label)
{
    std::vector<int> placed(order.size(), 0);
    for (std::size_t s = 0; s < plan.sheets.size(); ++s) {
        const PackedSheet& sheet = plan.sheets[s];
        EXPECT_EQ(sheet.width, paper.width) << label;
        // The length of a roll is a result of the packing, so only its width is given beforehand.
        if (!paper.roll) {
            EXPECT_EQ(sheet.height, paper.height) << label;
        }
        EXPECT_FALSE(sheet.prints.empty()) << label << " sheet " << s;
        std::vector<MmRect> rects;
        for (const PlacedPrint& p : sheet.prints) {
            ASSERT_LT(p.print, order.size()) << label;
            const OrderedPrint& print = order[p.print];
            // A turned print keeps its ordered size in the order; only its place on the sheet has
            // the sides swapped.
            const double w = p.turned ? print.height : print.width;
            const double h = p.turned ? print.width : print.height;
            EXPECT_NEAR(p.rect.width, w, kSizeToleranceMm) << label << " " << print.name;
            EXPECT_NEAR(p.rect.height, h, kSizeToleranceMm) << label << " " << print.name;
            EXPECT_GE(p.rect.left, spacing.margin - kTouchMm) << label << " " << print.name;
            EXPECT_GE(p.rect.top, spacing.margin - kTouchMm) << label << " " << print.name;
            EXPECT_LE(p.rect.Right(), sheet.width - spacing.margin + kTouchMm) << label << " " << print.name;
            EXPECT_LE(p.rect.Bottom(), sheet.height - spacing.margin + kTouchMm) << label << " " << print.name;
            ++placed[p.print];
            rects.push_back(p.rect);
        }
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b)
                EXPECT_TRUE(Apart(rects[a], rects[b], spacing.gap))
                    << label << " sheet " << s << ": " << a << ", " << b;
        }
        EXPECT_TRUE(GuillotineCuttable(rects)) << label << " sheet " << s;
    }
    // Copies are counted over all sheets: a refused entry must have none placed, every other one
    // exactly its number, so both lost and doubled prints show.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool refused = std::find(plan.tooLarge.begin(), plan.tooLarge.end(), i) != plan.tooLarge.end();
        EXPECT_EQ(placed[i], refused ? 0 : order[i].copies) << label << " " << order[i].name;
    }
}

}  // namespace pixmetra::test
