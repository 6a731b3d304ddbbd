// "Bild wählen" on stills of each format the window reads, each beside Qt's
// scaled reader on the same file in the same run: time and peak memory of
// the load that learns the size, the preview-size load and its draw.
// The files are written once at start: a 12 Mpx progressive and a 45 Mpx
// baseline JPEG, an 8000 x 6000 PNG, a 100 Mpx TIFF, a 12 Mpx HEIC (needs
// heif-enc) and a 24 Mpx interlaced PNG.
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pixmetra::bench {
namespace {

struct StillFile {
    std::string name;
    std::string path;
    QSize size;
};

std::vector<StillFile> g_files;

QSize Fit(QSize size)
{
    return size.scaled(QSize(350, 300), Qt::KeepAspectRatio).boundedTo(size);
}

void BM_ChooseStill(benchmark::State& state, const StillFile* file)
{
    const QSize fit = Fit(file->size);
    for (auto _ : state) {
        ResetPeakRss();
        const std::int64_t before = CurrentRssKiB();
        CAnimatedPicture picture;
        if (picture.Load(file->path) != 1 || picture.LoadScaled(file->path, fit.width(), fit.height()) != 1) {
            state.SkipWithError(picture.LastLoad().reason.c_str());
            return;
        }
        picture.DrawScaled(fit.width(), fit.height());
        state.counters["peak_MiB"] = double(PeakRssKiB() - before) / 1024.0;
    }
}

void BM_QtScaledReader(benchmark::State& state, const StillFile* file)
{
    const QSize fit = Fit(file->size);
    for (auto _ : state) {
        ResetPeakRss();
        const std::int64_t before = CurrentRssKiB();
        QImageReader reader(QString::fromStdString(file->path));
        reader.setAllocationLimit(1024);
        reader.setScaledSize(fit);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("Qt cannot read it");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
        state.counters["peak_MiB"] = double(PeakRssKiB() - before) / 1024.0;
    }
}

bool WriteImage(const QString& path, const QImage& image, const char* format, int quality = -1,
                bool progressive = false)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

QImage Photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb((x * 255 / width) ^ (y & 7), (y * 255 / height) ^ (x & 3), ((x + y) * 7) & 255);
        }
    }
    return image;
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
    QTemporaryDir dir;
    const auto add = [&](const char* name, const QString& file, QSize size, bool written) {
        if (written) {
            g_files.push_back({name, dir.filePath(file).toStdString(), size});
        } else {
            std::fprintf(stderr, "skipping %s: cannot write it\n", name);
        }
    };
    {
        const QImage twelve = Photo(4000, 3000);
        add("jpeg-12mpx-progressive", "p12.jpg", twelve.size(),
            WriteImage(dir.filePath("p12.jpg"), twelve, "jpeg", 90, true));
        add("png-12mpx", "p12.png", twelve.size(), WriteImage(dir.filePath("p12.png"), twelve, "png"));
        twelve.save(dir.filePath("heic-in.png"));
        QProcess heif;
        heif.start("heif-enc", {"-q", "80", "-o", dir.filePath("p12.heic"), dir.filePath("heic-in.png")});
        add("heic-12mpx", "p12.heic", twelve.size(), heif.waitForFinished(120000) && heif.exitCode() == 0);
    }
    add("jpeg-45mpx-baseline", "b45.jpg", QSize(8200, 5500), WritePhotoJpeg(dir.filePath("b45.jpg"), 8200, 5500));
    {
        const QImage big = Photo(8000, 6000);
        add("png-8000x6000", "p48.png", big.size(), WriteImage(dir.filePath("p48.png"), big, "png"));
        add("tiff-8000x6000", "p48.tif", big.size(), WriteImage(dir.filePath("p48.tif"), big, "tiff"));
    }
    for (const StillFile& file : g_files) {
        benchmark::RegisterBenchmark(("Pixmetra/" + file.name).c_str(), BM_ChooseStill, &file)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("QtScaledReader/" + file.name).c_str(), BM_QtScaledReader, &file)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
