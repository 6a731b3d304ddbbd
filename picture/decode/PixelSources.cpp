// Which source reads each format: the one place a format's pixels are
// chosen, beside the format table below the header readers.
#include "picture/decode/BmpRowDecoder.h"
#include "picture/decode/GifRowReader.h"
#include "picture/decode/HeifSource.h"
#include "picture/decode/JpegSource.h"
#include "picture/decode/PixelSource.h"
#include "picture/decode/PngRowDecoder.h"
#include "picture/decode/QtRowReader.h"
#include "picture/decode/RawSource.h"
#include "picture/decode/RowReader.h"
#include "picture/decode/TiffRowDecoder.h"
#include "picture/decode/WebpRowDecoder.h"

namespace pixmetra {

std::unique_ptr<PixelSource> OpenPixelSource(std::shared_ptr<const PictureFile> file, LoadResult& why)
{
    if (!file) {
        why = LoadFailed(LoadFailure::CannotOpen);
        return nullptr;
    }
    const std::optional<PictureFacts> facts = HeaderFacts(*file, why);
    if (!facts) {
        return nullptr;
    }
    // No default: a new format does not build until it has its source.
    switch (facts->format) {
    case ImageFormat::Png: return RowReaderSource(ReadPngRows, std::move(file), *facts);
    case ImageFormat::Tiff: return RowReaderSource(ReadTiffRows, std::move(file), *facts, ReadWithQt);
    case ImageFormat::Bmp: return RowReaderSource(ReadBmpRows, std::move(file), *facts, ReadWithQt);
    case ImageFormat::WebP: return RowReaderSource(ReadWebpRows, std::move(file), *facts, ReadWithQt);
    case ImageFormat::Gif: return RowReaderSource(ReadGifRows, std::move(file), *facts);
    case ImageFormat::Jpeg: return JpegSource::Open(std::move(file), why);
    // libheif gives the picture after the file's own cut and turns: its
    // facts are the source's, upright.
    case ImageFormat::Heif:
    case ImageFormat::Avif: return HeifSource::Open(std::move(file), why);
    case ImageFormat::Raw: return RawSource::Open(std::move(file), why);
    }
    why = LoadFailed(LoadFailure::NotAPicture);
    return nullptr;
}

}  // namespace pixmetra
