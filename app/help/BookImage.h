// A picture of the help book decoded within the picture limits.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace pixmetra::help {

// The picture in bytes (PNG, JPEG, GIF or BMP), when its declared size is
// within kMaxImagePixels and its pixels fit into budgetBytes, which they
// are then taken from. A null image otherwise.
QImage DecodeBookImage(const QByteArray& bytes, std::int64_t& budgetBytes);

}  // namespace pixmetra::help
