// The "Bild wählen" sequence on a 6000 x 4000 JPEG beside a 1/8-scale decode
// of the same file by libjpeg-turbo (in process with tjDecompress2 where the
// library is there, and as the djpeg program), plus the memory it takes.
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

#ifdef PIXMETRA_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

extern char** environ;

namespace pixmetra::bench {
namespace {

std::string g_jpeg;

void ChoosePicture()
{
    CAnimatedPicture picture;
    if (picture.Load(g_jpeg) != 1) {
        throw std::runtime_error("Load failed");
    }
    const PictureSize size = picture.GetSize();
    benchmark::DoNotOptimize(size);
    if (picture.LoadScaled(g_jpeg, 350, 233) != 1 || picture.DrawScaled(350, 233) != 1) {
        throw std::runtime_error("scaled load or draw failed");
    }
}

void BM_ChoosePictureMemory(benchmark::State& state)
{
    for (auto _ : state) {
        ResetPeakRss();
        const std::int64_t before = CurrentRssKiB();
        ChoosePicture();
        state.counters["peak_rss_delta_MiB"] = double(PeakRssKiB() - before) / 1024.0;
    }
}

void BM_ChoosePicture(benchmark::State& state)
{
    for (auto _ : state) {
        ChoosePicture();
    }
}

void BM_DjpegEighth(benchmark::State& state)
{
    char program[] = "djpeg";
    char scale[] = "-scale";
    char eighth[] = "1/8";
    char outfile[] = "-outfile";
    char null[] = "/dev/null";
    std::string input = g_jpeg;
    char* argv[] = {program, scale, eighth, outfile, null, input.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("djpeg not found");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

#ifdef PIXMETRA_HAVE_TURBOJPEG
QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_TurboJpegEighth(benchmark::State& state)
{
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        const QByteArray jpeg = ReadAll(g_jpeg);
        const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(handle, data, static_cast<unsigned long>(jpeg.size()), &width, &height, &subsampling,
                            &colourspace);
        const tjscalingfactor eighth{1, 8};
        const int w = TJSCALED(width, eighth);
        const int h = TJSCALED(height, eighth);
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        tjDecompress2(handle, data, static_cast<unsigned long>(jpeg.size()), pixels.data(), w, 0, h, TJPF_BGRX, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegEighth)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_ChoosePictureMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoosePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DjpegEighth)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;
};

}  // namespace
}  // namespace pixmetra::bench

int main(int argc, char** argv)
{
    using namespace pixmetra::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_jpeg = dir.filePath("photo-6000x4000.jpg").toStdString();
    if (!WritePhotoJpeg(QString::fromStdString(g_jpeg), 6000, 4000)) {
        std::fprintf(stderr, "cannot write the test photo\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto time = [&](const char* name) {
        const auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double sequence = time("BM_ChoosePicture");
    const double turbo = time("BM_TurboJpegEighth");
    const double djpeg = time("BM_DjpegEighth");
    std::printf("\nfile: %.1f MiB\n", double(QFile(QString::fromStdString(g_jpeg)).size()) / (1 << 20));
    if (sequence > 0 && turbo > 0) {
        std::printf("sequence / tjDecompress2 1/8: %.2f (limit 1.5)\n", sequence / turbo);
    }
    if (sequence > 0 && djpeg > 0) {
        std::printf("sequence / djpeg -scale 1/8: %.2f (limit 1.5)\n", sequence / djpeg);
    }
    const auto memory = reporter.counters.find("peak_rss_delta_MiB");
    if (memory != reporter.counters.end()) {
        std::printf("peak memory above the start: %.1f MiB (limit 64)\n", memory->second);
    }
    return 0;
}
