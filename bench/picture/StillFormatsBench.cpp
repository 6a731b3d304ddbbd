// "Bild wählen" on large stills of the other formats the window reads, each
// beside Qt's scaled reader on the same file in the same run: an 8000 x 8000
// PNG, a 100 Mpx TIFF, a 24 Mpx and a 64 Mpx interlaced PNG, a 48 Mpx BMP, and a WebP and
// a HEIC where cwebp and heif-enc are there to write them. An interlaced
// PNG is also held against libpng reading only Adam7's first pass, already
// larger than the preview: the least any reader can do before it shows one.
#include "bench/picture/BenchSupport.h"

#include <QSize>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::bench {
namespace {

struct StillCase {
    const char* name;
    const char* kind;  // what the file name ends in
    int width;
    int height;
    std::function<bool(const std::string& path, int width, int height)> write;
    bool firstPassLimit = false;  // timed against libpng's first Adam7 pass
};

// libpng reading the rows of Adam7's first pass as they are stored, a pixel
// in eight of every eighth row, and stopping there: without libpng's
// interlace handling nothing is widened to the whole row.
bool ReadFirstPass(const std::string& path, std::string& why)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = "cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        why = "libpng failed";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_ADAM7) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        why = "not interlaced";
        return false;
    }
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 passRows = (png_get_image_height(png, info) + 7) / 8;
    for (png_uint_32 y = 0; y < passRows; ++y) {
        png_read_row(png, row.data(), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

Measurement MeasureFirstPass(const std::string& path, const std::string& warmUp)
{
    return MeasureInChild([&](Probe& probe) {
        std::string why;
        if (!ReadFirstPass(warmUp, why)) {
            probe.Fail("warm-up: " + why);
            return;
        }
        probe.Start();
        const bool read = ReadFirstPass(path, why);
        probe.Stop();
        if (!read) {
            probe.Fail(why);
        }
    });
}

bool Run(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A PNG of the photo handed to an encoder program, then removed.
bool ThroughPng(const std::string& path, int width, int height, const std::vector<std::string>& before,
                const std::vector<std::string>& after)
{
    const std::string png = path + ".png";
    std::vector<std::string> argv = before;
    argv.push_back(png);
    argv.insert(argv.end(), after.begin(), after.end());
    argv.push_back(path);
    const bool written = WritePhotoPng(png, width, height) && Run(argv);
    std::remove(png.c_str());
    return written;
}

const std::vector<StillCase>& Cases()
{
    static const std::vector<StillCase> cases = {
        {"png-8000x8000", "png", 8000, 8000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h); }},
        {"tiff-100mpx", "tif", 11648, 8736, WritePhotoTiff},
        {"png-6000x4000-interlaced", "png", 6000, 4000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h, true); }, true},
        {"png-8000x8000-interlaced", "png", 8000, 8000,
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h, true); }, true},
        {"bmp-8000x6000", "bmp", 8000, 6000, WritePhotoBmp},
        {"webp-8000x6000", "webp", 8000, 6000,
         [](const std::string& path, int w, int h) {
             return ThroughPng(path, w, h, {"cwebp", "-quiet", "-q", "80"}, {"-o"});
         }},
        {"heic-4032x3024", "heic", 4032, 3024,
         [](const std::string& path, int w, int h) {
             return ThroughPng(path, w, h, {"heif-enc", "-q", "80"}, {"-o"});
         }},
    };
    return cases;
}

}  // namespace
}  // namespace pixmetra::bench

int main()
{
    using namespace pixmetra::bench;
    std::vector<SummaryRow> rows;
    for (const StillCase& c : Cases()) {
        if (!CaseWanted(c.name)) {
            continue;
        }
        const auto write = [&c](int w, int h) {
            return [&c, w, h](const std::string& path) { return c.write(path, w, h); };
        };
        const std::string stem = std::string("photo-") + c.name;
        const std::string path = Fixture(stem + "." + c.kind, write(c.width, c.height));
        const std::string warm = Fixture(std::string("warm-") + c.name + "." + c.kind, write(640, 480));
        if (path.empty() || warm.empty()) {
            std::fprintf(stderr, "skipping %s: cannot write it\n", c.name);
            continue;
        }
        const QSize fit = PreviewFit(QSize(c.width, c.height));
        std::vector<std::function<Measurement()>> measures = {
            [&] { return MeasureChoosePicture(path, warm); },
            [&] { return MeasureQtScaledReader(path, warm, fit, false); },
        };
        if (c.firstPassLimit) {
            measures.push_back([&] { return MeasureFirstPass(path, warm); });
        }
        const std::vector<Measurement> m = MeasureInTurns(measures);
        SummaryRow row;
        row.name = c.name;
        char file[96];
        std::snprintf(file, sizeof(file), "%d x %d, %.1f MiB", c.width, c.height, FileMiB(path));
        row.file = file;
        row.pixmetra = m[0];
        row.references = {{ReferenceColumns()[0], m[1]}};
        if (c.firstPassLimit) {
            row.references.push_back({ReferenceColumns()[5], m[2]});
        }
        if (row.pixmetra.ok) {
            row.targets.push_back(
                {kPeakTarget, "", row.pixmetra.peakMiB, std::max(64.0, m[1].ok ? 2.0 * m[1].peakMiB : 0.0), "MiB"});
            row.targets.push_back({kHeldTarget, "", row.pixmetra.heldMiB,
                                   double(fit.width()) * fit.height() * 4 / (1 << 20) + 1.0, "MiB"});
            // Passes past the one the shown size needs are not to be read.
            if (c.firstPassLimit && m[2].ok && m[2].ms > 0) {
                row.targets.push_back({kTimeTarget, "pass 1", row.pixmetra.ms / m[2].ms, 2.0, "x"});
            }
        }
        std::fprintf(stderr, "%s: Pixmetra %s\n", c.name, Cell(row.pixmetra).c_str());
        rows.push_back(std::move(row));
    }
    PrintSummary("\"Bild wählen\" on other stills", rows);
    return 0;
}
