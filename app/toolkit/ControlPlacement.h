// Moving a control in client pixels. A negative extent counts as zero, and
// a control with an empty extent shows nothing.
#pragma once

class QWidget;

namespace pixmetra {

void MoveControl(QWidget& control, int x, int y, int width, int height);

}  // namespace pixmetra
