/*
 * Sets a control's geometry with each extent clamped at zero, then schedules a repaint.
 */
#include "app/toolkit/ControlPlacement.h"

#include <QWidget>

#include <algorithm>

namespace pixmetra {

void MoveControl(QWidget& control, int x, int y, int width, int height)
{
    control.setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    control.update();
}

}  // namespace pixmetra
