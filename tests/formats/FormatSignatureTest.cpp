/*
 * Checks which format FormatFromSignature recognises from the first bytes of a file, and that cut,
 * similar or empty input gives no format.
 */
#include "picture/formats/FormatTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pixmetra {
namespace {

struct SignatureCase {
    const char* name;
    // Needs the s suffix on its literals: converted from a plain char pointer, "II*\0" would end
    // at its zero byte and lose the fourth byte.
    std::string bytes;
    std::optional<ImageFormat> format;
};

class Signatures : public testing::TestWithParam<SignatureCase> {};

TEST_P(Signatures, NameTheFormat)
{
    const SignatureCase& c = GetParam();
    // The length limits what may match: seven of PNG's eight signature bytes name nothing.
    EXPECT_EQ(FormatFromSignature(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.format);
}

using namespace std::string_literals;

// Shared beginnings must not decide: "IIRO" and "IIU" start like Intel TIFF but are Raw, and RIFF
// counts as WebP only with "WEBP" at offset 8. The Cr3 literal is split after \x18 because a hex
// escape takes in every hex digit that follows, and the f of "ftyp" is one.
INSTANTIATE_TEST_SUITE_P(Formats, Signatures,
                         testing::Values(SignatureCase{"JpegSoi", "\xFF\xD8"s, ImageFormat::Jpeg},
                                         SignatureCase{"JpegFirstByteOnly", "\xFF"s, std::nullopt},
                                         SignatureCase{"Png", "\x89PNG\r\n\x1A\n"s, ImageFormat::Png},
                                         SignatureCase{"PngCut", "\x89PNG\r\n\x1A"s, std::nullopt},
                                         SignatureCase{"Gif87a", "GIF87a"s, ImageFormat::Gif},
                                         SignatureCase{"Gif89a", "GIF89a"s, ImageFormat::Gif},
                                         SignatureCase{"Gif90a", "GIF90a"s, std::nullopt},
                                         SignatureCase{"Bmp", "BM"s, ImageFormat::Bmp},
                                         SignatureCase{"TiffIntel", "II*\0"s, ImageFormat::Tiff},
                                         SignatureCase{"TiffMotorola", "MM\0*"s, ImageFormat::Tiff},
                                         SignatureCase{"Orf", "IIRO\x08\0\0\0"s, ImageFormat::Raw},
                                         SignatureCase{"OrfMotorola", "MMOR\0\0\0\x08"s, ImageFormat::Raw},
                                         SignatureCase{"Rw2", "IIU\0\x08\0\0\0"s, ImageFormat::Raw},
                                         SignatureCase{"Raf", "FUJIFILMCCD-RAW "s, ImageFormat::Raw},
                                         SignatureCase{"Cr3",
                                                       "\0\0\0\x18"
                                                       "ftypcrx "s,
                                                       ImageFormat::Raw},
                                         SignatureCase{"WebP", "RIFF\x10\0\0\0WEBP"s, ImageFormat::WebP},
                                         SignatureCase{"RiffWave", "RIFF\x10\0\0\0WAVE"s, std::nullopt},
                                         SignatureCase{"Empty", ""s, std::nullopt}),
                         [](const testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pixmetra
