// The part of a load that decodes: from a file's bytes to a still picture
// or an animation's frames, touching no widget, so it may run on a thread
// of its own while the window keeps answering.
#pragma once

#include "picture/control/DecodedPicture.h"
#include "picture/control/PictureFrame.h"
#include "picture/decode/LoadResult.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"

#include <QByteArray>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace pixmetra {

struct PreparedPicture {
    LoadResult result;
    bool bIsGif = false;
    QSize natural;                           // the natural size in pixels
    std::shared_ptr<DecodedPicture> pStill;  // a still picture, or a GIF of one frame
    std::vector<PictureFrame> frames;        // an animated GIF's frames that decode
};

// Where a picture is shown: the display size asked for (none: the first
// preview, or the natural size for an animation), the screen's device
// pixels to one logical pixel, and the screen's own size, beyond which an
// animation's unscaled frames never show.
struct PictureDisplay {
    std::optional<QSize> size;
    qreal pixelRatio = 1.0;
    QSize screen;  // empty: unknown, frames are kept whole
};

// Decodes data for display; previous, when it was decoded from these same
// bytes and serves that size, is taken instead.
PreparedPicture PreparePicture(const QByteArray& data, const PictureDisplay& display,
                               std::shared_ptr<DecodedPicture> previous, Operation* operation = nullptr);

// The same from a file, read in bounded pieces; a GIF, which the scanner
// walks in memory, is read whole and its bytes dropped once its frames
// exist. previous serves when it came from this same version of the file.
PreparedPicture PreparePicture(const PictureFile& file, const PictureDisplay& display,
                               std::shared_ptr<DecodedPicture> previous, Operation* operation = nullptr);

}  // namespace pixmetra
