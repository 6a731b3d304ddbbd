// "Bild wählen" on photo JPEGs of 12, 45 and 100 Mpx, baseline and
// progressive, each beside what libjpeg needs for the same preview in the
// same run: Qt's scaled reader, djpeg -scale 1/8 as a program, libjpeg at
// 1/8 in process and, for a progressive file, the least any decoder can do:
// the first scan that holds the DC of every component, at 1/8.
//   picture_choose_bench                 the table
//   picture_choose_bench --gbench [...]  Google Benchmark loops in one process
#include "bench/picture/BenchSupport.h"
#include "picture/control/CAnimatedPicture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace pixmetra::bench {
namespace {

struct JpegCase {
    const char* name;
    int width;
    int height;
    bool progressive;
};

// Sizes as cameras make them: a phone, a 45 Mpx full frame, a 100 Mpx medium format.
constexpr JpegCase kCases[] = {
    {"jpeg-12mpx-baseline", 4032, 3024, false},   {"jpeg-12mpx-progressive", 4032, 3024, true},
    {"jpeg-45mpx-baseline", 8256, 5504, false},   {"jpeg-45mpx-progressive", 8256, 5504, true},
    {"jpeg-100mpx-baseline", 11648, 8736, false}, {"jpeg-100mpx-progressive", 11648, 8736, true},
};

// The peak of "Bild wählen" on a progressive file of any size: its DC
// alone, two bytes a block (under 5 MiB at 100 Mpx), with the rows, the
// shrink and the reads beside it.
constexpr double kProgressivePeakMiB = 32.0;

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void Silent(j_common_ptr, int)
{
}

// Every component has its DC in the scans read so far.
bool AllDcSeen(const jpeg_decompress_struct& cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        if (cinfo.coef_bits[c][0] < 0) {
            return false;
        }
    }
    return true;
}

// libjpeg at 1/8 into 4-byte pixels, read from the file as it goes; with
// firstDcScan only up to the first scan after which every component has its
// DC, shown without block smoothing.
bool DecodeEighth(const std::string& path, bool firstDcScan, std::vector<std::uint8_t>& pixels, std::string& why)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = "cannot open";
        return false;
    }
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = Silent;
    if (setjmp(error.jump)) {
        char message[JMSG_LENGTH_MAX];
        error.manager.format_message(reinterpret_cast<j_common_ptr>(&cinfo), message);
        why = message;
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.out_color_space = JCS_EXT_BGRX;
    if (firstDcScan) {
        if (!cinfo.progressive_mode) {
            why = "not progressive";
            jpeg_destroy_decompress(&cinfo);
            std::fclose(file);
            return false;
        }
        cinfo.buffered_image = TRUE;
        cinfo.do_block_smoothing = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * 4;
    pixels.assign(stride * cinfo.output_height, 0);
    if (firstDcScan) {
        for (;;) {
            const int got = jpeg_consume_input(&cinfo);
            if (got == JPEG_REACHED_EOI || (got == JPEG_SCAN_COMPLETED && AllDcSeen(cinfo))) {
                break;
            }
        }
        jpeg_start_output(&cinfo, cinfo.input_scan_number);
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (firstDcScan) {
        jpeg_abort_decompress(&cinfo);  // the later scans are not wanted
    } else {
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return true;
}

Measurement MeasureLibjpeg(const std::string& path, const std::string& warmUp, bool firstDcScan)
{
    return MeasureInChild([&](Probe& probe) {
        std::vector<std::uint8_t> pixels;
        std::string why;
        if (!DecodeEighth(warmUp, firstDcScan, pixels, why)) {
            probe.Fail("warm-up: " + why);
            return;
        }
        pixels = {};
        probe.Start();
        const bool decoded = DecodeEighth(path, firstDcScan, pixels, why);
        probe.Stop();
        if (!decoded) {
            probe.Fail(why);
        }
    });
}

std::string FixtureName(int width, int height, bool progressive)
{
    return "photo-" + std::to_string(width) + "x" + std::to_string(height) +
           (progressive ? "-progressive" : "-baseline") + ".jpg";
}

std::string JpegFixture(int width, int height, bool progressive)
{
    return Fixture(FixtureName(width, height, progressive),
                   [=](const std::string& path) { return WritePhotoJpeg(path, width, height, progressive); });
}

int RunTable()
{
    std::vector<SummaryRow> rows;
    for (const JpegCase& c : kCases) {
        if (!CaseWanted(c.name)) {
            continue;
        }
        const std::string path = JpegFixture(c.width, c.height, c.progressive);
        const std::string warm = JpegFixture(640, 480, c.progressive);
        if (path.empty() || warm.empty()) {
            std::fprintf(stderr, "skipping %s: cannot write it\n", c.name);
            continue;
        }
        const QSize fit = PreviewFit(QSize(c.width, c.height));
        std::vector<std::function<Measurement()>> measures = {
            [&] { return MeasureChoosePicture(path, warm); },
            [&] { return MeasureQtScaledReader(path, warm, fit, false); },
            [&] {
                return MeasureProgram({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", path});
            },
            [&] { return MeasureLibjpeg(path, warm, false); },
        };
        if (c.progressive) {
            measures.push_back([&] { return MeasureLibjpeg(path, warm, true); });
        }
        const std::vector<Measurement> m = MeasureInTurns(measures);
        SummaryRow row;
        row.name = c.name;
        char file[96];
        std::snprintf(file, sizeof(file), "%d x %d, %.1f MiB", c.width, c.height, FileMiB(path));
        row.file = file;
        row.pixmetra = m[0];
        const std::vector<std::string>& columns = ReferenceColumns();
        row.references = {{columns[0], m[1]}, {columns[1], m[2]}, {columns[2], m[3]}};
        if (c.progressive) {
            row.references.push_back({columns[3], m[4]});
        }
        if (row.pixmetra.ok) {
            // Twice Qt's reader or 64 MiB; a progressive file shown from the
            // DC of its first scans keeps two bytes a block, far from the
            // coefficients of the whole picture that libjpeg holds.
            const double peakLimit =
                c.progressive ? kProgressivePeakMiB : std::max(64.0, m[1].ok ? 2.0 * m[1].peakMiB : 0.0);
            row.targets.push_back({kPeakTarget, "", row.pixmetra.peakMiB, peakLimit, "MiB"});
            row.targets.push_back({kHeldTarget, "", row.pixmetra.heldMiB,
                                   double(fit.width()) * fit.height() * 4 / (1 << 20) + 1.0, "MiB"});
            // A baseline file as fast as libjpeg; a progressive one near the
            // first scans, which are all a preview needs.
            const Measurement& against = c.progressive ? m[4] : m[3];
            if (against.ok && against.ms > 0) {
                row.targets.push_back({kTimeTarget, c.progressive ? "DC scan" : "libjpeg 1/8",
                                       row.pixmetra.ms / against.ms, c.progressive ? 1.5 : 1.05, "x"});
            }
        }
        std::fprintf(stderr, "%s: Pixmetra %s\n", c.name, Cell(row.pixmetra).c_str());
        rows.push_back(std::move(row));
    }
    PrintSummary("\"Bild wählen\" on JPEG photos", rows);
    return 0;
}

// The same calls in one process, repeated by Google Benchmark: times only.
void BM_ChoosePicture(benchmark::State& state, std::string path)
{
    for (auto _ : state) {
        CAnimatedPicture picture;
        if (picture.Load(path) != 1) {
            state.SkipWithError(picture.LastLoad().reason.c_str());
            return;
        }
        const PictureSize size = picture.GetSize();
        const QSize fit = PreviewFit(QSize(size.cx, size.cy));
        if (picture.LoadScaled(path, fit.width(), fit.height()) != 1 ||
            picture.DrawScaled(fit.width(), fit.height()) != 1) {
            state.SkipWithError("scaled load or draw failed");
            return;
        }
    }
}

void BM_LibjpegEighth(benchmark::State& state, std::string path, bool firstDcScan)
{
    std::vector<std::uint8_t> pixels;
    std::string why;
    for (auto _ : state) {
        if (!DecodeEighth(path, firstDcScan, pixels, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

int RunGoogleBenchmark(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    for (const JpegCase& c : kCases) {
        const std::string path = JpegFixture(c.width, c.height, c.progressive);
        if (path.empty()) {
            return 1;
        }
        benchmark::RegisterBenchmark((std::string("Pixmetra/") + c.name).c_str(), BM_ChoosePicture, path)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Libjpeg1/8/") + c.name).c_str(), BM_LibjpegEighth, path, false)
            ->Unit(benchmark::kMillisecond);
        if (c.progressive) {
            benchmark::RegisterBenchmark((std::string("LibjpegDcScan/") + c.name).c_str(), BM_LibjpegEighth, path, true)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace
}  // namespace pixmetra::bench

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--gbench") == 0) {
        argv[1] = argv[0];
        return pixmetra::bench::RunGoogleBenchmark(argc - 1, argv + 1);
    }
    return pixmetra::bench::RunTable();
}
