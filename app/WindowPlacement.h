// Where a main window goes on its screen: centred with its frame, the title
// bar never above the screen's top, whatever the scale.
#pragma once

#include <QRect>

class QWidget;

namespace pixmetra {

// The frame's top-left corner for a frame of frameSize centred on the
// available area; a frame taller or wider than it starts at its top or left.
QPoint CentredFramePosition(const QRect& available, const QSize& frameSize);

// Moves the window (frame included) there on the screen it opens on.
void CentreOnScreen(QWidget& window);

}  // namespace pixmetra
