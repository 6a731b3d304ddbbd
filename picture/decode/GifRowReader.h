// A GIF read as one still: its first frame that decodes, on its logical
// screen, transparent around the frame. The animation's frames are the
// picture control's own; this is what every other consumer reads.
#pragma once

#include "picture/decode/RowReader.h"

namespace pixmetra {

std::optional<LoadResult> ReadGifRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation);

}  // namespace pixmetra
