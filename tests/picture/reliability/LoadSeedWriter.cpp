// Writes one small real picture of every accepted format into a folder, as
// the load fuzzer's seeds.
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/support/SeedFolder.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<pixmetra::test::SeedFile> seeds;
    for (const std::string& name : pixmetra::test::SmallRealPictureNames()) {
        const QByteArray bytes = pixmetra::test::SmallRealPicture(name);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "%s: cannot encode %s\n", argv[0], name.c_str());
            return 1;
        }
        seeds.push_back({name, {bytes.begin(), bytes.end()}});
    }
    return pixmetra::test::WriteSeedFolder(argc, argv, seeds);
}
