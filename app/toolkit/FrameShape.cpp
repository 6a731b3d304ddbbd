#include "app/toolkit/FrameShape.h"

#include <QPainter>

namespace pixmetra {

namespace {

// The classic system colours, fixed so that every desktop theme draws the
// preview alike.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
const QColor kWindowFrame(0, 0, 0);
const QColor kWindow(255, 255, 255);

void DrawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    if (rect.isEmpty()) {
        return;
    }
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
}

}  // namespace

FrameShape::FrameShape(Fill fill, bool sunken, QWidget* parent) : QWidget(parent), m_fill(fill), m_bSunken(sunken)
{
}

void FrameShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect rect = this->rect();
    if (m_bSunken) {
        DrawFrame(painter, rect, kShadow, kHighlight);
        rect.adjust(1, 1, -1, -1);
    }
    switch (m_fill) {
    case Fill::WhiteRect:
        if (!rect.isEmpty()) {
            painter.fillRect(rect, kWindow);
        }
        break;
    case Fill::BlackFrame: DrawFrame(painter, rect, kWindowFrame, kWindowFrame); break;
    case Fill::GrayFrame: DrawFrame(painter, rect, kShadow, kShadow); break;
    }
}

}  // namespace pixmetra
