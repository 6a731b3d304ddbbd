// "Bild wählen" on large stills of the other formats the window reads, each
// beside Qt's scaled reader on the same file in the same run: an 8000 x 8000
// PNG, a 100 Mpx TIFF, a 24 Mpx interlaced PNG, a 48 Mpx BMP, and a WebP and
// a HEIC where cwebp and heif-enc are there to write them.
#include "bench/picture/BenchSupport.h"

#include <QSize>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::bench {
namespace {

// One picture of the benchmark. write takes the size as arguments because main calls it twice, for
// the full picture and for a 640 x 480 warm-up file of the same format.
struct StillCase {
    const char* name;
    const char* kind;  // what the file name ends in
    int width;
    int height;
    std::function<bool(const std::string& path, int width, int height)> write;
};

// Starts argv[0], looked up on PATH, and waits for it to end. Only a normal exit with status 0
// gives true, so a program that is not installed counts like one that fails. argv must not be
// empty.
bool Run(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, so their text is not printed twice.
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
    // For WebP this builds: cwebp -quiet -q 80 FILE.webp.png -o FILE.webp.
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
         [](const std::string& path, int w, int h) { return WritePhotoPng(path, w, h, true); }},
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
        // Binds the size first and leaves the path to Fixture. The inner lambda refers to c, which
        // lives in the static list of Cases, and copies w and h, which end with the outer call.
        const auto write = [&c](int w, int h) {
            return [&c, w, h](const std::string& path) { return c.write(path, w, h); };
        };
        const std::string stem = std::string("photo-") + c.name;
        const std::string path = Fixture(stem + "." + c.kind, write(c.width, c.height));
        const std::string warm = Fixture(std::string("warm-") + c.name + "." + c.kind, write(640, 480));
        // An encoder that is not there ends up here too, so its case is left out and the others
        // still run.
        if (path.empty() || warm.empty()) {
            std::fprintf(stderr, "skipping %s: cannot write it\n", c.name);
            continue;
        }
        const QSize fit = PreviewFit(QSize(c.width, c.height));
        // The results come in the order of the lambdas: m[0] is Pixmetra, m[1] is Qt's reader.
        const std::vector<Measurement> m = MeasureInTurns({
            [&] { return MeasureChoosePicture(path, warm); },
            [&] { return MeasureQtScaledReader(path, warm, fit, false); },
        });
        SummaryRow row;
        row.name = c.name;
        char file[96];
        std::snprintf(file, sizeof(file), "%d x %d, %.1f MiB", c.width, c.height, FileMiB(path));
        row.file = file;
        row.pixmetra = m[0];
        row.references = {{ReferenceColumns()[0], m[1]}};
        if (row.pixmetra.ok) {
            // The limit is twice Qt's peak but at least 64 MiB: a Qt peak of 20 MiB gives 64, one
            // of 50 gives 100. Without a valid Qt measurement it is 64.
            row.targets.push_back(
                {kPeakTarget, "", row.pixmetra.peakMiB, std::max(64.0, m[1].ok ? 2.0 * m[1].peakMiB : 0.0), "MiB"});
            // Four bytes for each pixel of the fitted preview plus 1 MiB: 300 x 300 would allow
            // about 1.34 MiB.
            row.targets.push_back({kHeldTarget, "", row.pixmetra.heldMiB,
                                   double(fit.width()) * fit.height() * 4 / (1 << 20) + 1.0, "MiB"});
        }
        // Must come before the push_back, which moves the row away.
        std::fprintf(stderr, "%s: Pixmetra %s\n", c.name, Cell(row.pixmetra).c_str());
        rows.push_back(std::move(row));
    }
    PrintSummary("\"Bild wählen\" on other stills", rows);
    return 0;
}
