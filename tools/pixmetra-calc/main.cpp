// pixmetra-calc: one "Berechnen" of the main window on the command line,
// for typed values or for each picture file, and a print check of picture
// files against the preset papers.

#include "calculator/NumberText.h"
#include "picture/header/ImageHeader.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/HelpText.h"
#include "tools/pixmetra-calc/Options.h"
#include "tools/pixmetra-calc/OutputFormats.h"
#include "tools/pixmetra-calc/PrintCheck.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace pixmetra;
using namespace pixmetra::cli;

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Complain(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format)
{
    std::fflush(stdout);
    std::fputs(ErrorText(subject, reason, isFile, format).c_str(), stderr);
}

// A picture file and its size as a person holds it.
struct Picture {
    PictureFile file;
    PicturePixels pixels;
};

// The picture, or nothing once the reason it has none is told.
std::optional<Picture> ReadPicture(const std::string& path, OutputFormat format)
{
    const HeaderResult header = ReadImageHeaderFile(path);
    if (!header) {
        Complain(path, header.reason, true, format);
        return std::nullopt;
    }
    return Picture{{path, header.header.width, header.header.height, header.header.orientation},
                   {UprightWidth(header.header), UprightHeight(header.header)}};
}

std::string PixelText(const PicturePixels& pixels)
{
    return "Bildformat " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) + " px: ";
}

int RunCheck(const Arguments& args)
{
    int status = 0;
    if (args.output == OutputFormat::Csv)
        Print(CheckCsvHeader());
    bool firstBlock = true;
    for (const std::string& path : args.files) {
        const std::optional<Picture> picture = ReadPicture(path, args.output);
        if (!picture) {
            status = kExitCalculationError;
            continue;
        }
        const PictureFile& file = picture->file;
        const PicturePixels& pixels = picture->pixels;
        if (const std::optional<std::string> failure = PixelRangeFailure(pixels)) {
            Complain(path, PixelText(pixels) + *failure, true, args.output);
            status = kExitCalculationError;
            continue;
        }
        const PictureCheck check = CheckPicture(pixels, args.ccdButton, args.minDpi, {});
        switch (args.output) {
        case OutputFormat::Rows: Print((firstBlock ? "" : "\n") + CheckRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Csv: Print(CheckCsvRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Json: Print(CheckJson(file, pixels, check, args.minDpi, args.ccdButton)); break;
        }
        firstBlock = false;
    }
    return status;
}

void PrintResult(const Arguments& args, const Calculation& calculation, const std::optional<PictureFile>& file,
                 bool firstBlock)
{
    switch (args.output) {
    case OutputFormat::Rows:
        Print((firstBlock ? "" : "\n") + (file ? file->path + ":\n" : "") + ResultRows(calculation));
        break;
    case OutputFormat::Csv: Print(CsvRow(calculation, file)); break;
    case OutputFormat::Json: Print(JsonResult(args, calculation, file)); break;
    }
}

int RunCalculations(const Arguments& args)
{
    if (args.output == OutputFormat::Csv)
        Print(CsvHeader());
    if (args.files.empty()) {
        Calculation calculation;
        if (const std::optional<CalculationFailure> failure = Calculate(args, std::nullopt, calculation)) {
            Complain(failure->subject, failure->reason, false, args.output);
            return failure->status;
        }
        PrintResult(args, calculation, std::nullopt, true);
        return 0;
    }
    int status = 0;
    bool firstBlock = true;
    for (const std::string& path : args.files) {
        const std::optional<Picture> picture = ReadPicture(path, args.output);
        if (!picture) {
            status = kExitCalculationError;
            continue;
        }
        const PictureFile& file = picture->file;
        const PicturePixels& pixels = picture->pixels;
        Calculation calculation;
        if (const std::optional<CalculationFailure> failure = Calculate(args, pixels, calculation)) {
            if (failure->subject != "--pixels") {
                // The typed values fail for every picture alike.
                Complain(failure->subject, failure->reason, false, args.output);
                return failure->status;
            }
            Complain(path, PixelText(pixels) + failure->reason, true, args.output);
            status = kExitCalculationError;
            continue;
        }
        PrintResult(args, calculation, file, firstBlock);
        firstBlock = false;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const OutputFormat errorFormat = WantsJson(argc, argv) ? OutputFormat::Json : OutputFormat::Rows;
    Arguments args;
    if (const std::optional<UsageError> error = ParseArguments(argc, argv, args)) {
        Complain(error->subject, error->reason, false, errorFormat);
        if (errorFormat != OutputFormat::Json)
            std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (args.help) {
        Print(std::string(kUsage) + "\n" + kHelp);
        return 0;
    }
    if (args.version) {
        Print(std::string(kProgram) + " " + PIXMETRA_VERSION + "\n");
        return 0;
    }
    if (args.listPapers) {
        Print(PaperList(args.output));
        return 0;
    }
    return args.check ? RunCheck(args) : RunCalculations(args);
}
