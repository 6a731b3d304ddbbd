// The preview a camera raw file carries: the largest embedded JPEG, found
// by the raw source through the file's bounded reads and decoded by the
// same JPEG path as any other JPEG. The sensor's data is never decoded.
#pragma once

#include "picture/decode/LoadResult.h"
#include "picture/decode/RawSource.h"

#include <QByteArray>

#include <optional>

namespace pixmetra {

class PictureFile;

// The preview's JPEG bytes; none when the file is no camera raw file LibRaw
// reads. A raw file without a usable JPEG preview fails with its reason in why.
std::optional<QByteArray> RawPreviewJpeg(const PictureFile& file, LoadResult& why);

}  // namespace pixmetra
