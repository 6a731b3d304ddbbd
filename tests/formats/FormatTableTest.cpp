// The format table's rows: one per format, each told by its own signature
// in a real minimal file, read by the header reader as that format, with
// endings and MIME types no other row claims.
#include "picture/formats/FormatTable.h"

#include "picture/formats/FormatLists.h"
#include "picture/header/ImageHeader.h"
#include "tests/header/DngFixtures.h"
#include "tests/header/HeaderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>

namespace pixmetra::test {
namespace {

using namespace std::string_literals;

Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct FileCase {
    const char* name;
    Bytes bytes;
    ImageFormat signature;  // what the first bytes tell
    ImageFormat read;       // what the header reader reports
};

// Real minimal files, except for the raw formats of their own signature,
// which only LibRaw could judge: their first bytes as cameras write them.
std::vector<FileCase> FileCases()
{
    return {
        {"Jpeg", Jpeg(640, 480), ImageFormat::Jpeg, ImageFormat::Jpeg},
        {"Png", Png(800, 600), ImageFormat::Png, ImageFormat::Png},
        {"Gif87a", Gif(320, 200, "87a"), ImageFormat::Gif, ImageFormat::Gif},
        {"Gif89a", Gif(16, 8), ImageFormat::Gif, ImageFormat::Gif},
        {"Bmp", BmpInfo(200, 100), ImageFormat::Bmp, ImageFormat::Bmp},
        {"TiffIntel", Tiff(ByteOrder::Little, {{0x0100, 3, 1200}, {0x0101, 3, 900}}), ImageFormat::Tiff,
         ImageFormat::Tiff},
        {"TiffMotorola", Tiff(ByteOrder::Big, {{0x0100, 4, 70000}, {0x0101, 4, 50000}}), ImageFormat::Tiff,
         ImageFormat::Tiff},
        {"BigTiff", BigTiff({{0x0100, 4, 5000}, {0x0101, 4, 4000}}), ImageFormat::Tiff, ImageFormat::Tiff},
        {"WebP", WebPLossy(550, 368), ImageFormat::WebP, ImageFormat::WebP},
        {"Heic", Heif("heic", 4032, 3024), ImageFormat::Heif, ImageFormat::Heif},
        {"HeifMif1", Heif("mif1", 640, 480), ImageFormat::Heif, ImageFormat::Heif},
        {"Avif", Heif("avif", 1920, 1080), ImageFormat::Avif, ImageFormat::Avif},
        // A DNG is TIFF inside; LibRaw takes it as a camera's file.
        {"Dng", SmallDng(32, 24, 1), ImageFormat::Tiff, ImageFormat::Raw},
        {"Orf", FromText("IIRO\x08\0\0\0"s), ImageFormat::Raw, ImageFormat::Raw},
        {"Raf", FromText("FUJIFILMCCD-RAW 0201FF393101"s), ImageFormat::Raw, ImageFormat::Raw},
        {"Cr3",
         FromText("\0\0\0\x18"
                  "ftypcrx \0\0\0\x01"s),
         ImageFormat::Raw, ImageFormat::Raw},
    };
}

class RealFiles : public testing::TestWithParam<FileCase> {};

TEST_P(RealFiles, AreToldAndReadAsTheirRow)
{
    const FileCase& c = GetParam();
    const std::size_t head = std::min(c.bytes.size(), kSignatureBytes);
    EXPECT_EQ(FormatFromSignature(c.bytes.data(), head), c.signature);
    const HeaderResult result = ReadImageHeader(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(result.header.format, c.read) << result.reason;
    if (!result) {
        EXPECT_EQ(result.reason.rfind(std::string(FormatRow(c.read).name) + "-Datei: ", 0), 0u) << result.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RealFiles, testing::ValuesIn(FileCases()),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(FormatTable, EveryFormatHasOneRowAndARealFile)
{
    std::set<ImageFormat> rows;
    for (const PictureFormat& row : FormatTable()) {
        EXPECT_TRUE(rows.insert(row.format).second) << row.name << " has two rows";
        EXPECT_EQ(FormatRow(row.format).format, row.format);
        EXPECT_STREQ(ImageFormatName(row.format), row.name);
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(ImageFormat::Raw) + 1) << "a format without a row";

    std::set<ImageFormat> told;
    for (const FileCase& c : FileCases())
        told.insert(c.signature);
    EXPECT_EQ(told, rows) << "a row without a file of its signature";
}

TEST(FormatTable, NamesAreUniqueAndShown)
{
    std::set<std::string> names;
    std::set<std::string> listed;
    for (const PictureFormat& row : FormatTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(listed.insert(row.listedAs).second) << row.listedAs;
        EXPECT_NE(FormatNamesText().find(row.listedAs), std::string::npos) << row.listedAs;
    }
}

// Every signature, alone in otherwise zero bytes, names its own row: no row
// before it claims the same bytes, and it fits in what callers read.
TEST(FormatTable, SignaturesFitAndNameOnlyTheirRow)
{
    for (const PictureFormat& row : FormatTable()) {
        EXPECT_FALSE(row.signatures.empty()) << row.name;
        for (const Signature& signature : row.signatures) {
            Bytes bytes(kSignatureBytes, 0);
            for (const SignaturePart& part : signature) {
                ASSERT_LE(part.offset + part.bytes.size(), kSignatureBytes) << row.name;
                ASSERT_FALSE(part.bytes.empty()) << row.name;
                std::copy(part.bytes.begin(), part.bytes.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(part.offset));
            }
            EXPECT_EQ(FormatFromSignature(bytes.data(), bytes.size()), row.format)
                << row.name << " signature at " << signature.front().offset << " " << signature.front().bytes;
            // One byte short of the signature's end names nothing of it.
            std::size_t end = 0;
            for (const SignaturePart& part : signature)
                end = std::max(end, part.offset + part.bytes.size());
            EXPECT_NE(FormatFromSignature(bytes.data(), end - 1), row.format) << row.name;
        }
    }
}

TEST(FormatTable, EndingsAreLowerCaseAndBelongToOneRow)
{
    const std::regex ending("[a-z0-9]+");
    std::set<std::string> seen;
    for (const PictureFormat& row : FormatTable()) {
        EXPECT_FALSE(row.endings.empty()) << row.name;
        for (const std::string& e : row.endings) {
            EXPECT_TRUE(std::regex_match(e, ending)) << row.name << ": " << e;
            EXPECT_TRUE(seen.insert(e).second) << e << " belongs to two rows";
        }
    }
}

// RFC 6838: type "/" subtype, each a letter or digit and then letters,
// digits and ! # $ & - ^ _ . +; a desktop entry lists them lower case.
TEST(FormatTable, MimeTypesAreWellFormedAndBelongToOneRow)
{
    const std::regex mime("image/[a-z0-9][a-z0-9!#$&^_.+-]{0,126}");
    std::set<std::string> seen;
    for (const PictureFormat& row : FormatTable()) {
        EXPECT_FALSE(row.mimeTypes.empty()) << row.name;
        for (const std::string& type : row.mimeTypes) {
            EXPECT_TRUE(std::regex_match(type, mime)) << row.name << ": " << type;
            EXPECT_TRUE(seen.insert(type).second) << type << " belongs to two rows";
        }
    }
}

TEST(FormatTable, UnknownFileNamesEveryFormatOfTheTable)
{
    const std::string text = "kein Bild, nur Text";
    const HeaderResult result = ReadImageHeader(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(result.error, HeaderError::UnknownFormat);
    EXPECT_EQ(result.reason, "kein Bild im Format " + FormatNamesText());
    EXPECT_EQ(FormatNamesText(), "JPEG, PNG, GIF, BMP, TIFF, WebP, HEIF, AVIF oder Kamera-RAW");
}

}  // namespace
}  // namespace pixmetra::test
