// Peak and kept memory of GIF loads beside giflib's DGifSlurp of the same
// file, each in a process of its own:
//   picture_gif_memory_bench                      all of them, on files it writes:
//   picture_gif_memory_bench still-control FILE   "Bild wählen" on a one-frame GIF
//                                                 (written 8192 x 8192)
//   picture_gif_memory_bench still-giflib FILE    DGifSlurp of it
//   picture_gif_memory_bench anim-control FILE    Load of an animation (200 frames of 480 x 360)
//   picture_gif_memory_bench anim-giflib FILE     DGifSlurp of it
// Peak is VmHWM over the resident size before the load; kept is the
// resident size after it, over the same start. The goal: the animation's
// peak at most 1.2x giflib's, with its frames read from the file as they
// decode; without giflib there is nothing to hold it to. A miss fails the run.
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#ifdef PIXMETRA_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace pixmetra::bench {
namespace {

constexpr double kAnimationPeakGoal = 1.2;  // of giflib's peak

void Report(const char* mode, std::int64_t before, double ms, int result)
{
    std::printf("%s ms=%.1f peak_MiB=%.1f kept_MiB=%.1f result=%d\n", mode, ms, double(PeakRssKiB() - before) / 1024.0,
                double(CurrentRssKiB() - before) / 1024.0, result);
}

int LoadControl(const std::string& path, bool still, const char* mode)
{
    // Qt's painting set up first, on a small picture of the same kind.
    QTemporaryDir warmDir;
    const QString warm = warmDir.filePath("warm.gif");
    if (!WriteFile(warm, AnimatedGif(64, 64, 1, 0))) {
        return 1;
    }
    CAnimatedPicture picture;
    picture.LoadScaled(warm.toStdString(), 350, 311);
    picture.DrawScaled(350, 311);
    picture.Unload();

    ResetPeakRss();
    const std::int64_t before = CurrentRssKiB();
    QElapsedTimer timer;
    timer.start();
    int result = picture.Load(path);
    if (still && result == 1) {
        result = picture.LoadScaled(path, 350, 311) == 1 && picture.DrawScaled(350, 311) == 1 ? 1 : 0;
    }
    Report(mode, before, double(timer.nsecsElapsed()) / 1e6, result);
    return result == 1 ? 0 : 1;
}

int SlurpGiflib(const std::string& path, const char* mode)
{
#ifdef PIXMETRA_HAVE_GIFLIB
    ResetPeakRss();
    const std::int64_t before = CurrentRssKiB();
    QElapsedTimer timer;
    timer.start();
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    const int result = gif != nullptr && DGifSlurp(gif) == GIF_OK ? 1 : 0;
    Report(mode, before, double(timer.nsecsElapsed()) / 1e6, result);
    if (gif != nullptr) {
        DGifCloseFile(gif, &error);
    }
    return result == 1 ? 0 : 1;
#else
    std::printf("%s skipped: built without giflib\n", mode);
    return 0;
#endif
}

}  // namespace
}  // namespace pixmetra::bench

int main(int argc, char** argv)
{
    using namespace pixmetra::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc < 2) {
        // The files are written here, so that no child's memory holds the
        // writer's pixels or bytes.
        QTemporaryDir dir;
        const QString still = dir.filePath("still.gif");
        const QString animation = dir.filePath("animation.gif");
        if (!WriteFile(still, AnimatedGif(8192, 8192, 1, 0)) || !WriteFile(animation, AnimatedGif(480, 360, 200, 10))) {
            return 1;
        }
        std::printf("files: still %.1f MiB, animation %.1f MiB\n", double(QFileInfo(still).size()) / 1048576.0,
                    double(QFileInfo(animation).size()) / 1048576.0);
        std::fflush(stdout);
        int failures = 0;
        std::map<std::string, double> peaks;
        for (const char* mode : {"still-control", "still-giflib", "anim-control", "anim-giflib"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const bool isStill = std::strncmp(mode, "still", 5) == 0;
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(mode), isStill ? still : animation});
            child.waitForFinished(-1);
            const QString output = QString::fromUtf8(child.readAllStandardOutput());
            std::fputs(output.toUtf8().constData(), stdout);
            const QRegularExpressionMatch peak = QRegularExpression("peak_MiB=([0-9.]+)").match(output);
            if (peak.hasMatch()) {
                peaks[mode] = peak.captured(1).toDouble();
            }
            failures += child.exitCode() != 0 ? 1 : 0;
        }
        if (peaks.count("anim-control") != 0 && peaks.count("anim-giflib") != 0 && peaks["anim-giflib"] > 0) {
            const double ratio = peaks["anim-control"] / peaks["anim-giflib"];
            const bool met = ratio <= kAnimationPeakGoal;
            std::printf("animation peak: %.2fx giflib, goal at most %.2fx: %s\n", ratio, kAnimationPeakGoal,
                        met ? "pass" : "FAIL");
            failures += met ? 0 : 1;
        }
        return failures;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [MODE FILE]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string path = argv[2];
    const bool still = mode.compare(0, 5, "still") == 0;
    if (mode == "still-control" || mode == "anim-control") {
        return LoadControl(path, still, argv[1]);
    }
    if (mode == "still-giflib" || mode == "anim-giflib") {
        return SlurpGiflib(path, argv[1]);
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
