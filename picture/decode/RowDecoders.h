// Which reader takes a still of each format a row (or tile) at a time,
// shrinking it on the way, for the preview and printing alike.
#pragma once

#include "picture/decode/ScaledStill.h"
#include "picture/header/ImageHeader.h"

namespace pixmetra {

// Null for a format read otherwise (JPEG, HEIF, RAW, GIF) or left to Qt.
ScaledStillDecoder RowDecoderFor(ImageFormat format);

}  // namespace pixmetra
