// Hostile files through the real load, draw and unload path of the picture
// control, the way "Bild wählen" and then "Berechnen" drive it. Each case
// runs in a child process with a time and a memory budget under a watchdog:
// it must load within the budget or be refused, never hang, crash or eat
// the machine.
#include "picture/control/CAnimatedPicture.h"
#include "tests/header/DngFixtures.h"
#include "tests/header/HeaderFixtures.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/reliability/PictureSamples.h"
#include "tests/picture/reliability/PreviewBoxFit.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/picture/support/JpegFixtures.h"
#include "tests/picture/support/PngFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra::test {
namespace {

enum class Expect { Loads, Refused, Either };

struct HostileCase {
    std::string name;
    Expect expect = Expect::Either;
    // Makes the file in the folder and returns its path.
    std::function<std::string(const QDir&)> make;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string WriteFile(const QDir& dir, const std::string& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path.toStdString();
}

HostileCase Bytes(const std::string& name, Expect expect, std::function<QByteArray()> bytes)
{
    return {name, expect, [name, bytes](const QDir& dir) { return WriteFile(dir, name, bytes()); }};
}

constexpr long long kOverSizeCap = 5LL * 1024 * 1024 * 1024;  // far over any picture a user prints
constexpr long long kFiveHundredMB = 500LL * 1000 * 1000;

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    for (const std::string& name : SmallRealPictureNames()) {
        cases.push_back(Bytes("real-" + name, Expect::Loads, [name] { return SmallRealPicture(name); }));
        // Cut after one byte, inside the header, at 30 % and 60 %, and before the last byte.
        for (int cut : {-1, -8, 30, 60, 100}) {
            const std::string at = cut < 0 ? std::to_string(-cut) + "-bytes" : std::to_string(cut) + "-percent";
            cases.push_back(Bytes("truncated-" + at + "-" + name, Expect::Either, [name, cut] {
                const QByteArray bytes = SmallRealPicture(name);
                const qsizetype keep = cut < 0 ? -cut : cut == 100 ? bytes.size() - 1 : bytes.size() * cut / 100;
                return bytes.left(keep);
            }));
        }
    }

    cases.push_back(
        Bytes("gif-8192-screen-50-tiny-frames.gif", Expect::Loads, [] { return GifOfTinyFrames(8192, 8192, 50); }));
    cases.push_back(
        Bytes("gif-8192-screen-200-tiny-frames.gif", Expect::Loads, [] { return GifOfTinyFrames(8192, 8192, 200); }));
    cases.push_back(Bytes("gif-8192-screen-10000-tiny-frames.gif", Expect::Either,
                          [] { return GifOfTinyFrames(8192, 8192, 10000); }));
    cases.push_back(
        Bytes("gif-100-screen-10000-tiny-frames.gif", Expect::Either, [] { return GifOfTinyFrames(100, 100, 10000); }));
    cases.push_back(
        Bytes("gif-8192-screen-one-pixel.gif", Expect::Either, [] { return GifOfTinyFrames(8192, 8192, 1); }));
    cases.push_back(
        Bytes("gif-65535-screen-one-frame.gif", Expect::Either, [] { return GifOfTinyFrames(65535, 65535, 1); }));
    cases.push_back(
        Bytes("gif-65535-screen-two-frames.gif", Expect::Either, [] { return GifOfTinyFrames(65535, 65535, 2); }));
    cases.push_back(Bytes("gif-frames-outside-screen.gif", Expect::Either,
                          [] { return GifWithFramesAt(16, 60000, 60000, 5000, 20); }));
    cases.push_back(Bytes("gif-huge-frames-on-small-screen.gif", Expect::Either,
                          [] { return GifWithFramesAt(16, 0, 0, 65535, 3); }));
    // Honest frames: 16 of 8192 x 8192 would keep 1 GiB, 8 with disposal 3
    // half of that; the frames stay inside their share of the budget.
    cases.push_back(
        Bytes("gif-16-honest-8192-frames.gif", Expect::Loads, [] { return GifOfHonestSolidFrames(8192, 16, 0); }));
    cases.push_back(Bytes("gif-8-honest-8192-frames-disposal-3.gif", Expect::Loads,
                          [] { return GifOfHonestSolidFrames(8192, 8, 3); }));
    cases.push_back(Bytes("gif-lzw-garbage-small.gif", Expect::Either, [] { return GifWithGarbageLzw(1, 64, 600); }));
    cases.push_back(
        Bytes("gif-lzw-garbage-large.gif", Expect::Either, [] { return GifWithGarbageLzw(2, 4096, 60000); }));
    cases.push_back(
        Bytes("gif-endless-sub-block-chain.gif", Expect::Either, [] { return GifWithEndlessChain(1 << 20); }));

    cases.push_back(Bytes("heif-ispe-65535-no-data.heic", Expect::Refused, [] {
        const std::vector<std::uint8_t> heif = Heif("heic", 65535, 65535);
        return QByteArray(reinterpret_cast<const char*>(heif.data()), static_cast<qsizetype>(heif.size()));
    }));
    // 10 000 tiles of 64 x 64 in 420 KB: refused before libheif sets up a
    // decoder for each; the header's size still counts.
    cases.push_back(Bytes("heif-grid-10000-tiles-of-64.heic", Expect::Loads,
                          [] { return GridHeic(QImage(64, 64, QImage::Format_RGB32), 100, 100); }));
    cases.push_back(Bytes("raw-preview-offset-past-end.dng", Expect::Either, [] {
        // A camera's DNG whose JPEG preview is said to lie 2 GiB on.
        DngPicture picture;
        picture.width = 64;
        picture.height = 48;
        picture.rgb.assign(std::size_t(64) * 48 * 3, 0x60);
        const QByteArray jpeg = SmallRealPicture("photo.jpg");
        picture.jpegPreview.assign(jpeg.begin(), jpeg.end());
        picture.previewWidth = 32;
        picture.previewHeight = 24;
        picture.previewOffset = 0x7FFFFF00;
        const std::vector<std::uint8_t> dng = Dng(picture);
        return QByteArray(reinterpret_cast<const char*>(dng.data()), static_cast<qsizetype>(dng.size()));
    }));
    cases.push_back(Bytes("bigtiff-cyclic-ifd-chain.tif", Expect::Either, [] {
        // IFD0 points to itself as its sub-directory and as the next one.
        std::vector<std::uint8_t> tiff =
            BigTiff({{0x0100, 4, 4000}, {0x0101, 4, 3000}, {0x00FE, 4, 1}, {0x014A, 4, 16}});
        tiff[tiff.size() - 8] = 16;
        return QByteArray(reinterpret_cast<const char*>(tiff.data()), static_cast<qsizetype>(tiff.size()));
    }));
    cases.push_back(Bytes("jpeg-progressive-claims-65500.jpg", Expect::Either, HugeProgressiveJpeg));
    cases.push_back(Bytes("jpeg-5000-scans.jpg", Expect::Either, [] { return ManyScansJpeg(2048, 2048, 5000); }));
    cases.push_back(Bytes("jpeg-header-only-65500.jpg", Expect::Refused, HugeBaselineHeaderJpeg));
    cases.push_back(Bytes("bmp-header-only-8192.bmp", Expect::Refused, [] { return BmpHeaderOnly(8192, 8192); }));
    cases.push_back(Bytes("png-header-only-100000.png", Expect::Refused, [] { return PngHeaderOnly(100000, 100000); }));
    // Flat pictures compress a thousandfold: a small file, every pixel decoded.
    cases.push_back(Bytes("png-flat-10000.png", Expect::Loads, [] { return EncodeFlatGreyPng(10000, 10000); }));
    cases.push_back(
        Bytes("png-flat-interlaced-8000.png", Expect::Loads, [] { return EncodeFlatGreyPng(8000, 8000, true); }));
    // Just within what a row decode may cost, as printing is too.
    cases.push_back(Bytes("png-flat-11585.png", Expect::Loads, [] { return EncodeFlatGreyPng(11585, 11585); }));
    // Past what a row decode may cost: the size counts, no preview is made.
    cases.push_back(Bytes("png-flat-30000.png", Expect::Loads, [] { return EncodeFlatGreyPng(30000, 30000); }));
    cases.push_back(Bytes("zero-bytes.jpg", Expect::Refused, [] { return QByteArray(); }));

    cases.push_back({"fifo.jpg", Expect::Refused, [](const QDir& dir) {
                         const std::string path = dir.filePath("fifo.jpg").toStdString();
                         return mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
                     }});
    cases.push_back({"directory.jpg", Expect::Refused, [](const QDir& dir) {
                         return dir.mkdir("directory.jpg") ? dir.filePath("directory.jpg").toStdString()
                                                           : std::string();
                     }});
    cases.push_back(
        {"missing.jpg", Expect::Refused, [](const QDir& dir) { return dir.filePath("missing.jpg").toStdString(); }});
    // Sparse: the size costs no disk, the reading would cost memory.
    cases.push_back({"over-size-cap.jpg", Expect::Refused, [](const QDir& dir) {
                         const std::string path = WriteFile(dir, "over-size-cap.jpg", SmallRealPicture("photo.jpg"));
                         return truncate(path.c_str(), kOverSizeCap) == 0 ? path : std::string();
                     }});
    // A 500 MB file that starts as a photo: what its decoder needs, never
    // the file read whole. Sparse, so it costs no disk.
    cases.push_back({"jpeg-500-mb-file.jpg", Expect::Loads, [](const QDir& dir) {
                         const std::string path = WriteFile(dir, "jpeg-500-mb-file.jpg", SmallRealPicture("photo.jpg"));
                         return truncate(path.c_str(), kFiveHundredMB) == 0 ? path : std::string();
                     }});
    // A GIF is walked through a small window of the file, only as far as
    // its blocks reach.
    for (const char* name : {"still.gif", "animated.gif"}) {
        const std::string file = std::string("gif-500-mb-file-") + name;
        cases.push_back({file, Expect::Loads, [file, name](const QDir& dir) {
                             const std::string path = WriteFile(dir, file, SmallRealPicture(name));
                             return truncate(path.c_str(), kFiveHundredMB) == 0 ? path : std::string();
                         }});
    }
    cases.push_back({"png-500-mb-file.png", Expect::Loads, [](const QDir& dir) {
                         const std::string path = WriteFile(dir, "png-500-mb-file.png", SmallRealPicture("photo.png"));
                         return truncate(path.c_str(), kFiveHundredMB) == 0 ? path : std::string();
                     }});
    return cases;
}

// Where a hung or killed case stopped.
enum Stage { kStarted = 1, kLoad, kLoadScaled, kDrawScaled, kRecalcLoad, kRecalcDraw, kUnload, kNextPicture, kDone };
enum Value { kLoadResult, kWidth, kHeight, kScaledResult, kRecalcResult, kNextResult };

// The child: a fresh offscreen application, then the path of "Bild wählen"
// and one "Berechnen" at another size, then the mode change's Unload.
int LoadDrawUnload(const std::string& path, const std::string& nextPicture, ChildReport& report)
{
    report.stage = kStarted;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "hostile_files_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // In the window the control is a child of the dialog, whose size bounds
    // what is painted however large the control grows for a picture.
    QWidget dialog;
    dialog.resize(420, 400);
    CAnimatedPicture picture(&dialog);
    dialog.show();
    QCoreApplication::processEvents();
    ResetPeakMemory();
    const long base = ResidentKiB();
    report.baseKiB = base;

    const auto start = std::chrono::steady_clock::now();
    report.stage = kLoad;
    const int loaded = picture.Load(path);
    report.values[kLoadResult] = loaded;
    QSize natural(0, 0);
    if (loaded == 1) {
        natural = QSize(picture.GetSize().cx, picture.GetSize().cy);
    }
    report.values[kWidth] = natural.width();
    report.values[kHeight] = natural.height();
    const QSize fit = natural.isEmpty() ? QSize(0, 0) : FitIntoPreviewBox(natural.width(), natural.height());

    report.stage = kLoadScaled;
    report.values[kScaledResult] = picture.LoadScaled(path, fit.width(), fit.height());
    if (report.values[kScaledResult] == 1) {
        report.stage = kDrawScaled;
        picture.DrawScaled(fit.width(), fit.height());
        QCoreApplication::processEvents();
    }

    const QSize laidOut(fit.width() * 3 / 4, fit.height() * 3 / 4);
    report.stage = kRecalcLoad;
    report.values[kRecalcResult] = picture.LoadScaled(path, laidOut.width(), laidOut.height());
    if (report.values[kRecalcResult] == 1) {
        report.stage = kRecalcDraw;
        picture.DrawScaled(laidOut.width(), laidOut.height());
        QCoreApplication::processEvents();
    }

    report.stage = kUnload;
    picture.Unload();
    // And the control goes on working.
    report.stage = kNextPicture;
    report.values[kNextResult] = picture.LoadScaled(nextPicture, 40, 30) == 1 && picture.DrawScaled(40, 30) == 1;
    picture.Unload();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.peakGrowthKiB = PeakResidentKiB() - base;
    report.stage = kDone;
    return 0;
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, LoadsWithinBudgetOrIsRefused)
{
    const HostileCase& c = GetParam();
    // PIXMETRA_HOSTILE_DIR keeps the fixtures there, to look at or to feed a fuzzer.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString kept = qEnvironmentVariable("PIXMETRA_HOSTILE_DIR");
    const QDir dir(kept.isEmpty() ? temporary.path() : kept);
    const std::string path = c.make(dir);
    ASSERT_FALSE(path.empty()) << "could not make the fixture";

    const Budget budget = ScaledForBuild({});
    const std::string next = WriteFile(QDir(temporary.path()), "next.png", SmallRealPicture("photo.png"));
    ASSERT_FALSE(next.empty());
    const Outcome outcome =
        RunIsolated([&](ChildReport& report) { return LoadDrawUnload(path, next, report); }, budget);
    const int* v = outcome.report.values;
    std::printf("case %-45s load=%d size=%dx%d scaled=%d recalc=%d time=%.0f ms peak=+%.1f MiB (%s)\n", c.name.c_str(),
                v[kLoadResult], v[kWidth], v[kHeight], v[kScaledResult], v[kRecalcResult], outcome.seconds * 1000,
                outcome.peakGrowthKiB / 1024.0, outcome.report.stage == kDone ? "done" : outcome.Describe().c_str());

    ASSERT_EQ(outcome.kind, Outcome::Finished) << outcome.Describe();
    ASSERT_EQ(outcome.exitCode, 0);
    ASSERT_EQ(outcome.report.stage, kDone);
    EXPECT_LE(outcome.report.seconds, budget.seconds) << "over the time budget";
    EXPECT_LE(outcome.peakGrowthKiB, budget.memoryKiB) << "over the memory budget";
    EXPECT_EQ(v[kNextResult], 1) << "a good picture no longer loads afterwards";
    if (v[kLoadResult] == 1) {
        EXPECT_GT(v[kWidth], 0);
        EXPECT_GT(v[kHeight], 0);
    }
    switch (c.expect) {
    case Expect::Loads:
        EXPECT_EQ(v[kLoadResult], 1);
        EXPECT_EQ(v[kScaledResult], 1);
        break;
    case Expect::Refused:
        EXPECT_EQ(v[kLoadResult], 0) << "a file without pixels must not load; size " << v[kWidth] << "x" << v[kHeight];
        EXPECT_EQ(v[kScaledResult], 0);
        EXPECT_EQ(v[kRecalcResult], 0);
        break;
    case Expect::Either: break;
    }
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info)
{
    std::string name;
    for (char c : info.param.name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileFile, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace pixmetra::test
