// Where paper, picture and marker lines go in the preview box. Plain
// arithmetic from the calculator record into the preview's state; the moves
// and the picture drawing go through PreviewHost.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "preview/PreviewState.h"

namespace pixmetra {

// What placing the preview needs of the form.
class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // Moves a control to the rectangle and repaints it; an empty or negative
    // extent shows nothing.
    virtual void MoveControl(int id, const Rect& rect) = 0;
    // Loads the chosen picture at this size and, when that works, draws it.
    virtual void ShowPicture(int width, int height) = 0;
};

inline constexpr int kMarkerThickness = 2;

void CentreInBox(PreviewState& state, int width, int height);
void PlaceControl(const PreviewState& state, PreviewHost& host, int id);
void HidePreviewControl(PreviewState& state, PreviewHost& host, int id);
// Hides the paper rectangle and both marker lines, in that order.
void HidePaperAndMarkers(PreviewState& state, PreviewHost& host);

void FitNewPicture(const CalculatorRecord& record, PreviewState& state);
void FitPaper(const CalculatorRecord& record, PreviewState& state);
void FitPictureOnPaper(const CalculatorRecord& record, PreviewState& state);
void FitPictureByRatio(const CalculatorRecord& record, PreviewState& state, bool naturalSizeAllowed);
void PlaceMarkerLines(const CalculatorRecord& record, PreviewState& state, PreviewHost& host);

// The preview after a successful fit onto paper with a chosen picture.
void ResultLayout(const CalculatorRecord& record, PreviewState& state, PreviewHost& host);

// The picture control's place before the start animation has loaded.
void PlaceStartPicture(PreviewState& state, PreviewHost& host);

}  // namespace pixmetra
