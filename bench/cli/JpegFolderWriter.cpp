// Writes a folder of small JPEGs of varied sizes for the print check
// benchmark: gradients with a little noise, every third one with an EXIF
// APP1 segment that turns it (as a phone held upright writes it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <turbojpeg.h>
#include <vector>

namespace {

// Returns a whole APP1 segment, marker and length included, ready to go behind a JPEG's first two
// bytes. Its IFD has one entry, tag 0x0112 of type short, with the orientation in the low byte.
std::vector<std::uint8_t> ExifApp1(std::uint16_t orientation)
{
    // "Exif\0\0", a little-endian TIFF header and IFD0 with the orientation tag.
    std::vector<std::uint8_t> payload = {'E', 'x',  'i',  'f', 0,
                                         0,   'I',  'I',  42,  0,
                                         8,   0,    0,    0,   1,
                                         0,   0x12, 0x01, 3,   0,
                                         1,   0,    0,    0,   static_cast<std::uint8_t>(orientation),
                                         0,   0,    0,    0,   0,
                                         0,   0};
    // The length field counts its own two bytes but not the marker: 32 bytes of payload give 34,
    // stored high byte first as 0x00 0x22.
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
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
    // The fixed seed repeats the same sizes and noise on each run, as long as the standard library
    // stays the same.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> side(48, 1280);
    std::uniform_int_distribution<int> noise(0, 24);
    tjhandle compressor = tjInitCompress();
    if (compressor == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[0], tjGetErrorStr());
        return 1;
    }
    for (int n = 0; n < count; ++n) {
        const int width = side(random);
        const int height = side(random);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
                // Red grows with x and green with y; at width 48 the last column gets 47 * 255 /
                // 48 = 249.
                p[0] = static_cast<unsigned char>(x * 255 / width);
                p[1] = static_cast<unsigned char>(y * 255 / height);
                p[2] = static_cast<unsigned char>(128 + noise(random));
            }
        }
        // With a null buffer TurboJPEG allocates the output itself, hence tjFree below; the pitch
        // of 0 in the call stands for tightly packed rows.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(compressor, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 75, 0) != 0) {
            std::fprintf(stderr, "%s: %s\n", argv[0], tjGetErrorStr());
            return 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/photo-%04d.jpg", n);
        std::ofstream out(folder + name, std::ios::binary);
        // The first two bytes are the start marker, which must lead the file; the EXIF segment
        // goes between it and the rest.
        out.write(reinterpret_cast<const char*>(jpeg), 2);
        if (n % 3 == 0) {
            // n is a multiple of 3 here, so the orientation alternates: 6 for picture 0, 8 for 3,
            // 6 for 6.
            const std::vector<std::uint8_t> exif = ExifApp1(n % 2 == 0 ? 6 : 8);
            out.write(reinterpret_cast<const char*>(exif.data()), static_cast<std::streamsize>(exif.size()));
        }
        out.write(reinterpret_cast<const char*>(jpeg) + 2, static_cast<std::streamsize>(size - 2));
        tjFree(jpeg);
        // The stream keeps its failed state, so this one test covers the open and the writes
        // above.
        if (!out) {
            std::fprintf(stderr, "%s%s: cannot write\n", folder.c_str(), name);
            return 1;
        }
    }
    tjDestroy(compressor);
    return 0;
}
