/*
 * Checks the preview's placement arithmetic without a window. Tests start from a record with the
 * startup defaults and the preview box, set the sizes they need and call the geometry functions. A
 * recording host logs the control moves and picture sizes those functions send out, and the tests
 * compare that log and the record's fields with pixel values worked out by hand. The result layout
 * tests also run the paper fit first, since the layout draws its outcome.
 */
#include "preview/PreviewGeometry.h"

#include "calculator/Calculate.h"
#include "calculator/FitOntoPaper.h"
#include "res/ControlIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace pixmetra::test {
namespace {

using namespace res;

// (left, top, width, height) as the tables write a placement.
struct Placement {
    int left, top, width, height;
    friend bool operator==(const Placement& a, const Placement& b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
};

// Lets GoogleTest print a placement as numbers when a comparison fails; it is found because it
// shares the type's namespace.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << "(" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << ")";
}

// Also what Last returns for a control that was never moved, so a match in Last does not prove
// that a move took place.
constexpr Placement kHidden{0, 0, 0, 0};

// Keeps moves and shown sizes in two separate lists, each in call order.
class RecordingHost : public PreviewHost {
public:
    struct Move {
        int id;
        Placement where;
    };
    std::vector<Move> moves;
    std::vector<std::pair<int, int>> shown;

    // Turns edges into a size, so a rectangle whose right edge lies left of its left edge is
    // logged with a negative width.
    void MoveControl(int id, const Rect& r) override { moves.push_back({id, {r.left, r.top, r.Width(), r.Height()}}); }
    void ShowPicture(int width, int height) override { shown.emplace_back(width, height); }

    Placement Last(int id) const
    {
        // Searches from the end, as a layout may move one control several times and only its final
        // place counts.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            if (it->id == id)
                return it->where;
        }
        return kHidden;
    }
    std::vector<Placement> All(int id) const
    {
        std::vector<Placement> out;
        for (const Move& m : moves) {
            if (m.id == id)
                out.push_back(m.where);
        }
        return out;
    }
};

// The dialog's record and preview state, as the form holds them.
struct PreviewRecord : CalculatorRecord, PreviewState {};

// The record is both the calculator's record and the preview state, which is why tests pass it
// twice to functions that take the two apart.
PreviewRecord StartedRecord()
{
    PreviewRecord r;
    ApplyStartupDefaults(r);
    ApplyPreviewBox(r);
    return r;
}

TEST(PreviewBox, StartsAs350By300At29And34)
{
    PreviewState p;
    // The box fields are zero until ApplyPreviewBox sets them, so the values below must come from
    // that call.
    EXPECT_EQ(p.m_nBoxWidth + p.m_nBoxHeight + p.m_nBoxLeft + p.m_nBoxTop, 0);
    ApplyPreviewBox(p);
    EXPECT_EQ(p.m_nBoxWidth, 350);
    EXPECT_EQ(p.m_nBoxHeight, 300);
    EXPECT_EQ(p.m_nBoxLeft, 29);
    EXPECT_EQ(p.m_nBoxTop, 34);
}

struct NewPictureCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits and underscores.
    const char* name;
    int pixelsH, pixelsV;
    Placement expected;
};

class FitNewPictureTest : public ::testing::TestWithParam<NewPictureCase> {};

TEST_P(FitNewPictureTest, PlacesPictureInBox)
{
    const NewPictureCase& c = GetParam();
    PreviewRecord r = StartedRecord();
    r.m_nPixelsH = c.pixelsH;
    r.m_nPixelsV = c.pixelsV;
    FitNewPicture(r, r);
    RecordingHost host;
    // FitNewPicture only changes the record; this call sends the resulting rectangle to the host,
    // where the test can read it.
    PlaceControl(r, host, IDC_PICTURE);
    EXPECT_EQ(host.Last(IDC_PICTURE), c.expected);
    EXPECT_EQ(r.m_nFitWidth, c.expected.width);
    EXPECT_EQ(r.m_nFitHeight, c.expected.height);
}

// Sizes truncate and the rest of the box is halved. 3000 x 2000 has ratio 1.5: width 350 gives
// height 233, and top is 34 + (300 - 233) / 2 = 67. 350 x 301 is limited by height: 300 gives
// width 348, and left is 29 + 2 / 2 = 30. A picture that fits, such as 320 x 240, is centred
// unscaled. 20000 x 1 shrinks to height 0 and sits at the box's middle, 34 + 150 = 184.
INSTANTIATE_TEST_SUITE_P(Table, FitNewPictureTest,
                         ::testing::Values(NewPictureCase{"Landscape", 3000, 2000, {29, 67, 350, 233}},
                                           NewPictureCase{"Portrait", 2000, 3000, {104, 34, 200, 300}},
                                           NewPictureCase{"Square", 2000, 2000, {54, 34, 300, 300}},
                                           NewPictureCase{"WiderThanBox", 400, 300, {29, 53, 350, 262}},
                                           NewPictureCase{"OnePixelTooTall", 350, 301, {30, 34, 348, 300}},
                                           NewPictureCase{"ExactlyTheBox", 350, 300, {29, 34, 350, 300}},
                                           NewPictureCase{"SmallKeepsSize", 320, 240, {44, 64, 320, 240}},
                                           NewPictureCase{"HeightTruncatesToZero", 20000, 1, {29, 184, 350, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitNewPicture, NaturalSizeLeavesRatioAlone)
{
    PreviewRecord r = StartedRecord();
    // A marker value no picture here would produce: it must survive a picture that fits unscaled
    // and be replaced by 3000 / 2000 = 1.5 once scaling is needed.
    r.m_dFitRatio = 7.0;
    r.m_nPixelsH = 320;
    r.m_nPixelsV = 240;
    FitNewPicture(r, r);
    EXPECT_EQ(r.m_dFitRatio, 7.0);
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    FitNewPicture(r, r);
    EXPECT_EQ(r.m_dFitRatio, 1.5);
}

TEST(CentreInBox, OddRemainderGoesRightAndDown)
{
    PreviewRecord r = StartedRecord();
    // One pixel is left over each way and 1 / 2 is 0, so left and top stay at 29 and 34 and the
    // spare pixel falls on the far side.
    CentreInBox(r, 349, 299);
    EXPECT_EQ(r.m_rcPreview, (Rect{29, 34, 378, 333}));
}

// A fit at the ends of the int range (a paper of absurd proportions) is
// centred without overflowing, its edges kept inside the int range.
TEST(CentreInBox, SizesAtTheEndsOfTheIntRangeDoNotOverflow)
{
    PreviewRecord r = StartedRecord();
    // 350 - INT_MIN is 2147483998, more than an int holds. Half of it plus 29 gives the left edge
    // 1073742028, and adding the width brings the right edge to -1073741620.
    CentreInBox(r, INT_MIN, 300);
    EXPECT_EQ(r.m_rcPreview, (Rect{1073742028, 34, -1073741620, 334}));
    // Here the remainder is negative: 300 - INT_MAX is -2147483347, its half truncates to
    // -1073741673, and adding 34 gives the top edge.
    CentreInBox(r, 350, INT_MAX);
    EXPECT_EQ(r.m_rcPreview, (Rect{29, -1073741639, 379, 1073742008}));
}

TEST(HidePreviewControl, MovesToEmptyRectangle)
{
    PreviewRecord r = StartedRecord();
    // Starts from a rectangle that is not empty, so the test shows that hiding clears the record
    // as well as moving the control.
    r.m_rcPreview = Rect{1, 2, 3, 4};
    RecordingHost host;
    HidePreviewControl(r, host, IDC_MARKER_1);
    EXPECT_EQ(r.m_rcPreview, Rect{});
    ASSERT_EQ(host.moves.size(), 1u);
    EXPECT_EQ(host.moves[0].where, kHidden);
}

TEST(PlaceStartPicture, KeepsEmptySizeAtStartPosition)
{
    PreviewRecord r = StartedRecord();
    RecordingHost host;
    HidePreviewControl(r, host, IDC_PREVIEW_PAPER);
    PlaceStartPicture(r, host);
    // Rect holds edges, not a size: left and top become 54 and 60 while right and bottom stay 0.
    // The host therefore sees a width of 0 - 54 = -54 and a height of -60.
    EXPECT_EQ(r.m_rcPreview, (Rect{54, 60, 0, 0}));
    EXPECT_EQ(host.Last(IDC_PICTURE), (Placement{54, 60, -54, -60}));
}

struct LayoutInputs {
    int pixelsH, pixelsV;
    double paperH, paperV;
    int keepAspect, acceptBorders;
};

// The paper is always fitted first, but it stays visible only where borders show around the
// picture; otherwise paper ends as kHidden.
struct LayoutPlacements {
    Placement paperFit;  // where the paper rectangle goes first
    Placement paper;     // where it ends
    Placement picture;
    Placement marker1, marker2;
};

struct LayoutCase {
    const char* name;
    LayoutInputs in;
    LayoutPlacements expected;
};

class ResultLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Runs the fit as "Berechnen" does, then the layout.
TEST_P(ResultLayoutTest, PlacesPaperPictureAndLines)
{
    const LayoutInputs& in = GetParam().in;
    const LayoutPlacements& expected = GetParam().expected;
    PreviewRecord r = StartedRecord();
    r.m_bMaxSize = 0;
    r.m_bKeepAspect = in.keepAspect;
    r.m_bAcceptBorders = in.acceptBorders;
    r.m_nPixelsH = in.pixelsH;
    r.m_nPixelsV = in.pixelsV;
    r.m_dPaperH = in.paperH;
    r.m_dPaperV = in.paperV;
    r.m_strImagePath = "photo.jpg";
    // The fit works on the copied values, so the copy must come after all inputs are set and
    // before FitOntoPaper.
    CopyInputsToWorkingValues(r);
    // Stops here if the fit fails, as the layout would have no result to place.
    ASSERT_TRUE(FitOntoPaper(r));

    RecordingHost host;
    ResultLayout(r, r, host);

    const std::vector<Placement> paperMoves = host.All(IDC_PREVIEW_PAPER);
    // Guards the two index reads below: the first paper move hides it, the second puts it at its
    // fitted place.
    ASSERT_GE(paperMoves.size(), 2u);
    EXPECT_EQ(paperMoves[0], kHidden);
    EXPECT_EQ(paperMoves[1], expected.paperFit);
    EXPECT_EQ(host.Last(IDC_PREVIEW_PAPER), expected.paper);
    EXPECT_EQ(host.Last(IDC_PICTURE), expected.picture);
    EXPECT_EQ(host.Last(IDC_MARKER_1), expected.marker1);
    EXPECT_EQ(host.Last(IDC_MARKER_2), expected.marker2);
    // The picture must be drawn once only, at the size of its final placement.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], std::make_pair(expected.picture.width, expected.picture.height));
    // The picture is shown after it was placed.
    EXPECT_EQ(host.moves.front().id, IDC_PREVIEW_PAPER);
}

// Paper 20 x 10 has ratio 2 and fits as 350 x 175 at top 34 + 125 / 2 = 96. With borders, a 3:2
// picture takes height 175 and width 262, at left 29 + 88 / 2 = 73. When cut, it fills the box as
// 350 x 233 instead, and an eighth of its height, 29 pixels, goes at each end: the upper line
// starts at 67 + 29 - 2 = 94, the lower at 300 - 29 = 271. The strip between them is 175 high,
// like the paper. In the last case the cut rounds to nothing, so the lines touch the picture from
// outside.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultLayoutTest,
    ::testing::Values(
        LayoutCase{"BorderLandscapeOnWide",
                   {3000, 2000, 20, 10, 1, 1},
                   {{29, 96, 350, 175}, {29, 96, 350, 175}, {73, 96, 262, 175}, kHidden, kHidden}},
        LayoutCase{"BorderLandscapeOnTall",
                   {3000, 2000, 10, 15, 1, 1},
                   {{104, 34, 200, 300}, {104, 34, 200, 300}, {104, 117, 200, 133}, kHidden, kHidden}},
        LayoutCase{"BorderPortraitOnWide",
                   {1536, 2048, 20, 10, 1, 1},
                   {{29, 96, 350, 175}, {29, 96, 350, 175}, {138, 96, 131, 175}, kHidden, kHidden}},
        LayoutCase{"BorderPortraitOnTall",
                   {1536, 2048, 10, 15, 1, 1},
                   {{104, 34, 200, 300}, {104, 34, 200, 300}, {104, 51, 200, 266}, kHidden, kHidden}},
        LayoutCase{"Stretched",
                   {3000, 2000, 20, 10, 0, 1},
                   {{29, 96, 350, 175}, kHidden, {29, 96, 350, 175}, kHidden, kHidden}},
        LayoutCase{"CutTopAndBottom",
                   {3000, 2000, 20, 10, 1, 0},
                   {{29, 96, 350, 175}, kHidden, {29, 67, 350, 233}, {29, 94, 350, 2}, {29, 271, 350, 2}}},
        LayoutCase{"CutLeftAndRight",
                   {3000, 2000, 10, 15, 1, 0},
                   {{104, 34, 200, 300}, kHidden, {29, 67, 350, 233}, {124, 67, 2, 233}, {282, 67, 2, 233}}},
        LayoutCase{"CutPortrait",
                   {1536, 2048, 20, 10, 1, 0},
                   {{29, 96, 350, 175}, kHidden, {91, 34, 225, 300}, {91, 125, 225, 2}, {91, 241, 225, 2}}},
        LayoutCase{"CutSmallPictureKeepsSize",
                   {300, 200, 20, 10, 1, 0},
                   {{29, 96, 350, 175}, kHidden, {54, 84, 300, 200}, {54, 106, 300, 2}, {54, 260, 300, 2}}},
        LayoutCase{"ExactFit",
                   {3000, 2000, 15, 10, 1, 1},
                   {{29, 67, 350, 233}, kHidden, {29, 67, 350, 233}, kHidden, kHidden}},
        LayoutCase{"ExactSquare",
                   {2000, 2000, 10, 10, 1, 1},
                   {{54, 34, 300, 300}, kHidden, {54, 34, 300, 300}, kHidden, kHidden}},
        LayoutCase{"NegativeLossStillCuts",
                   {2048, 1536, 13.33, 10, 1, 0},
                   {{29, 53, 350, 262}, kHidden, {29, 53, 350, 262}, {29, 51, 350, 2}, {29, 315, 350, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cut many times the printed picture: the lines land far outside the box,
// on the side each belongs to, never wrapped round into it.
TEST(PlaceMarkerLines, AHugeCutKeepsTheLinesOutOfTheBox)
{
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "cut top and bottom" : "cut left and right");
        PreviewRecord r = StartedRecord();
        r.m_nFitWidth = 350;
        r.m_nFitHeight = 175;
        r.m_bLossVertical = vertical;
        // A loss of 1 is 1e9 times this image size. Half of it, scaled to 175 pixels, is 8.75e10,
        // far beyond an int.
        r.m_dCalcImageH = r.m_dCalcImageV = 1e-9;
        r.m_dCalcLoss = 1;
        RecordingHost host;
        PlaceMarkerLines(r, r, host);
        const Placement first = host.Last(IDC_MARKER_1);
        const Placement second = host.Last(IDC_MARKER_2);
        if (vertical) {
            // Each cut reaches past the opposite edge, so the first line belongs beyond the far
            // side and the second before the near one. Only the side is checked, not the exact
            // pixel.
            EXPECT_GE(first.top, r.m_nBoxTop + r.m_nBoxHeight);
            EXPECT_LE(second.top + second.height, r.m_nBoxTop);
        } else {
            EXPECT_GE(first.left, r.m_nBoxLeft + r.m_nBoxWidth);
            EXPECT_LE(second.left + second.width, r.m_nBoxLeft);
        }
    }
}

TEST(FitPaper, SquarePaperIsPortrait)
{
    PreviewRecord r = StartedRecord();
    // Sets the working paper size directly, since no fit runs here to fill it.
    r.m_dCalcPaperH = 10;
    r.m_dCalcPaperV = 10;
    FitPaper(r, r);
    // At ratio 1 the height has to set the scale: starting from the box's width would give 350 x
    // 350, 50 pixels taller than the box.
    EXPECT_EQ(r.m_nFitWidth, 300);
    EXPECT_EQ(r.m_nFitHeight, 300);
    EXPECT_EQ(r.m_dFitRatio, 1.0);
}

}  // namespace
}  // namespace pixmetra::test
