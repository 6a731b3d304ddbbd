#include "picture/header/FormatSignatures.h"

#include <cstring>

namespace pixmetra {

namespace {

bool Starts(const std::uint8_t* bytes, std::size_t length, const char* signature, std::size_t count, std::size_t at = 0)
{
    return bytes != nullptr && length >= at + count && std::memcmp(bytes + at, signature, count) == 0;
}

}  // namespace

std::optional<ImageFormat> FormatFromSignature(const std::uint8_t* data, std::size_t length)
{
    // Start of image; what follows is the reader's to judge.
    if (Starts(data, length, "\xFF\xD8", 2))
        return ImageFormat::Jpeg;
    if (Starts(data, length, "\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::Png;
    if (Starts(data, length, "GIF87a", kGifSignatureLength) || Starts(data, length, "GIF89a", kGifSignatureLength))
        return ImageFormat::Gif;
    if (Starts(data, length, "BM", 2))
        return ImageFormat::Bmp;
    // Camera raw files with a signature of their own: Olympus (ORF),
    // Panasonic (RW2), Fujifilm (RAF); Canon's CR3 below.
    if (Starts(data, length, "IIRO", 4) || Starts(data, length, "IIRS", 4) || Starts(data, length, "MMOR", 4) ||
        Starts(data, length, "IIU\0", 4) || Starts(data, length, "FUJIFILM", 8))
        return ImageFormat::Raw;
    // Classic TIFF, then BigTIFF.
    if (Starts(data, length, "II*\0", 4) || Starts(data, length, "MM\0*", 4) || Starts(data, length, "II+\0", 4) ||
        Starts(data, length, "MM\0+", 4))
        return ImageFormat::Tiff;
    if (Starts(data, length, "RIFF", 4) && Starts(data, length, "WEBP", 4, 8))
        return ImageFormat::WebP;
    // An ISO base media file: "ftyp", then the major brand.
    if (Starts(data, length, "ftyp", 4, 4) && length >= 12) {
        for (const char* brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
            if (Starts(data, length, brand, 4, 8))
                return ImageFormat::Heif;
        }
        if (Starts(data, length, "crx ", 4, 8))
            return ImageFormat::Raw;
        if (Starts(data, length, "avif", 4, 8) || Starts(data, length, "avis", 4, 8))
            return ImageFormat::Avif;
    }
    return std::nullopt;
}

}  // namespace pixmetra
