#include "picture/decode/RawPreview.h"

#include "picture/decode/PictureFile.h"
#include "picture/decode/RawSource.h"

#include <memory>

namespace pixmetra {

std::optional<QByteArray> RawPreviewJpeg(const PictureFile& file, LoadResult& why)
{
    // The source reads the caller's file while this call lasts, and no longer.
    const std::shared_ptr<const PictureFile> borrowed(std::shared_ptr<const PictureFile>(), &file);
    LoadResult opened;
    const std::unique_ptr<RawSource> source = RawSource::Open(borrowed, opened);
    if (!source)
        return std::nullopt;
    return source->PreviewJpeg(why);
}

}  // namespace pixmetra
