// The part of a load that decodes: from a file's bytes to a still picture
// or an animation's frames, touching no widget, so it may run on a thread
// of its own while the window keeps answering.
#pragma once

#include "picture/control/DecodedPicture.h"
#include "picture/control/LoadResult.h"
#include "picture/control/PictureFrame.h"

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

// Decodes data for display at displaySize (or the first preview) on a
// screen of pixelRatio device pixels to one; previous, when it was decoded
// from these same bytes and serves that size, is taken instead.
PreparedPicture PreparePicture(const QByteArray& data, std::optional<QSize> displaySize, qreal pixelRatio,
                               std::shared_ptr<DecodedPicture> previous);

}  // namespace pixmetra
