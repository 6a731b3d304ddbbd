// One decoded animation frame: the file's facts with the frame's pixels.
#pragma once

#include "picture/gif/GifScanner.h"

#include <memory>

namespace pixmetra {

class DecodedPicture;

struct PictureFrame : GifFrame {
    std::shared_ptr<DecodedPicture> pPicture;
};

}  // namespace pixmetra
