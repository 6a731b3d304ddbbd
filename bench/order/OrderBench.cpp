// A print order of 20 photos of 24 Mpx: onto A4 sheets as a PDF at 300 dpi,
// and exported as 10 x 15 lab files at 300 dpi, each against decoding the
// same photos at the scale those outputs need alone. Each run is a child
// process of its own, so that its peak memory is its own.
//   order_bench FOLDER      writes the photos into FOLDER (once) and measures
// Prints each run's seconds and peak MiB and the ratios; exits 1 when an
// output takes more than 1.5 times the decode or more than 512 MiB.
#include "app/labexport/LabExport.h"
#include "app/printsheet/SheetsOutput.h"
#include "calculator/PaperPresets.h"
#include "picture/decode/PrintDecode.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace pixmetra;

constexpr int kPhotos = 20;
constexpr int kPhotoWidth = 6000;  // 24 Mpx
constexpr int kPhotoHeight = 4000;
constexpr int kDpi = 300;
constexpr double kMostRatio = 1.5;
constexpr double kMostMiB = 512.0;

std::vector<std::string> Photos(const std::string& folder)
{
    std::vector<std::string> photos;
    for (int i = 0; i < kPhotos; ++i)
        photos.push_back(folder + "/foto" + std::to_string(i) + ".jpg");
    return photos;
}

std::vector<SheetOrderItem> Order(const std::string& folder)
{
    const PaperPreset* paper = FindPaperPreset("foto-10x15");
    std::vector<SheetOrderItem> order;
    for (const std::string& photo : Photos(folder))
        order.push_back(SheetOrderItem{photo, paper->name, paper->widthCm, paper->heightCm, 1, LabFit::Borders, true});
    return order;
}

PlannedSheets OnA4(const std::string& folder)
{
    return PlanSheets(Order(folder), SheetPaper{210.0, 297.0, false}, SheetSpacing{});
}

// The work of one run; 0 on success.
int Run(const std::string& mode, const std::string& folder)
{
    if (mode == "decode-sheets" || mode == "decode-lab") {
        // The same decodes the output makes, and nothing else.
        const PlannedSheets planned = OnA4(folder);
        for (const SheetPrintJob& job : planned.prints) {
            SheetLayout layout = job.layout;
            if (mode == "decode-lab") {
                std::string failure;
                const PaperPreset* paper = FindPaperPreset("foto-10x15");
                const std::optional<PlannedLabFile> lab = PlanLabFile(
                    LabPrint{job.picturePath, paper->name, paper->widthCm, paper->heightCm, 1, LabFit::Borders}, kDpi,
                    0, failure);
                if (!lab)
                    return 1;
                layout = lab->raster.sheet;
            }
            const PrintPicture picture = DecodeForPrint(job.picturePath, layout, kDpi, kDpi);
            if (!picture)
                return 1;
        }
        return 0;
    }
    if (mode == "sheets") {
        const PlannedSheets planned = OnA4(folder);
        return WriteSheetsPdf(folder + "/out/bogen.pdf", planned, kDpi, PipeTarget::Refuse).empty() ? 0 : 1;
    }
    if (mode == "lab") {
        LabExportRequest request;
        request.folder = folder + "/out";
        request.overwrite = true;
        request.dpi = kDpi;
        const PaperPreset* paper = FindPaperPreset("foto-10x15");
        for (const std::string& photo : Photos(folder))
            request.prints.push_back(LabPrint{photo, paper->name, paper->widthCm, paper->heightCm, 1, LabFit::Borders});
        const LabExportResult result = ExportLabFiles(request);
        if (!result)
            std::fprintf(stderr, "%s\n", result.failure.c_str());
        return result ? 0 : 1;
    }
    return 2;
}

struct Measured {
    double seconds = 0.0;
    double mib = 0.0;
    bool ok = false;
};

Measured InChild(const char* self, const std::string& mode, const std::string& folder)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--run", mode.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.mib = double(usage.ru_maxrss) / 1024.0;  // kB on Linux
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--run") {
        QGuiApplication app(argc, argv);
        return Run(argv[2], argv[3]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: order_bench FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    QDir().mkpath(QString::fromStdString(folder + "/out"));
    for (const std::string& photo : Photos(folder)) {
        if (QFileInfo::exists(QString::fromStdString(photo)))
            continue;
        const std::string command = std::string(PIXMETRA_PHOTO_WRITER) + " " + std::to_string(kPhotoWidth) + " " +
                                    std::to_string(kPhotoHeight) + " " + photo;
        if (std::system(command.c_str()) != 0)
            return 1;
    }
    bool met = true;
    for (const auto& [output, decode] : {std::pair<std::string, std::string>{"sheets", "decode-sheets"},
                                         std::pair<std::string, std::string>{"lab", "decode-lab"}}) {
        // The decode first, so that both find the photos in the page cache.
        InChild(argv[0], decode, folder);
        const Measured alone = InChild(argv[0], decode, folder);
        const Measured whole = InChild(argv[0], output, folder);
        const double ratio = whole.seconds / alone.seconds;
        std::printf("%-7s decode alone %.2f s %.0f MiB, output %.2f s %.0f MiB, ratio %.2f\n", output.c_str(),
                    alone.seconds, alone.mib, whole.seconds, whole.mib, ratio);
        met = met && alone.ok && whole.ok && ratio <= kMostRatio && whole.mib <= kMostMiB;
    }
    return met ? 0 : 1;
}
