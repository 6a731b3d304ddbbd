#include "app/print/SheetOutput.h"

namespace pixmetra {

QTransform UprightOnto(const PictureTurn& t, int width, int height, double left, double top, double rectWidth,
                       double rectHeight)
{
    // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
    return QTransform(rectWidth * t.ax / width, rectHeight * t.ay / width, rectWidth * t.bx / height,
                      rectHeight * t.by / height, left + rectWidth * t.tx, top + rectHeight * t.ty);
}

}  // namespace pixmetra
