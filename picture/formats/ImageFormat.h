// The picture formats Pixmetra reads, one value per row of the format table.
#pragma once

namespace pixmetra {

enum class ImageFormat { Jpeg, Png, Gif, Bmp, Tiff, WebP, Heif, Avif, Raw };

// The format's name as results and reasons show it ("JPEG", "RAW").
const char* ImageFormatName(ImageFormat format);

}  // namespace pixmetra
