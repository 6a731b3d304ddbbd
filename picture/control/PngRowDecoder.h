// Decodes a PNG that is not interlaced row by row straight into a reduced
// size, averaging each square of rows and columns, so that memory is the
// output and one row, never the whole picture.
#pragma once

#include "picture/control/LoadResult.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

namespace pixmetra {

class PictureFile;

struct PngRows {
    QImage image;  // RGBA8888 at the reduced size; null on failure
    QSize stored;  // the PNG's own size
};

// None when the file is not a PNG this decoder takes (an interlaced one
// needs all its rows at once); coverFor gives the size to cover from the
// stored size. A failure sets failure and leaves the image null.
std::optional<PngRows> DecodePngRows(const PictureFile& file, const std::function<QSize(QSize)>& coverFor,
                                     LoadResult& failure);

}  // namespace pixmetra
