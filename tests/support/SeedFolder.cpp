/*
 * Writes each seed to FOLDER/name in list order and reports the outcome as the exit status;
 * nothing is created when the argument count is wrong.
 */
#include "tests/support/SeedFolder.h"

#include <cstdio>
#include <fstream>

namespace pixmetra::test {

int WriteSeedFolder(int argc, char** argv, const std::vector<SeedFile>& seeds)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (const SeedFile& seed : seeds) {
        const std::string path = folder + "/" + seed.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        // Catches a failed open too; the first failure ends the run and leaves the files before it
        // in place.
        if (!out) {
            std::fprintf(stderr, "%s: %s: cannot write\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace pixmetra::test
