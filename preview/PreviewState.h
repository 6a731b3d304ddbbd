// The preview's working state: the box paper and picture are drawn in, the
// last fit and the rectangle the next control is moved to. Set at start-up
// and kept between commands; nothing of it is stored.
#pragma once

namespace pixmetra {

// Left, top, right, bottom in client pixels of the main window.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// The preview box in client pixels: where paper and picture are drawn.
struct PreviewBox {
    int left;
    int top;
    int width;
    int height;
};
inline constexpr PreviewBox kPreviewBox{29, 34, 350, 300};

// Where the start animation is placed before it knows its size.
inline constexpr int kStartPictureLeft = 54;
inline constexpr int kStartPictureTop = 60;

struct PreviewState {
    Rect m_rcPreview;
    int m_nBoxWidth = 0;
    int m_nBoxHeight = 0;
    double m_dFitRatio = 0.0;
    int m_nFitWidth = 0;
    int m_nFitHeight = 0;
    int m_nBoxLeft = 0;
    int m_nBoxTop = 0;
};

// The box the preview works in from start-up on.
inline void ApplyPreviewBox(PreviewState& state)
{
    state.m_nBoxWidth = kPreviewBox.width;
    state.m_nBoxHeight = kPreviewBox.height;
    state.m_nBoxLeft = kPreviewBox.left;
    state.m_nBoxTop = kPreviewBox.top;
}

}  // namespace pixmetra
