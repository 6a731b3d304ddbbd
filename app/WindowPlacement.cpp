/*
 * Computes where a frame stands when centred on a screen's available area, and moves or checks a
 * window by that same calculation, so both agree.
 */
#include "app/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace pixmetra {

QPoint CentredFramePosition(const QRect& available, const QSize& frameSize)
{
    // An area 1920 wide and a frame of 800 give an offset of 560; a frame of 2000 would give -40,
    // which max raises to 0.
    const int x = available.left() + std::max(0, (available.width() - frameSize.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - frameSize.height()) / 2);
    return {x, y};
}

QScreen* OpeningScreen(const QWidget& window)
{
    // screenAt returns null when no screen contains the pointer; the window's own screen then
    // serves.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : window.screen();
}

void CentreOnScreen(QWidget& window, const QScreen& screen)
{
    // move() places a window's frame; before the window manager has framed
    // it, the frame is the window itself.
    window.move(CentredFramePosition(screen.availableGeometry(), window.frameGeometry().size()));
}

bool IsCentredOnScreen(const QWidget& window, const QScreen& screen)
{
    const QRect frame = window.frameGeometry();
    const QPoint wanted = CentredFramePosition(screen.availableGeometry(), frame.size());
    return std::abs(frame.x() - wanted.x()) <= 1 && std::abs(frame.y() - wanted.y()) <= 1;
}

}  // namespace pixmetra
