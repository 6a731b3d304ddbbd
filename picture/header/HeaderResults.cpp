/*
 * Builds the results that format readers return: a failure whose German reason starts with the
 * format's name, or a size checked to be non-zero and to fit an int. A fresh result already has
 * the error None, so success needs no setting of it.
 */
#include "picture/header/ChunkedSource.h"
#include "picture/header/HeaderReaders.h"

#include <limits>

namespace pixmetra {

namespace header {

HeaderResult Failure(HeaderError error, ImageFormat format, const std::string& detail)
{
    HeaderResult result;
    result.header.format = format;
    result.error = error;
    result.reason = std::string(ImageFormatName(format)) + "-Datei: " + detail;
    return result;
}

HeaderResult ShortRead(const ByteSource& source, ImageFormat format)
{
    // The order decides the reason: a read error comes first, then a spent budget, and only when
    // neither holds is the file said to end too early.
    if (source.Failed())
        return Failure(HeaderError::ReadFailed, format, "Lesefehler");
    if (source.LimitReached())
        return Failure(HeaderError::LimitReached, format,
                       "keine Bildgrösse in den ersten " + std::to_string(kMaxBytesFetched / 1024) + " KiB gefunden");
    return Failure(HeaderError::Truncated, format, "die Datei endet, bevor die Bildgrösse steht");
}

HeaderResult SizeFound(ImageFormat format, std::uint64_t width, std::uint64_t height, int orientation)
{
    if (width == 0 || height == 0)
        return Failure(HeaderError::ZeroSize, format,
                       "Bildgrösse " + std::to_string(width) + " x " + std::to_string(height) + " Pixel");
    // The sides come in as 64-bit values but are stored as int. A side of 4294967295, possible in
    // a 32-bit field, is refused here and never reaches the casts below.
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (width > kMax || height > kMax)
        return Failure(HeaderError::TooLarge, format,
                       "Bildgrösse " + std::to_string(width) + " x " + std::to_string(height) + " Pixel zu gross");
    HeaderResult result;
    result.header.format = format;
    result.header.width = static_cast<int>(width);
    result.header.height = static_cast<int>(height);
    result.header.orientation = orientation;
    return result;
}

}  // namespace header
}  // namespace pixmetra
