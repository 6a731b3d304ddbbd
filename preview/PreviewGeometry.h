// Where paper, picture and marker lines go in the preview box. Plain
// arithmetic on the calculator record; the moves and the picture drawing
// go through PreviewHost.
#pragma once

#include "calculator/CalculatorRecord.h"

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

// Where the start animation is placed before it knows its size.
inline constexpr int kStartPictureLeft = 54;
inline constexpr int kStartPictureTop = 60;
inline constexpr int kMarkerThickness = 2;

void CentreInBox(CalculatorRecord& record, int width, int height);
void PlaceControl(CalculatorRecord& record, PreviewHost& host, int id);
void HidePreviewControl(CalculatorRecord& record, PreviewHost& host, int id);
// Hides the paper rectangle and both marker lines, in that order.
void HidePaperAndMarkers(CalculatorRecord& record, PreviewHost& host);

void FitNewPicture(CalculatorRecord& record);
void FitPaper(CalculatorRecord& record);
void FitPictureOnPaper(CalculatorRecord& record);
void FitPictureByRatio(CalculatorRecord& record, bool naturalSizeAllowed);
void PlaceMarkerLines(CalculatorRecord& record, PreviewHost& host);

// The preview after a successful fit onto paper with a chosen picture.
void ResultLayout(CalculatorRecord& record, PreviewHost& host);

// The picture control's place before the start animation has loaded.
void PlaceStartPicture(CalculatorRecord& record, PreviewHost& host);

}  // namespace pixmetra
