/*
 * Works out the pixel size and position of paper, picture and cut lines inside the preview box and
 * has the host move the controls there. A fit function stores a size in PreviewState and centres
 * m_rcPreview for it; PlaceControl then hands that rectangle to the host. As one rectangle serves
 * every control, each must be placed before the next is computed. The fit size is shared too:
 * ResultLayout fits the paper first, and fitting a picture on paper starts from the size this left
 * behind.
 */
#include "preview/PreviewGeometry.h"

#include "calculator/Conversions.h"
#include "calculator/Texts.h"
#include "res/ControlIds.h"

#include <algorithm>
#include <climits>

namespace pixmetra {
namespace {

void SetFit(PreviewState& p, int width, int height)
{
    p.m_nFitWidth = width;
    p.m_nFitHeight = height;
    CentreInBox(p, width, height);
}

// Fills the box height with portrait and square shapes, the width with wide
// ones: the box is wider than tall.
void FitByLongerSide(PreviewState& p, bool landscape, double ratio)
{
    // The ratio is the longer side over the shorter, so at least 1, in both orientations. In a box
    // of 200 x 150, a landscape ratio of 1.25 gives t = 187.5 and a fit of 187 x 150; with 1.5, t
    // = 225 is too wide, so the fit is 200 x 133.
    p.m_dFitRatio = ratio;
    if (landscape) {
        const double t = p.m_nBoxHeight * ratio;
        if (t < p.m_nBoxWidth) {
            SetFit(p, TruncToInt(t), p.m_nBoxHeight);
        } else {
            SetFit(p, p.m_nBoxWidth, TruncToInt(p.m_nBoxWidth / ratio));
        }
    } else {
        SetFit(p, TruncToInt(p.m_nBoxHeight / ratio), p.m_nBoxHeight);
    }
}

bool FitsBox(const PreviewState& p, int width, int height)
{
    return width <= p.m_nBoxWidth && height <= p.m_nBoxHeight;
}

// A cut far larger than the picture puts its lines billions of pixels away;
// the edges are summed wide and kept at the ends of the coordinate range.
int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void SetPreviewRect(PreviewState& p, long long left, long long top, long long width, long long height)
{
    // The far edges are summed before clamping; adding the size to an already clamped edge could
    // overflow.
    p.m_rcPreview = Rect{ClampToInt(left), ClampToInt(top), ClampToInt(left + width), ClampToInt(top + height)};
}

}  // namespace

// Changes only the rectangle, not the stored fit size. An odd remainder leaves the extra pixel at
// the right or bottom: 133 in a box of 200 starts 33 in and leaves 34. A size beyond the box
// overhangs both sides.
void CentreInBox(PreviewState& p, int width, int height)
{
    // Summed wide: a fit at the ends of the int range must not overflow.
    const long long left = p.m_nBoxLeft + (static_cast<long long>(p.m_nBoxWidth) - width) / 2;
    const long long top = p.m_nBoxTop + (static_cast<long long>(p.m_nBoxHeight) - height) / 2;
    SetPreviewRect(p, left, top, width, height);
}

void PlaceControl(const PreviewState& p, PreviewHost& host, int id)
{
    host.MoveControl(id, p.m_rcPreview);
}

// Clears the shared rectangle, so a caller must compute it again before placing a control that
// should be seen.
void HidePreviewControl(PreviewState& p, PreviewHost& host, int id)
{
    p.m_rcPreview = Rect{};
    PlaceControl(p, host, id);
}

void HidePaperAndMarkers(PreviewState& p, PreviewHost& host)
{
    HidePreviewControl(p, host, res::IDC_PREVIEW_PAPER);
    HidePreviewControl(p, host, res::IDC_MARKER_1);
    HidePreviewControl(p, host, res::IDC_MARKER_2);
}

void FitNewPicture(const CalculatorRecord& r, PreviewState& p)
{
    const int w = r.m_nPixelsH;
    const int h = r.m_nPixelsV;
    // A picture no larger than the box keeps its own pixel size, and m_dFitRatio then stays as it
    // was.
    if (FitsBox(p, w, h)) {
        SetFit(p, w, h);
        return;
    }
    const double ratio = w > h ? double(w) / h : double(h) / w;
    FitByLongerSide(p, w > h, ratio);
}

void FitPaper(const CalculatorRecord& r, PreviewState& p)
{
    const double ph = r.m_dCalcPaperH;
    const double pv = r.m_dCalcPaperV;
    FitByLongerSide(p, ph > pv, ph > pv ? ph / pv : pv / ph);
}

void FitPictureOnPaper(const CalculatorRecord& r, PreviewState& p)
{
    const int w = r.m_nCalcPixelsH;
    const int h = r.m_nCalcPixelsV;
    // Read before SetFit overwrites them: these are the paper's size, so FitPaper must have run
    // just before.
    const int w0 = p.m_nFitWidth;
    const int h0 = p.m_nFitHeight;
    const double q = w > h ? double(w) / h : double(h) / w;
    p.m_dFitRatio = q;
    if (w >= h) {
        // A landscape or square picture on portrait paper is always bound by the width, so the
        // height need not be tried. On paper of 200 x 100, a 300 x 200 picture has q = 1.5 and t =
        // 150, giving 150 x 100.
        if (w0 < h0) {
            SetFit(p, w0, TruncToInt(w0 / q));
        } else if (const double t = h0 * q; t < w0) {
            SetFit(p, TruncToInt(t), h0);
        } else {
            SetFit(p, w0, TruncToInt(w0 / q));
        }
    } else {
        if (w0 > h0) {
            SetFit(p, TruncToInt(h0 / q), h0);
        } else if (const double t = w0 * q; t < h0) {
            SetFit(p, w0, TruncToInt(t));
        } else {
            SetFit(p, TruncToInt(h0 / q), h0);
        }
    }
}

void FitPictureByRatio(const CalculatorRecord& r, PreviewState& p, bool naturalSizeAllowed)
{
    const int w = r.m_nPixelsH;
    const int h = r.m_nPixelsV;
    if (naturalSizeAllowed && FitsBox(p, w, h)) {
        SetFit(p, w, h);
        return;
    }
    // Width over height here, not longer over shorter, so it falls below 1 for portrait and one
    // comparison serves both shapes. In a box of 200 x 150, 600 x 800 gives 0.75 and a fit of 112
    // x 150.
    const double ratio = double(w) / h;
    p.m_dFitRatio = ratio;
    const double t = p.m_nBoxHeight * ratio;
    if (t > p.m_nBoxWidth) {
        SetFit(p, p.m_nBoxWidth, TruncToInt(p.m_nBoxWidth / ratio));
    } else {
        SetFit(p, TruncToInt(t), p.m_nBoxHeight);
    }
}

void PlaceMarkerLines(const CalculatorRecord& r, PreviewState& p, PreviewHost& host)
{
    const int w = p.m_nFitWidth;
    const int h = p.m_nFitHeight;
    // The picture's corner is computed afresh, since placing the first line overwrites
    // m_rcPreview.
    const long long x = p.m_nBoxLeft + (static_cast<long long>(p.m_nBoxWidth) - w) / 2;
    const long long y = p.m_nBoxTop + (static_cast<long long>(p.m_nBoxHeight) - h) / 2;
    // Image length per cm of cut, taken across the cut; the picture keeps
    // its proportions, so both axes give the same scale.
    if (r.m_bLossVertical) {
        const double imagePerLoss = r.m_dCalcImageH / r.m_dCalcLoss;
        // Half the cut in preview pixels, for one strip at each end. With an image length of 20, a
        // loss of 4 and w = 200, the scale is 5, the cut 40 pixels and half 20. The first line
        // covers y + 18 to y + 20 and the second starts at y + h - 20, so both lie in the strips
        // and touch the part that is kept.
        const long long half = TruncToInt(w / imagePerLoss * 0.5);
        SetPreviewRect(p, x, y + half - kMarkerThickness, w, kMarkerThickness);
        PlaceControl(p, host, res::IDC_MARKER_1);
        SetPreviewRect(p, x, y + h - half, w, kMarkerThickness);
        PlaceControl(p, host, res::IDC_MARKER_2);
    } else {
        const double imagePerLoss = r.m_dCalcImageV / r.m_dCalcLoss;
        const long long half = TruncToInt(h / imagePerLoss * 0.5);
        SetPreviewRect(p, x + half - kMarkerThickness, y, kMarkerThickness, h);
        PlaceControl(p, host, res::IDC_MARKER_1);
        SetPreviewRect(p, x + w - half, y, kMarkerThickness, h);
        PlaceControl(p, host, res::IDC_MARKER_2);
    }
}

void ResultLayout(const CalculatorRecord& r, PreviewState& p, PreviewHost& host)
{
    HidePaperAndMarkers(p, host);
    FitPaper(r, p);
    PlaceControl(p, host, res::IDC_PREVIEW_PAPER);

    // Both flags are compared with 0 and 1 separately, so a keep-aspect value that is neither ends
    // in the last branch.
    const bool keep = r.m_bKeepAspect == 1;
    const bool borders = r.m_bAcceptBorders == 1;
    const bool hasBorder = r.m_strBorderH != kZeroText && r.m_strBorderV != kZeroText;
    const bool hasLoss = r.m_strLossH != kZeroText && r.m_strLossV != kZeroText;

    if (hasBorder && keep && borders) {
        FitPictureOnPaper(r, p);
    } else if (r.m_bKeepAspect == 0) {
        // Stretched: the picture takes the paper's own rectangle.
        HidePreviewControl(p, host, res::IDC_PREVIEW_PAPER);
        // Hiding the paper emptied the rectangle, but the fit size from FitPaper is still there to
        // rebuild it.
        CentreInBox(p, p.m_nFitWidth, p.m_nFitHeight);
    } else if (hasLoss && keep && r.m_bAcceptBorders == 0) {
        HidePreviewControl(p, host, res::IDC_PREVIEW_PAPER);
        FitPictureByRatio(r, p, true);
        PlaceControl(p, host, res::IDC_PICTURE);
        host.ShowPicture(p.m_nFitWidth, p.m_nFitHeight);
        // The lines come after the picture is drawn, and the return keeps the shared code below
        // from placing the picture with a marker's rectangle.
        PlaceMarkerLines(r, p, host);
        return;
    } else {
        HidePreviewControl(p, host, res::IDC_PREVIEW_PAPER);
        FitPictureByRatio(r, p, false);
    }
    PlaceControl(p, host, res::IDC_PICTURE);
    host.ShowPicture(p.m_nFitWidth, p.m_nFitHeight);
}

void PlaceStartPicture(PreviewState& p, PreviewHost& host)
{
    // Only the left and top edges are set; the other two keep what the state already holds.
    p.m_rcPreview.left = kStartPictureLeft;
    p.m_rcPreview.top = kStartPictureTop;
    PlaceControl(p, host, res::IDC_PICTURE);
}

}  // namespace pixmetra
