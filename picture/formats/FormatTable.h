// One row per picture format: what tells it, what it is called, the file
// endings and MIME types it comes with. Every list a user reads (the file
// dialog, the desktop entry, the reason for an unknown file, the help) is
// made from these rows or tested against them.
#pragma once

#include "picture/formats/ImageFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixmetra {

// Bytes that stand at offset from the start of the file.
struct SignaturePart {
    std::size_t offset = 0;
    std::string_view bytes;
};
// A signature holds when all its parts do.
using Signature = std::vector<SignaturePart>;

struct PictureFormat {
    ImageFormat format;
    const char* name;                   // in results and reasons: "RAW-Datei: ..."
    const char* listedAs;               // in the lists of formats a user reads: "Kamera-RAW"
    std::vector<Signature> signatures;  // any one of them names the format
    std::vector<std::string> endings;   // lower case, without the dot, in the file dialog's order
    std::vector<std::string> mimeTypes;
    // The header reader is ReadImageHeaderFrom's case for the format, a layer
    // up, and the pixel source OpenPixelSource's in picture/decode: both are
    // switches the compiler holds to every value.
};

// In the order the lists name them. No two rows' signatures overlap.
const std::vector<PictureFormat>& FormatTable();

const PictureFormat& FormatRow(ImageFormat format);

// Enough leading bytes for every signature in the table.
constexpr std::size_t kSignatureBytes = 16;

// The format whose signature data begins with; none when no known one fits
// in length bytes.
std::optional<ImageFormat> FormatFromSignature(const std::uint8_t* data, std::size_t length);

}  // namespace pixmetra
