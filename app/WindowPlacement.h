// Where a main window goes on its screen: centred with its frame, the title
// bar never above the screen's top, whatever the scale.
#pragma once

#include <QRect>

class QScreen;
class QWidget;

namespace pixmetra {

// The frame's top-left corner for a frame of frameSize centred on the
// available area; a frame taller or wider than it starts at its top or left.
QPoint CentredFramePosition(const QRect& available, const QSize& frameSize);

// The screen a window without a parent opens on: the one under the pointer.
QScreen* OpeningScreen(const QWidget& window);

// Moves the window, frame included, to the centre of screen.
void CentreOnScreen(QWidget& window, const QScreen& screen);
// Whether the window's frame stands there, give or take a pixel.
bool IsCentredOnScreen(const QWidget& window, const QScreen& screen);

}  // namespace pixmetra
