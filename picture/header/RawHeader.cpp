// Camera raw files: the size LibRaw's conversion delivers (the sensor's
// margins trimmed, a pixel aspect evened out, Fuji's turned sensor set
// straight), with the camera's flip as the orientation; never the size of a
// preview the file holds. Only metadata is read, through the source.
#include "picture/header/HeaderReaders.h"
#include "picture/header/RawStream.h"

#include <memory>
#include <utility>

namespace pixmetra::header {

std::optional<HeaderResult> ReadRaw(ByteSource& source)
{
    const auto opened =
        OpenRawFile(source.Length(), [&source](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
            return source.ReadSome(pos, out, count);
        });
    if (!opened)
        return std::nullopt;
    LibRaw& raw = opened->raw;
    libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    if (raw.adjust_sizes_info_only() != LIBRAW_SUCCESS)
        return std::nullopt;
    // The output's sides come exchanged by the flip: the header keeps them as stored.
    int width = sizes.iwidth;
    int height = sizes.iheight;
    if (sizes.flip & 4)
        std::swap(width, height);
    return SizeFound(ImageFormat::Raw, std::uint64_t(width > 0 ? width : 0), std::uint64_t(height > 0 ? height : 0),
                     OrientationOfFlip(sizes.flip));
}

}  // namespace pixmetra::header
