// A GIF read as one still: its first frame that decodes, on its logical
// screen, transparent around the frame. The animation's frames are the
// picture control's own; this is what every other consumer reads.
#pragma once

#include "picture/decode/RowReader.h"

namespace pixmetra {

std::optional<LoadResult> ReadGifRows(const PictureFile& file, const RowRequest& request, RowConsumer& consumer,
                                      PictureFacts& facts, Operation* operation);

// The file's still frame, the first image within the per-frame limit, read
// by itself as a one-frame GIF: a still never needs the rest of the file.
// Without such a frame, the header and table alone with the trailer (a GIF
// of no frames); none with the reason when the file is no GIF, a read fails
// or it cannot be held.
std::optional<QByteArray> ReadGifStill(const PictureFile& file, LoadResult* why);

}  // namespace pixmetra
