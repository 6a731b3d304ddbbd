// The main of a fuzzer's seed writer: writes sample files into the folder
// named on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmetra::test {

struct SeedFile {
    std::string name;  // file name inside the folder
    std::vector<std::uint8_t> bytes;
};

// Returns the exit status: 0 written, 1 a file could not be written, 2 usage.
int WriteSeedFolder(int argc, char** argv, const std::vector<SeedFile>& seeds);

}  // namespace pixmetra::test
