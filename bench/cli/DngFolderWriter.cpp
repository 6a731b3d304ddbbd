// Writes a folder of small camera DNGs of varied sizes for the print check
// benchmark, with the header tests' DNG writer: a reduced preview in IFD0,
// the sensor's mosaic in its sub-directory, every third one turned by the
// camera (orientation 6 or 8).
#include "tests/header/DngFixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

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
    std::uniform_int_distribution<int> value(0, 255);
    for (int n = 0; n < count; ++n) {
        pixmetra::test::DngPicture picture;
        picture.width = std::uint32_t(side(random) * 2);
        picture.height = std::uint32_t(side(random) * 2);
        picture.orientation = n % 3 != 2 ? 1 : n % 2 == 0 ? 6 : 8;
        picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
        for (std::uint8_t& byte : picture.rgb)
            byte = std::uint8_t(value(random));
        const pixmetra::test::Bytes dng = pixmetra::test::Dng(picture);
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
