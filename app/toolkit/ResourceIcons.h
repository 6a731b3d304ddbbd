// The icons of the Qt resource pixmetra_icons, by resource id.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace pixmetra {

// The 32 x 32 picture of an icon, for the screens' device pixel ratio; a
// null pixmap for an unknown id.
QPixmap IconPixmap(int id);

// The same for a given device pixel ratio: above 1 each icon pixel becomes
// a block of whole device pixels, so the drawing stays sharp.
QPixmap IconPixmap(int id, qreal devicePixelRatio);

// The icon with every size it has (the application icon also has 16 x 16).
QIcon ResourceIcon(int id);

}  // namespace pixmetra
