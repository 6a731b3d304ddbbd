// Writes a folder of small camera DNGs of varied sizes for the print check
// benchmark: a reduced RGB preview in IFD0, the sensor's mosaic in its
// sub-directory, every third one turned by the camera (orientation 6 or 8).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;  // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 10 SRATIONAL
    std::uint32_t count;
    Bytes value;  // little-endian
};

void U16(Bytes& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void U32(Bytes& b, std::uint32_t v)
{
    U16(b, v & 0xFFFF);
    U16(b, v >> 16);
}
Entry Short(std::uint16_t tag, std::uint32_t v)
{
    Bytes b;
    U16(b, v);
    return {tag, 3, 1, b};
}
Entry Long(std::uint16_t tag, std::uint32_t v)
{
    Bytes b;
    U32(b, v);
    return {tag, 4, 1, b};
}
Entry Text(std::uint16_t tag, const std::string& s)
{
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return {tag, 2, std::uint32_t(b.size()), b};
}
Entry Rationals(std::uint16_t tag, std::uint16_t type, const std::vector<int>& tenThousandths)
{
    Bytes b;
    for (const int v : tenThousandths) {
        U32(b, std::uint32_t(v));
        U32(b, 10000);
    }
    return {tag, type, std::uint32_t(tenThousandths.size()), b};
}

std::size_t DirectorySize(const std::vector<Entry>& entries)
{
    std::size_t size = 2 + entries.size() * 12 + 4;
    for (const Entry& e : entries)
        size += e.value.size() > 4 ? e.value.size() + e.value.size() % 2 : 0;
    return size;
}

void Directory(Bytes& out, const std::vector<Entry>& entries)
{
    const std::uint32_t at = std::uint32_t(out.size());
    std::uint32_t values = at + 2 + std::uint32_t(entries.size()) * 12 + 4;
    Bytes tail;
    U16(out, std::uint32_t(entries.size()));
    for (const Entry& e : entries) {
        U16(out, e.tag);
        U16(out, e.type);
        U32(out, e.count);
        if (e.value.size() <= 4) {
            Bytes v = e.value;
            v.resize(4, 0);
            out.insert(out.end(), v.begin(), v.end());
        } else {
            U32(out, values + std::uint32_t(tail.size()));
            tail.insert(tail.end(), e.value.begin(), e.value.end());
            if (e.value.size() % 2 != 0)
                tail.push_back(0);
        }
    }
    U32(out, 0);
    out.insert(out.end(), tail.begin(), tail.end());
}

Bytes Dng(std::uint32_t w, std::uint32_t h, int orientation, std::mt19937& random)
{
    const std::uint32_t pw = w / 4, ph = h / 4;
    std::vector<Entry> first = {
        Long(254, 1), Long(256, pw), Long(257, ph), {258, 3, 3, {8, 0, 8, 0, 8, 0}}, Short(259, 1), Short(262, 2),
        Text(271, "Pixmetra"), Text(272, "Bank"), Long(273, 0), Short(274, std::uint32_t(orientation)),
        Short(277, 3), Long(278, ph), Long(279, pw * ph * 3), Short(284, 1), Long(330, 0),
        {50706, 1, 4, {1, 4, 0, 0}}, {50707, 1, 4, {1, 1, 0, 0}}, Text(50708, "Pixmetra Bank"),
        Rationals(50721, 10, {32406, -15372, -4986, -9689, 18758, 415, 557, -2040, 10570}),
        Rationals(50728, 5, {10000, 10000, 10000}), Short(50778, 21)};
    std::vector<Entry> full = {Long(254, 0),     Long(256, w),        Long(257, h),         Short(258, 16),
                               Short(259, 1),    Short(262, 32803),   Long(273, 0),         Short(277, 1),
                               Long(278, h),     Long(279, w * h * 2), {33421, 3, 2, {2, 0, 2, 0}},
                               {33422, 1, 4, {0, 1, 1, 2}}, Long(50714, 0), Long(50717, 65535)};
    const std::uint32_t fullAt = 8 + std::uint32_t(DirectorySize(first));
    const std::uint32_t previewAt = fullAt + std::uint32_t(DirectorySize(full));
    const std::uint32_t sensorAt = previewAt + pw * ph * 3;
    first[8] = Long(273, previewAt);
    first[14] = Long(330, fullAt);
    full[6] = Long(273, sensorAt);
    Bytes out = {'I', 'I', 42, 0};
    U32(out, 8);
    Directory(out, first);
    Directory(out, full);
    out.resize(out.size() + std::size_t(pw) * ph * 3, 0x40);
    std::uniform_int_distribution<int> value(0, 65535);
    for (std::uint32_t i = 0; i < w * h; ++i)
        U16(out, std::uint32_t(value(random)));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> side(16, 160);
    for (int n = 0; n < count; ++n) {
        const auto w = std::uint32_t(side(random) * 2);
        const auto h = std::uint32_t(side(random) * 2);
        const int orientation = n % 3 != 2 ? 1 : n % 2 == 0 ? 6 : 8;
        const Bytes dng = Dng(w, h, orientation, random);
        char name[32];
        std::snprintf(name, sizeof name, "/raw%04d.dng", n);
        std::ofstream file(folder + name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(dng.data()), std::streamsize(dng.size()));
        if (!file) {
            std::fprintf(stderr, "%s: cannot write %s%s\n", argv[0], folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
