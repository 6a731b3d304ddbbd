// Turning a photo's stored pixels upright by its EXIF orientation (1..8):
// 2 to 4 mirror or turn it half round within its size, 5 to 8 turn it by a
// quarter (with or without a mirror) and exchange its sides.
#pragma once

#include <QImage>
#include <QSize>

namespace pixmetra {

// The size a person sees of a picture stored at `stored`.
QSize UprightSize(QSize stored, int orientation);

// Puts `count` consecutive rows of a picture stored at `stored`, from row y
// on and held one after another in `rows`, where they show in `upright`, an
// RGB32 image of UprightSize(stored, orientation).
void PlaceStoredRows(const QRgb* rows, int count, int y, QSize stored, int orientation, QImage& upright);

// The whole picture turned upright; a null image when memory runs out.
QImage UprightImage(const QImage& stored, int orientation);

}  // namespace pixmetra
