// Writes the sample GIFs into a folder, one file each, as the fuzzer's seeds.
#include "tests/gif/GifSamples.h"
#include "tests/support/SeedFolder.h"

int main(int argc, char** argv)
{
    std::vector<pixmetra::test::SeedFile> seeds;
    for (const pixmetra::test::GifSample& sample : pixmetra::test::GifSamples()) {
        seeds.push_back({sample.name + ".gif", {sample.bytes.begin(), sample.bytes.end()}});
    }
    return pixmetra::test::WriteSeedFolder(argc, argv, seeds);
}
