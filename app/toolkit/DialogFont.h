// The font every dialog is drawn with. The templates ask for 8-point
// MS Sans Serif, which Debian does not have; DejaVu Sans (fonts-dejavu-core)
// at a pixel size that fits every text of our templates stands in for it.
#pragma once

#include <QFont>

namespace pixmetra {

constexpr int kDialogFontPixelSize = 9;

QFont DialogFont();

}  // namespace pixmetra
