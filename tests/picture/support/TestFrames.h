// Animation frames built in memory, to drive the worker without GIF files.
#pragma once

#include "picture/control/PictureFrame.h"

#include <QColor>
#include <QRect>

namespace pixmetra::test {

// A frame of one colour; a transparent colour makes a see-through frame.
PictureFrame SolidPictureFrame(const QRect& area, QColor colour, int delay = 10, int disposal = 0);

}  // namespace pixmetra::test
