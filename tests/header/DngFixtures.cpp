/*
 * Assembles a complete little-endian DNG in memory: header, preview directory, full-image
 * directory, preview bytes and sensor bytes, in that order. Dng lists the entries of both
 * directories with zero offsets, measures the lists with DirectorySize, places the blocks one
 * after another and writes the real offsets back into the entries. Directory then turns each list
 * into bytes. Patching after measuring works because an offset takes four bytes whatever its
 * value, so no size changes.
 */
#include "tests/header/DngFixtures.h"

#include <cmath>
#include <vector>

namespace pixmetra::test {
namespace {

// TIFF field types, whose single values take 1, 1, 2, 4, 8 and 8 bytes in this order.
constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10;

// The count is in values, not bytes: three SHORTs have count 3 and six bytes of value. Nothing
// checks the two against each other, so a new entry must state both consistently.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    Bytes value;  // little-endian, as stored
};

Bytes Shorts(const std::vector<std::uint16_t>& values)
{
    ByteWriter w;
    for (const std::uint16_t v : values)
        w.U16Le(v);
    return w.Data();
}

Bytes Long(std::uint32_t value)
{
    return ByteWriter().U32Le(value).Data();
}

// Each number becomes a numerator over 10000, so -1.5372 is stored as -15372 / 10000. Going
// through int32 keeps a negative numerator's two's complement bits, which lets one function serve
// RATIONAL and SRATIONAL.
Bytes Rationals(const std::vector<double>& values)
{
    ByteWriter w;
    for (const double v : values)
        w.U32Le(std::uint32_t(std::int32_t(std::lround(v * 10000)))).U32Le(10000);
    return w.Data();
}

// The terminating zero counts as part of the value: "Pixmetra" has count 9.
Entry Ascii(std::uint16_t tag, const std::string& text)
{
    Bytes value(text.begin(), text.end());
    value.push_back(0);
    return {tag, kAscii, std::uint32_t(value.size()), value};
}

// One directory at `at`, its longer values right after it; returns the
// bytes of directory and values together.
Bytes Directory(std::vector<Entry> entries, std::uint32_t at)
{
    // Two bytes of entry count, twelve an entry and four for the next directory's offset. With 21
    // entries at 8 the values start at 266.
    const std::uint32_t valuesAt = at + 2 + std::uint32_t(entries.size()) * 12 + 4;
    ByteWriter dir;
    ByteWriter values;
    dir.U16Le(std::uint16_t(entries.size()));
    for (const Entry& e : entries) {
        dir.U16Le(e.tag).U16Le(e.type).U32Le(e.count);
        Bytes value = e.value;
        // A value of up to four bytes sits in the entry itself, left-justified: one SHORT 8
        // becomes 08 00 00 00.
        if (value.size() <= 4) {
            value.resize(4, 0);
            dir.Raw(value);
        } else {
            // Offsets count from the start of the file, so `at` must be where the caller really
            // places this directory.
            dir.U32Le(valuesAt + std::uint32_t(values.Data().size()));
            values.Raw(value);
            if (value.size() % 2 != 0)
                values.U8(0);
        }
    }
    dir.U32Le(0);
    dir.Raw(values.Data());
    return dir.Data();
}

// Must follow Directory's rules exactly, the four-byte limit and the padding to even length
// included, or the offsets Dng derives from it point to the wrong place.
std::size_t DirectorySize(const std::vector<Entry>& entries)
{
    std::size_t size = 2 + entries.size() * 12 + 4;
    for (const Entry& e : entries) {
        if (e.value.size() > 4)
            size += e.value.size() + e.value.size() % 2;
    }
    return size;
}

}  // namespace

Bytes Dng(const DngPicture& picture)
{
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    const bool jpeg = !picture.jpegPreview.empty();
    const std::uint32_t pw = jpeg ? picture.previewWidth : w / 4;
    const std::uint32_t ph = jpeg ? picture.previewHeight : h / 4;
    // Sensor values are linear: the sRGB numbers undone.
    Bytes sensor;
    sensor.reserve(std::size_t(w) * h * 2);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* line = picture.rgb.data() + std::size_t(y) * w * 3;
        for (std::uint32_t x = 0; x < w; ++x) {
            // Even rows alternate red and green, odd rows green and blue. This has to agree with
            // tag 33422 below, whose 0, 1, 1, 2 states the same pattern.
            const int channel = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            // 255 maps to 65535, the white level given in tag 50717, and 0 to 0, so the result
            // fits 16 bits.
            const double value = std::pow(line[x * 3 + std::uint32_t(channel)] / 255.0, 2.2) * 65535.0;
            const auto v = std::uint16_t(std::lround(value));
            sensor.push_back(std::uint8_t(v & 0xFF));
            sensor.push_back(std::uint8_t(v >> 8));
        }
    }
    const Bytes preview = jpeg ? picture.jpegPreview : Bytes(std::size_t(pw) * ph * 3, 0);
    // Camera RGB is linear sRGB: the colour matrix is sRGB's from XYZ.
    const std::vector<double> xyzToSrgb = {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570};

    // Strip offsets are filled in once the directories' sizes are known.
    std::vector<Entry> first = {
        {254, kLong, 1, Long(1)},
        {256, kLong, 1, Long(pw)},
        {257, kLong, 1, Long(ph)},
        {258, kShort, 3, Shorts({8, 8, 8})},
        {259, kShort, 1, Shorts({std::uint16_t(jpeg ? 7 : 1)})},
        {262, kShort, 1, Shorts({std::uint16_t(jpeg ? 6 : 2)})},
        Ascii(271, "Pixmetra"),
        Ascii(272, "Testkamera"),
        {273, kLong, 1, Long(0)},
        {274, kShort, 1, Shorts({std::uint16_t(picture.orientation)})},
        {277, kShort, 1, Shorts({3})},
        {278, kLong, 1, Long(ph)},
        {279, kLong, 1, Long(std::uint32_t(preview.size()))},
        {284, kShort, 1, Shorts({1})},
        {330, kLong, 1, Long(0)},
        {50706, kByte, 4, Bytes{1, 4, 0, 0}},
        {50707, kByte, 4, Bytes{1, 1, 0, 0}},
        Ascii(50708, "Pixmetra Testkamera"),
        {50721, kSRational, 9, Rationals(xyzToSrgb)},
        {50728, kRational, 3, Rationals({1, 1, 1})},
        {50778, kShort, 1, Shorts({21})},
    };
    // Both lists are in ascending tag order, as TIFF requires; Directory does not sort.
    std::vector<Entry> full = {
        {254, kLong, 1, Long(0)},
        {256, kLong, 1, Long(w)},
        {257, kLong, 1, Long(h)},
        {258, kShort, 1, Shorts({16})},
        {259, kShort, 1, Shorts({1})},
        {262, kShort, 1, Shorts({32803})},
        {273, kLong, 1, Long(0)},
        {277, kShort, 1, Shorts({1})},
        {278, kLong, 1, Long(h)},
        {279, kLong, 1, Long(std::uint32_t(sensor.size()))},
        {284, kShort, 1, Shorts({1})},
        {33421, kShort, 2, Shorts({2, 2})},
        {33422, kByte, 4, Bytes{0, 1, 1, 2}},
        {50714, kLong, 1, Long(0)},
        {50717, kLong, 1, Long(65535)},
    };
    const auto firstAt = std::uint32_t(8);
    // For SmallDng's 32 x 24 picture the first directory takes 402 bytes and the second 186, which
    // puts the second at 410, the 144 preview bytes at 596 and the sensor data at 740.
    const auto fullAt = std::uint32_t(firstAt + DirectorySize(first));
    const auto previewAt = std::uint32_t(fullAt + DirectorySize(full));
    const auto sensorAt = std::uint32_t(previewAt + preview.size());
    for (Entry& e : first) {
        if (e.tag == 273)
            e.value = Long(previewAt);
        if (e.tag == 330)
            e.value = Long(fullAt);
    }
    for (Entry& e : full) {
        if (e.tag == 273)
            e.value = Long(sensorAt);
    }
    // Changes only what IFD0 claims. The preview bytes stay at previewAt, so the sensor offset
    // remains right.
    if (picture.previewOffset != 0) {
        for (Entry& e : first) {
            if (e.tag == 273)
                e.value = Long(picture.previewOffset);
        }
    }
    ByteWriter file;
    file.Text("II").U16Le(42).U32Le(firstAt);
    file.Raw(Directory(first, firstAt)).Raw(Directory(full, fullAt)).Raw(preview).Raw(sensor);
    return file.Data();
}

Bytes SmallDng(std::uint32_t width, std::uint32_t height, int orientation)
{
    DngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.orientation = orientation;
    picture.rgb.assign(std::size_t(width) * height * 3, 0x80);
    return Dng(picture);
}

}  // namespace pixmetra::test
