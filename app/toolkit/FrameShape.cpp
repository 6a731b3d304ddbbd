/*
 * Draws one-pixel frames and filled rectangles as widgets, with the colours read from the palette
 * at each paint, so a changed palette shows at the next one. FrameColoursOf gathers the colours,
 * FillColour picks the one for the widget's fill, and DrawEdges paints the four sides.
 */
#include "app/toolkit/FrameShape.h"

#include <QPainter>

namespace pixmetra {

FrameColours FrameColoursOf(const QPalette& palette)
{
    FrameColours colours;
    colours.blackFrame = palette.color(QPalette::WindowText);
    colours.grayFrame = palette.color(QPalette::Dark);
    colours.whiteRect = QColor(255, 255, 255);
    colours.shadow = palette.color(QPalette::Dark);
    colours.highlight = palette.color(QPalette::Light);
    return colours;
}

void DrawEdges(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.isEmpty()) {
        return;
    }
    // QRect's right() and bottom() are the last pixels inside, 9 for a width of 10 from 0. The
    // bottom row and right column come last, so the corners they share with the other two sides
    // take bottomRight.
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
}

FrameShape::FrameShape(Fill fill, bool sunken, QWidget* parent) : QWidget(parent), m_fill(fill), m_bSunken(sunken)
{
}

QColor FrameShape::FillColour(Fill fill, const FrameColours& colours)
{
    switch (fill) {
    case Fill::WhiteRect: return colours.whiteRect;
    case Fill::BlackFrame: return colours.blackFrame;
    case Fill::GrayFrame: return colours.grayFrame;
    }
    return colours.blackFrame;
}

void FrameShape::paintEvent(QPaintEvent*)
{
    const FrameColours colours = FrameColoursOf(palette());
    QPainter painter(this);
    QRect rect = this->rect();
    if (m_bSunken) {
        DrawEdges(painter, rect, colours.shadow, colours.highlight);
        // A line two pixels high has nothing left inside after this, so just its two edges show.
        rect.adjust(1, 1, -1, -1);
    }
    const QColor colour = FillColour(m_fill, colours);
    if (m_fill != Fill::WhiteRect) {
        DrawEdges(painter, rect, colour, colour);
    } else if (!rect.isEmpty()) {
        painter.fillRect(rect, colour);
    }
}

}  // namespace pixmetra
