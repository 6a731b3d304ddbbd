// GIFs: "Bild wählen" on a one-frame 8192 x 8192 photo GIF, a rendered
// animation of 200 full frames of 480 x 360 and a clip of 150 frames that
// keep only the rectangle that changed, each beside Qt's scaled reader
// (every frame, kept, for an animation) and giflib's DGifSlurp in the same
// run; and playback beside QMovie.
//   picture_gif_bench                      the loads, with their table
//   picture_gif_bench play                 play 400 x 300 at 10 fps for 10 s, ours and QMovie's in
//                                          turns, and their ratio of CPU per second of play
//   picture_gif_bench play-control         ours alone
//   picture_gif_bench play-qmovie          the same in a QLabel with QMovie
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef PIXMETRA_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace pixmetra::bench {
namespace {

// Measures GIF work in two ways. Without an argument, it writes each case's GIF and a small
// warm-up GIF, measures every reader on them in turns and turns the results into table rows with
// targets. With "play", the program starts itself again once per player and turn, and each child
// plays for kPlayMs and prints its processor time on stdout. The parent picks that number out of a
// pipe and compares medians. Parent and children share kPlayMs, since the parent divides by it to
// get the cost per second.
constexpr int kPlayMs = 10000;

// Counts the repaints that reach the screen.
class CountingPicture : public CAnimatedPicture {
public:
    // Counts paint events, not frames: a repaint for another reason, such as the window being
    // shown, adds to it too.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CAnimatedPicture::paintEvent(event);
    }
};

// Plays through the control; returns 1 unless Load gives exactly 1, which the parent sees as a
// failed player.
int PlayControl(const QString& gif)
{
    CountingPicture picture;
    if (picture.Load(gif.toStdString()) != 1) {
        return 1;
    }
    picture.show();
    // Read after Load and show(), so their cost appears only in the parent's whole-child figure.
    const double cpu = ProcessCpuSeconds();
    picture.Draw();
    QTimer::singleShot(kPlayMs, qApp, &QCoreApplication::quit);
    qApp->exec();
    picture.Stop();
    // RunPlayer searches this line for "cpu_s=", so that key must stay the same here, in
    // PlayQMovie and there.
    std::printf("play-control cpu_s=%.3f paints=%d\n", ProcessCpuSeconds() - cpu, picture.paints);
    return 0;
}

// The QMovie counterpart, with the same timer and output key. It counts frameChanged signals
// instead of paint events, so the two counts are not the same measure.
int PlayQMovie(const QString& gif)
{
    QLabel label;
    QMovie movie(gif);
    label.setMovie(&movie);
    label.show();
    int frames = 0;
    QObject::connect(&movie, &QMovie::frameChanged, [&frames] { ++frames; });
    const double cpu = ProcessCpuSeconds();
    movie.start();
    QTimer::singleShot(kPlayMs, qApp, &QCoreApplication::quit);
    qApp->exec();
    movie.stop();
    std::printf("play-qmovie cpu_s=%.3f frames=%d\n", ProcessCpuSeconds() - cpu, frames);
    return 0;
}

// Counts the processors this process may run on, not those of the machine: pinned to 2 of 16, it
// gives 2. The thread library's figure is used only when the affinity call fails.
int CoresAvailable()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return sched_getaffinity(0, sizeof(cpus), &cpus) == 0 ? CPU_COUNT(&cpus)
                                                          : static_cast<int>(std::thread::hardware_concurrency());
}

// What one player's child process cost: the processor time of its play
// (the child's own getrusage around it) and of the whole child (wait4).
struct PlayUsage {
    // Stays false until the child has exited with 0 and its output held a "cpu_s=" value.
    bool ok = false;
    double playCpu = 0;
    double childCpu = 0;
};

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Runs this program again in the given mode with its stdout on a pipe, repeats its output on our
// own stdout and returns its costs.
PlayUsage RunPlayer(const std::string& self, const char* mode)
{
    PlayUsage usage;
    int fds[2];
    // Close-on-exec drops both pipe descriptors in the new program; the copy dup2 makes does not
    // carry the flag, so stdout stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return usage;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(self.c_str(), self.c_str(), mode, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves the parent's copied exit handlers and stdio
        // buffers alone, and 127 makes the parent report failure.
        _exit(127);
    }
    // While the parent held this write end, read would never see the end of the pipe and the loop
    // below would hang.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    // Drained before waiting, because a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    rusage child{};
    // A failed fork must be caught before wait4, where a pid of -1 means any child.
    if (pid < 0 || wait4(pid, &status, 0, &child) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return usage;
    }
    std::fputs(out.c_str(), stdout);
    const std::size_t at = out.find("cpu_s=");
    if (at == std::string::npos) {
        return usage;
    }
    // Skips the 6 characters of "cpu_s="; from "cpu_s=0.412 paints=100" atof reads 0.412 and stops
    // at the space.
    usage.playCpu = std::atof(out.c_str() + at + 6);
    usage.childCpu = Seconds(child.ru_utime) + Seconds(child.ru_stime);
    usage.ok = true;
    return usage;
}

// Sorts its own copy, so callers keep their order. {3, 1, 2} gives 2 and {4, 1, 3, 2} gives 2.5.
// The list must not be empty, or middle - 1 wraps around.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each player in a process of its own, so that one's work does not hide in
// the other's, taken in turns so that a busy moment of the machine falls on
// both: three turns, or $PIXMETRA_BENCH_RUNS.
int RunPlay(const QString& self)
{
    std::printf("cores=%d\n", CoresAvailable());
    int turns = 3;
    if (const char* runs = std::getenv("PIXMETRA_BENCH_RUNS")) {
        // Text that is not a number counts as 0 and becomes 1, and 20 becomes 9, so Median gets at
        // least one value.
        turns = std::clamp(std::atoi(runs), 1, 9);
    }
    const std::string program = self.toStdString();
    std::vector<double> ours, theirs, oursChild, theirsChild;
    for (int turn = 0; turn < turns; ++turn) {
        const PlayUsage control = RunPlayer(program, "play-control");
        const PlayUsage movie = RunPlayer(program, "play-qmovie");
        if (!control.ok || !movie.ok) {
            std::fprintf(stderr, "a player failed\n");
            return 1;
        }
        ours.push_back(control.playCpu);
        theirs.push_back(movie.playCpu);
        oursChild.push_back(control.childCpu);
        theirsChild.push_back(movie.childCpu);
    }
    const double seconds = kPlayMs / 1000.0;
    const double ratio = Median(ours) / Median(theirs);
    std::printf("\n| Case | Pixmetra | QMovie | CPU per second of play | target |\n");
    std::printf("|---|---|---|---|---|\n");
    // 0.5 s of processor time over 10 s of play prints as 50 ms/s, while the whole-child figures
    // are totals. A missed target is only printed; the exit code stays 0.
    std::printf("| start animation 400 x 300, 20 frames, 10 fps, %d s, median of %d | %.2f ms/s (whole child %.0f ms) "
                "| %.2f ms/s (whole child %.0f ms) | %.2fx QMovie | %s 0.80x |\n",
                kPlayMs / 1000, turns, 1000 * Median(ours) / seconds, 1000 * Median(oursChild),
                1000 * Median(theirs) / seconds, 1000 * Median(theirsChild), ratio, ratio <= 0.8 ? "meets" : "misses");
    return 0;
}

#ifdef PIXMETRA_HAVE_GIFLIB
Measurement MeasureGiflib(const std::string& path, const std::string& warmUp)
{
    return MeasureInChild([&](Probe& probe) {
        // Returns null when either opening or decoding fails, having closed what was opened;
        // otherwise the caller must close the result.
        const auto slurp = [](const std::string& file) -> GifFileType* {
            int error = 0;
            GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
            if (gif && DGifSlurp(gif) != GIF_OK) {
                DGifCloseFile(gif, &error);
                return nullptr;
            }
            return gif;
        };
        int error = 0;
        GifFileType* warm = slurp(warmUp);
        if (!warm) {
            probe.Fail("warm-up: giflib cannot read it");
            return;
        }
        DGifCloseFile(warm, &error);
        probe.Start();
        GifFileType* gif = slurp(path);
        // Stopped before the file is closed, so the decoded frames are still allocated at this
        // point.
        probe.Stop();
        if (!gif) {
            probe.Fail("giflib cannot read it");
            return;
        }
        DGifCloseFile(gif, &error);
    });
}
#endif

// The writer takes size and frame count as arguments, so one function makes both the full file and
// its small warm-up.
struct GifCase {
    const char* name;
    int width;
    int height;
    int frames;
    std::function<bool(const std::string& path, int width, int height, int frames)> write;
};

int RunLoads()
{
    const std::vector<GifCase> cases = {
        {"gif-8192x8192-one-frame", 8192, 8192, 1,
         [](const std::string& path, int w, int h, int) { return WritePhotoGif(path, w, h); }},
        {"gif-480x360-200-frames", 480, 360, 200,
         [](const std::string& path, int w, int h, int n) { return WriteFile(path, AnimatedGif(w, h, n, 10)); }},
        {"gif-clip-800x450-150-frames", 800, 450, 150,
         [](const std::string& path, int w, int h, int n) { return WriteFile(path, ClipGif(w, h, n, 4)); }},
    };
    std::vector<SummaryRow> rows;
    for (const GifCase& c : cases) {
        if (!CaseWanted(c.name)) {
            continue;
        }
        const std::string path = Fixture(std::string(c.name) + ".gif", [&c](const std::string& file) {
            return c.write(file, c.width, c.height, c.frames);
        });
        // The 200-frame case warms up on 160 x 120 with 4 frames; the one-frame case keeps its
        // single frame and so stays a still.
        const std::string warm = Fixture(std::string("warm-") + c.name + ".gif", [&c](const std::string& file) {
            return c.write(file, std::min(c.width, 160), std::min(c.height, 120), std::min(c.frames, 4));
        });
        if (path.empty() || warm.empty()) {
            std::fprintf(stderr, "skipping %s: cannot write it\n", c.name);
            continue;
        }
        const bool still = c.frames == 1;
        const QSize fit = PreviewFit(QSize(c.width, c.height));
        // The order fixes the indexes below: m[0] is the control, m[1] Qt's reader and m[2], if
        // present, giflib.
        std::vector<std::function<Measurement()>> measures = {
            [&] { return MeasureChoosePicture(path, warm); },
            [&] { return MeasureQtScaledReader(path, warm, fit, !still); },
        };
#ifdef PIXMETRA_HAVE_GIFLIB
        measures.push_back([&] { return MeasureGiflib(path, warm); });
#endif
        const std::vector<Measurement> m = MeasureInTurns(measures);
        SummaryRow row;
        row.name = c.name;
        char file[96];
        std::snprintf(file, sizeof(file), "%d x %d, %d frame%s, %.1f MiB", c.width, c.height, c.frames,
                      still ? "" : "s", FileMiB(path));
        row.file = file;
        row.pixmetra = m[0];
        row.references = {{ReferenceColumns()[0], m[1]}};
        if (m.size() > 2) {
            // Column 4 is giflib's; the JPEG bench fills 1 to 3.
            row.references.push_back({ReferenceColumns()[4], m[2]});
        }
        if (row.pixmetra.ok) {
            if (still) {
                // If Qt's reader peaks at 100 MiB the limit is 200; at 20 MiB, or if it failed, it
                // is 64.
                row.targets.push_back(
                    {kPeakTarget, "", row.pixmetra.peakMiB, std::max(64.0, m[1].ok ? 2.0 * m[1].peakMiB : 0.0), "MiB"});
                // Four bytes a pixel of the preview plus 1 MiB: a 300 x 300 fit allows about 1.34
                // MiB.
                row.targets.push_back({kHeldTarget, "", row.pixmetra.heldMiB,
                                       double(fit.width()) * fit.height() * 4 / (1 << 20) + 1.0, "MiB"});
            }
            if (m.size() > 2 && m[2].ok && m[2].peakMiB > 0) {
                // Applies to stills and animations alike: 60 MiB against giflib's 50 is exactly
                // the limit of 1.2.
                row.targets.push_back({kGifMemoryTarget, "giflib", row.pixmetra.peakMiB / m[2].peakMiB, 1.2, "x"});
            }
        }
        std::fprintf(stderr, "%s: Pixmetra %s\n", c.name, Cell(row.pixmetra).c_str());
        rows.push_back(std::move(row));
    }
    PrintSummary("\"Bild wählen\" on GIFs", rows);
    return 0;
}

}  // namespace
}  // namespace pixmetra::bench

int main(int argc, char** argv)
{
    using namespace pixmetra::bench;
    if (argc < 2) {
        return RunLoads();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set before QApplication, which picks its platform when constructed; a value from the
        // user is kept, and player children inherit it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Handled before the GIF is written, as each child writes its own.
    if (std::strcmp(argv[1], "play") == 0) {
        return RunPlay(QCoreApplication::applicationFilePath());
    }
    QTemporaryDir dir;
    const QString gif = dir.filePath("animation.gif");
    // The size and frame count are repeated as plain text in RunPlay's table, so change both
    // together.
    if (!WriteFile(gif, AnimatedGif(400, 300, 20, 10))) {
        return 1;
    }
    if (std::strcmp(argv[1], "play-control") == 0) {
        return PlayControl(gif);
    }
    if (std::strcmp(argv[1], "play-qmovie") == 0) {
        return PlayQMovie(gif);
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
