// The static rectangles and frames of the templates: the preview's paper
// and marker lines, the picture's frame and the separator lines.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QWidget>

class QPainter;

namespace pixmetra {

// Every colour a frame, a filled rectangle or an etched line is drawn in.
// Frames and lines take theirs from the palette, so that light and dark
// themes both show them; the white rectangle is the preview's paper, white
// in any theme, as the white borders it shows are.
struct FrameColours {
    QColor blackFrame;  // black frame: the window text colour
    QColor grayFrame;   // grey frame: the shadow colour
    QColor whiteRect;   // white filled rectangle: paper white
    QColor shadow;      // top and left edge of a sunken line or group frame
    QColor highlight;   // bottom and right edge of it
};

// The colours in the palette's current colour group.
FrameColours FrameColoursOf(const QPalette& palette);

// One pixel edges round rect, drawn as filled rows so they keep their
// place at any device pixel ratio; nothing for an empty rect.
void DrawEdges(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

class FrameShape : public QWidget {
    Q_OBJECT

public:
    enum class Fill { WhiteRect, BlackFrame, GrayFrame };

    FrameShape(Fill fill, bool sunken, QWidget* parent = nullptr);

    Fill fill() const { return m_fill; }
    bool sunken() const { return m_bSunken; }

    // The colour a fill is drawn in: the rectangle's inside or the frame's edges.
    static QColor FillColour(Fill fill, const FrameColours& colours);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill m_fill;
    bool m_bSunken;
};

}  // namespace pixmetra
