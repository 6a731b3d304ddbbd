#include "app/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace pixmetra {

QPoint CentredFramePosition(const QRect& available, const QSize& frameSize)
{
    const int x = available.left() + std::max(0, (available.width() - frameSize.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - frameSize.height()) / 2);
    return {x, y};
}

void CentreOnScreen(QWidget& window)
{
    // A window without a parent opens on the screen under the pointer.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = window.screen();
    if (screen == nullptr)
        return;
    // move() places a window's frame; before the window manager has framed
    // it, the frame is the window itself.
    window.move(CentredFramePosition(screen->availableGeometry(), window.frameGeometry().size()));
}

}  // namespace pixmetra
