// Writes the sample headers into a folder, one file each, as the fuzzer's seeds.
#include "tests/header/HeaderFixtures.h"
#include "tests/support/SeedFolder.h"

int main(int argc, char** argv)
{
    std::vector<pixmetra::test::SeedFile> seeds;
    for (const pixmetra::test::HeaderSample& sample : pixmetra::test::HeaderSamples()) {
        seeds.push_back({sample.name + ".bin", {sample.bytes.begin(), sample.bytes.end()}});
    }
    return pixmetra::test::WriteSeedFolder(argc, argv, seeds);
}
