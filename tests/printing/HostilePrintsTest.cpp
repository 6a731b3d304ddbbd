// Hostile and very large pictures decoded for printing, each in a child
// process under a time and a memory budget: a picture within the limits
// prints, any other is refused early with its one true reason, and none
// hangs, crashes or eats the machine.
#include "picture/decode/PrintDecode.h"
#include "tests/header/DngFixtures.h"
#include "tests/picture/reliability/IsolatedRun.h"
#include "tests/picture/support/HeifFixtures.h"
#include "tests/picture/support/PngFixtures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace pixmetra::test {
namespace {

enum class Expect { Prints, Refused };

struct HostilePrint {
    std::string name;
    std::function<QByteArray()> bytes;
    // The printed picture's size in mm, as a plan of A4 or 10 x 15 gives it.
    double widthMm = 0;
    double heightMm = 0;
    Expect expect = Expect::Prints;
    // For a refusal: words its reason must hold.
    std::string reason;
};

void PrintTo(const HostilePrint& c, std::ostream* os)
{
    *os << c.name;
}

constexpr double kPdfDpi = 600;  // what pixmetra-print gives a PDF

std::vector<HostilePrint> Cases()
{
    std::vector<HostilePrint> cases;
    // 10 000 tiles of 64 x 64, a 420 KB file: libheif would set up a decoder
    // for each tile for many seconds.
    cases.push_back({"heic-grid-10000-tiles-of-64",
                     [] { return GridHeic(QImage(64, 64, QImage::Format_RGB32), 100, 100); }, 210, 210, Expect::Refused,
                     "10000 Kacheln"});
    // 80 Mpx on A4 and on 10 x 15: within the print limit, read a row at a time.
    cases.push_back(
        {"png-80-mpx-on-a4", [] { return EncodeFlatGreyPng(10000, 8000); }, 262.5, 210, Expect::Prints, ""});
    cases.push_back(
        {"png-80-mpx-on-10x15", [] { return EncodeFlatGreyPng(10000, 8000); }, 125, 100, Expect::Prints, ""});
    // Adam7's passes scatter the pixels over the whole picture: gathered at
    // 4 bytes a pixel when the print needs every one, as on A4 at 600 dpi.
    cases.push_back({"png-16-bit-rgba-interlaced-8192", [] { return EncodeFlatRgba16Png(8192, 8192, true); }, 210, 210,
                     Expect::Prints, ""});
    cases.push_back({"png-16-bit-rgba-interlaced-8192-small", [] { return EncodeFlatRgba16Png(8192, 8192, true); }, 50,
                     50, Expect::Prints, ""});
    // A 45 Mpx camera's raw file of junk photosites: LibRaw holds them and
    // its working image beside the print's pixels.
    cases.push_back({"raw-8256x5504-junk-on-a4",
                     [] {
                         DngPicture picture;
                         picture.width = 8256;
                         picture.height = 5504;
                         picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
                         std::uint32_t junk = 12345;
                         for (std::uint8_t& byte : picture.rgb) {
                             junk = junk * 1103515245u + 12345u;
                             byte = std::uint8_t(junk >> 24);
                         }
                         const Bytes dng = Dng(picture);
                         return QByteArray(reinterpret_cast<const char*>(dng.data()), qsizetype(dng.size()));
                     },
                     262.5, 175, Expect::Prints, ""});
    // The preview's limit is the print's: 11585 x 11585 lies just within
    // it, and previews and prints; 11586 x 11586 just beyond, and neither.
    cases.push_back({"png-11585-square", [] { return EncodeFlatGreyPng(11585, 11585); }, 200, 200, Expect::Prints, ""});
    cases.push_back({"png-11586-square", [] { return EncodeFlatGreyPng(11586, 11586); }, 200, 200, Expect::Refused,
                     "mehr als 134 Millionen Pixel"});
    return cases;
}

enum Value { kPrinted, kReasonHolds, kWidth, kHeight };

int DecodeInChild(const std::string& path, const HostilePrint& c, ChildReport& report)
{
    ResetPeakMemory();
    const long base = ResidentKiB();
    report.baseKiB = base;
    report.stage = 1;
    SheetLayout sheet;
    sheet.width = c.widthMm;
    sheet.height = c.heightMm;
    sheet.picture = sheet.printed = MmRect{0, 0, c.widthMm, c.heightMm};
    const auto start = std::chrono::steady_clock::now();
    const PrintPicture picture = DecodeForPrint(path, sheet, kPdfDpi, kPdfDpi);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.peakGrowthKiB = PeakResidentKiB() - base;
    report.values[kPrinted] = picture ? 1 : 0;
    report.values[kReasonHolds] = !c.reason.empty() && picture.failure.find(c.reason) != std::string::npos;
    report.values[kWidth] = picture.pixels.width();
    report.values[kHeight] = picture.pixels.height();
    if (!picture)
        std::printf("reason: %s\n", picture.failure.c_str());
    report.stage = 2;
    return 0;
}

class HostilePrintFile : public ::testing::TestWithParam<HostilePrint> {};

TEST_P(HostilePrintFile, PrintsWithinBudgetOrIsRefusedWithItsReason)
{
    const HostilePrint& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QString::fromStdString(c.name));
    {
        const QByteArray bytes = c.bytes();
        ASSERT_FALSE(bytes.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A print may take what a load of the window takes: 3 s and 512 MiB.
    const Budget budget = ScaledForBuild({3.0, 512 * 1024});
    const Outcome outcome =
        RunIsolated([&](ChildReport& report) { return DecodeInChild(path.toStdString(), c, report); }, budget);
    const int* v = outcome.report.values;
    std::printf("case %-40s printed=%d %dx%d time=%.0f ms peak=+%.1f MiB\n", c.name.c_str(), v[kPrinted], v[kWidth],
                v[kHeight], outcome.seconds * 1000, outcome.peakGrowthKiB / 1024.0);

    ASSERT_EQ(outcome.kind, Outcome::Finished) << outcome.Describe();
    ASSERT_EQ(outcome.report.stage, 2);
    EXPECT_LE(outcome.report.seconds, budget.seconds) << "over the time budget";
    EXPECT_LE(outcome.peakGrowthKiB, budget.memoryKiB) << "over the memory budget";
    switch (c.expect) {
    case Expect::Prints:
        EXPECT_EQ(v[kPrinted], 1);
        // Never more pixels than the print needs, nor than the picture has.
        EXPECT_GT(v[kWidth], 0);
        EXPECT_LE(v[kWidth], int(c.widthMm / 25.4 * kPdfDpi) + 1);
        break;
    case Expect::Refused:
        EXPECT_EQ(v[kPrinted], 0);
        EXPECT_EQ(v[kReasonHolds], 1) << "the refusal does not say \"" << c.reason << "\"";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostilePrintFile, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace pixmetra::test
