/*
 * Maps four still formats to the functions that decode them by rows; any other format gives null,
 * so the caller must test the result before calling it.
 */
#include "picture/decode/RowDecoders.h"

#include "picture/decode/BmpRowDecoder.h"
#include "picture/decode/PngRowDecoder.h"
#include "picture/decode/TiffRowDecoder.h"
#include "picture/decode/WebpRowDecoder.h"

namespace pixmetra {

ScaledStillDecoder RowDecoderFor(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png: return DecodePngRows;
    case ImageFormat::Tiff: return DecodeTiffRows;
    case ImageFormat::Bmp: return DecodeBmpRows;
    case ImageFormat::WebP: return DecodeWebpRows;
    default: return nullptr;
    }
}

}  // namespace pixmetra
