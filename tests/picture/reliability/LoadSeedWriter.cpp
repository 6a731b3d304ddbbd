// Writes one small real picture of every accepted format into a folder, as
// the load fuzzer's seeds.
#include "tests/header/HeaderFixtures.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/support/SeedFolder.h"

#include <QColor>
#include <QImage>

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
    // The containers of the newer formats, built byte by byte, so that the
    // load path's box and directory walks start from their layouts.
    for (const pixmetra::test::HeaderSample& sample : pixmetra::test::HeaderSamples()) {
        for (const char* stem :
             {"heic-turned", "avif-mirrored", "bigtiff", "raw-preview-first", "dng-turned", "tiff-orientation-6"}) {
            if (sample.name == stem) {
                seeds.push_back({sample.name, sample.bytes});
            }
        }
    }
    // Grids of tiles, as phones store their photos: the tile references,
    // the grid's own data and one decoder set-up per tile.
    struct Grid {
        const char* name;
        int tile;
        int columns;
        int rows;
    };
    for (const Grid& grid : {Grid{"grid-2x2.heic", 64, 2, 2}, Grid{"grid-3x1.heic", 64, 3, 1}}) {
        QImage tile(grid.tile, grid.tile, QImage::Format_RGB32);
        tile.fill(QColor(200, 60, 30));
        const QByteArray bytes = pixmetra::test::GridHeic(tile, grid.columns, grid.rows);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "%s: cannot encode %s\n", argv[0], grid.name);
            return 1;
        }
        seeds.push_back({grid.name, {bytes.begin(), bytes.end()}});
    }
    return pixmetra::test::WriteSeedFolder(argc, argv, seeds);
}
