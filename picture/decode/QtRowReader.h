// What none of our readers takes (a kind of BMP, TIFF or WebP they leave,
// or a format only Qt's plugins read), read whole by Qt within the canvas
// limit and given on as rows.
#pragma once

#include "picture/decode/RowReader.h"

namespace pixmetra {

std::optional<LoadResult> ReadWithQt(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                     PictureFacts& facts, Operation* operation);

}  // namespace pixmetra
