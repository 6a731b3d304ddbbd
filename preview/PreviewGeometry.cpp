#include "preview/PreviewGeometry.h"

#include "calculator/Conversions.h"
#include "calculator/Texts.h"
#include "res/ControlIds.h"

namespace pixmetra {
namespace {

void SetFit(CalculatorRecord& r, int width, int height)
{
    r.m_nFitWidth = width;
    r.m_nFitHeight = height;
    CentreInBox(r, width, height);
}

// Fills the box height with portrait and square shapes, the width with wide
// ones: the box is wider than tall.
void FitByLongerSide(CalculatorRecord& r, bool landscape, double ratio)
{
    r.m_dFitRatio = ratio;
    if (landscape) {
        const double t = r.m_nBoxHeight * ratio;
        if (t < r.m_nBoxWidth) {
            SetFit(r, TruncToInt(t), r.m_nBoxHeight);
        } else {
            SetFit(r, r.m_nBoxWidth, TruncToInt(r.m_nBoxWidth / ratio));
        }
    } else {
        SetFit(r, TruncToInt(r.m_nBoxHeight / ratio), r.m_nBoxHeight);
    }
}

bool FitsBox(const CalculatorRecord& r, int width, int height)
{
    return width <= r.m_nBoxWidth && height <= r.m_nBoxHeight;
}

void SetPreviewRect(CalculatorRecord& r, int left, int top, int width, int height)
{
    r.m_rcPreview = Rect{left, top, left + width, top + height};
}

}  // namespace

void CentreInBox(CalculatorRecord& r, int width, int height)
{
    const int left = r.m_nBoxLeft + (r.m_nBoxWidth - width) / 2;
    const int top = r.m_nBoxTop + (r.m_nBoxHeight - height) / 2;
    SetPreviewRect(r, left, top, width, height);
}

void PlaceControl(CalculatorRecord& r, PreviewHost& host, int id)
{
    host.MoveControl(id, r.m_rcPreview);
}

void HidePreviewControl(CalculatorRecord& r, PreviewHost& host, int id)
{
    r.m_rcPreview = Rect{};
    PlaceControl(r, host, id);
}

void HidePaperAndMarkers(CalculatorRecord& r, PreviewHost& host)
{
    HidePreviewControl(r, host, res::IDC_PREVIEW_PAPER);
    HidePreviewControl(r, host, res::IDC_MARKER_1);
    HidePreviewControl(r, host, res::IDC_MARKER_2);
}

void FitNewPicture(CalculatorRecord& r)
{
    const int w = r.m_nPixelsH;
    const int h = r.m_nPixelsV;
    if (FitsBox(r, w, h)) {
        SetFit(r, w, h);
        return;
    }
    const double ratio = w > h ? double(w) / h : double(h) / w;
    FitByLongerSide(r, w > h, ratio);
}

void FitPaper(CalculatorRecord& r)
{
    const double ph = r.m_dCalcPaperH;
    const double pv = r.m_dCalcPaperV;
    FitByLongerSide(r, ph > pv, ph > pv ? ph / pv : pv / ph);
}

void FitPictureOnPaper(CalculatorRecord& r)
{
    const int w = r.m_nCalcPixelsH;
    const int h = r.m_nCalcPixelsV;
    const int w0 = r.m_nFitWidth;
    const int h0 = r.m_nFitHeight;
    const double q = w > h ? double(w) / h : double(h) / w;
    r.m_dFitRatio = q;
    if (w >= h) {
        if (w0 < h0) {
            SetFit(r, w0, TruncToInt(w0 / q));
        } else if (const double t = h0 * q; t < w0) {
            SetFit(r, TruncToInt(t), h0);
        } else {
            SetFit(r, w0, TruncToInt(w0 / q));
        }
    } else {
        if (w0 > h0) {
            SetFit(r, TruncToInt(h0 / q), h0);
        } else if (const double t = w0 * q; t < h0) {
            SetFit(r, w0, TruncToInt(t));
        } else {
            SetFit(r, TruncToInt(h0 / q), h0);
        }
    }
}

void FitPictureByRatio(CalculatorRecord& r, bool naturalSizeAllowed)
{
    const int w = r.m_nPixelsH;
    const int h = r.m_nPixelsV;
    if (naturalSizeAllowed && FitsBox(r, w, h)) {
        SetFit(r, w, h);
        return;
    }
    const double ratio = double(w) / h;
    r.m_dFitRatio = ratio;
    const double t = r.m_nBoxHeight * ratio;
    if (t > r.m_nBoxWidth) {
        SetFit(r, r.m_nBoxWidth, TruncToInt(r.m_nBoxWidth / ratio));
    } else {
        SetFit(r, TruncToInt(t), r.m_nBoxHeight);
    }
}

void PlaceMarkerLines(CalculatorRecord& r, PreviewHost& host)
{
    const int w = r.m_nFitWidth;
    const int h = r.m_nFitHeight;
    const int x = r.m_nBoxLeft + (r.m_nBoxWidth - w) / 2;
    const int y = r.m_nBoxTop + (r.m_nBoxHeight - h) / 2;
    if (r.m_bLossVertical) {
        r.m_dFitRatio = r.m_dCalcImageH / r.m_dCalcLoss;
        const int half = TruncToInt(w / r.m_dFitRatio * 0.5);
        SetPreviewRect(r, x, y + half - kMarkerThickness, w, kMarkerThickness);
        PlaceControl(r, host, res::IDC_MARKER_1);
        SetPreviewRect(r, x, y + h - half, w, kMarkerThickness);
        PlaceControl(r, host, res::IDC_MARKER_2);
    } else {
        r.m_dFitRatio = r.m_dCalcImageV / r.m_dCalcLoss;
        const int half = TruncToInt(h / r.m_dFitRatio * 0.5);
        SetPreviewRect(r, x + half - kMarkerThickness, y, kMarkerThickness, h);
        PlaceControl(r, host, res::IDC_MARKER_1);
        SetPreviewRect(r, x + w - half, y, kMarkerThickness, h);
        PlaceControl(r, host, res::IDC_MARKER_2);
    }
}

void ResultLayout(CalculatorRecord& r, PreviewHost& host)
{
    HidePaperAndMarkers(r, host);
    FitPaper(r);
    PlaceControl(r, host, res::IDC_PREVIEW_PAPER);

    const bool keep = r.m_bKeepAspect == 1;
    const bool borders = r.m_bAcceptBorders == 1;
    const bool hasBorder = r.m_strBorderH != kZeroText && r.m_strBorderV != kZeroText;
    const bool hasLoss = r.m_strLossH != kZeroText && r.m_strLossV != kZeroText;

    if (hasBorder && keep && borders) {
        FitPictureOnPaper(r);
    } else if (r.m_bKeepAspect == 0) {
        // Stretched: the picture takes the paper's own rectangle.
        HidePreviewControl(r, host, res::IDC_PREVIEW_PAPER);
        CentreInBox(r, r.m_nFitWidth, r.m_nFitHeight);
    } else if (hasLoss && keep && r.m_bAcceptBorders == 0) {
        HidePreviewControl(r, host, res::IDC_PREVIEW_PAPER);
        FitPictureByRatio(r, true);
        PlaceControl(r, host, res::IDC_PICTURE);
        host.ShowPicture(r.m_nFitWidth, r.m_nFitHeight);
        PlaceMarkerLines(r, host);
        return;
    } else {
        HidePreviewControl(r, host, res::IDC_PREVIEW_PAPER);
        FitPictureByRatio(r, false);
    }
    PlaceControl(r, host, res::IDC_PICTURE);
    host.ShowPicture(r.m_nFitWidth, r.m_nFitHeight);
}

void PlaceStartPicture(CalculatorRecord& r, PreviewHost& host)
{
    r.m_rcPreview.left = kStartPictureLeft;
    r.m_rcPreview.top = kStartPictureTop;
    PlaceControl(r, host, res::IDC_PICTURE);
}

}  // namespace pixmetra
