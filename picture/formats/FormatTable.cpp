#include "picture/formats/FormatTable.h"

#include <cstring>

namespace pixmetra {

namespace {

using namespace std::string_view_literals;

Signature At0(std::string_view bytes)
{
    return {{0, bytes}};
}

// An ISO base media file: "ftyp", then the major brand.
Signature Brand(std::string_view brand)
{
    return {{4, "ftyp"sv}, {8, brand}};
}

std::vector<PictureFormat> MakeTable()
{
    return {
        // Start of image; what follows is the reader's to judge.
        {ImageFormat::Jpeg, "JPEG", "JPEG", {At0("\xFF\xD8"sv)}, {"jpg", "jpeg", "jpe", "jfif"}, {"image/jpeg"}},
        {ImageFormat::Png, "PNG", "PNG", {At0("\x89PNG\r\n\x1A\n"sv)}, {"png"}, {"image/png"}},
        {ImageFormat::Gif, "GIF", "GIF", {At0("GIF87a"sv), At0("GIF89a"sv)}, {"gif"}, {"image/gif"}},
        {ImageFormat::Bmp, "BMP", "BMP", {At0("BM"sv)}, {"bmp"}, {"image/bmp"}},
        // Classic TIFF, then BigTIFF. Most camera raw files are TIFF inside.
        {ImageFormat::Tiff,
         "TIFF",
         "TIFF",
         {At0("II*\0"sv), At0("MM\0*"sv), At0("II+\0"sv), At0("MM\0+"sv)},
         {"tif", "tiff"},
         {"image/tiff"}},
        {ImageFormat::WebP, "WebP", "WebP", {{{0, "RIFF"sv}, {8, "WEBP"sv}}}, {"webp"}, {"image/webp"}},
        {ImageFormat::Heif,
         "HEIF",
         "HEIF",
         {Brand("heic"sv), Brand("heix"sv), Brand("heim"sv), Brand("heis"sv), Brand("hevc"sv), Brand("hevx"sv),
          Brand("mif1"sv), Brand("msf1"sv)},
         {"heic", "heif"},
         {"image/heif", "image/heic"}},
        {ImageFormat::Avif, "AVIF", "AVIF", {Brand("avif"sv), Brand("avis"sv)}, {"avif"}, {"image/avif"}},
        // Camera raw files with a signature of their own: Olympus (ORF),
        // Panasonic (RW2), Fujifilm (RAF), Canon (CR3); the others are TIFF.
        {ImageFormat::Raw,
         "RAW",
         "Kamera-RAW",
         {At0("IIRO"sv), At0("IIRS"sv), At0("MMOR"sv), At0("IIU\0"sv), At0("FUJIFILM"sv), Brand("crx "sv)},
         {"dng", "nef", "cr2", "cr3", "arw", "raf", "orf", "rw2", "pef"},
         {"image/x-adobe-dng", "image/x-nikon-nef", "image/x-canon-cr2", "image/x-canon-cr3", "image/x-sony-arw",
          "image/x-fuji-raf", "image/x-olympus-orf", "image/x-panasonic-rw2", "image/x-pentax-pef"}},
    };
}

bool Holds(const Signature& signature, const std::uint8_t* data, std::size_t length)
{
    for (const SignaturePart& part : signature) {
        if (length < part.offset || length - part.offset < part.bytes.size() ||
            std::memcmp(data + part.offset, part.bytes.data(), part.bytes.size()) != 0)
            return false;
    }
    return true;
}

}  // namespace

const std::vector<PictureFormat>& FormatTable()
{
    static const std::vector<PictureFormat> table = MakeTable();
    return table;
}

const PictureFormat& FormatRow(ImageFormat format)
{
    for (const PictureFormat& row : FormatTable()) {
        if (row.format == format)
            return row;
    }
    // Every value has its row; the table's test holds them together.
    return FormatTable().front();
}

const char* ImageFormatName(ImageFormat format)
{
    return FormatRow(format).name;
}

std::optional<ImageFormat> FormatFromSignature(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr)
        return std::nullopt;
    for (const PictureFormat& row : FormatTable()) {
        for (const Signature& signature : row.signatures) {
            if (Holds(signature, data, length))
                return row.format;
        }
    }
    return std::nullopt;
}

}  // namespace pixmetra
