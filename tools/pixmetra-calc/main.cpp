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

// What one picture file came to.
enum class PictureOutcome {
    Printed,
    Refused,  // told on stderr; the other files go on
    Stop,     // the typed values fail for every file alike
};

// Reads each picture file in turn and hands it to `each`, which prints it
// (firstBlock: nothing printed before) and says what came of it. A file that
// cannot be read is told and the others go on; the exit status is 1 when
// any file was refused.
template <typename Each>
int ForEachPicture(const Arguments& args, Each each)
{
    int status = 0;
    bool firstBlock = true;
    for (const std::string& path : args.files) {
        const std::optional<Picture> picture = ReadPicture(path, args.output);
        if (!picture) {
            status = kExitCalculationError;
            continue;
        }
        int stopStatus = 0;
        switch (each(*picture, firstBlock, stopStatus)) {
        case PictureOutcome::Printed: firstBlock = false; break;
        case PictureOutcome::Refused: status = kExitCalculationError; break;
        case PictureOutcome::Stop: return stopStatus;
        }
    }
    return status;
}

void ComplainAboutPixels(const Picture& picture, const std::string& reason, OutputFormat format)
{
    Complain(picture.file.path, PixelText(picture.pixels) + reason, true, format);
}

int RunCheck(const Arguments& args)
{
    if (args.output == OutputFormat::Csv)
        Print(CheckCsvHeader());
    return ForEachPicture(args, [&](const Picture& picture, bool firstBlock, int&) {
        const PictureFile& file = picture.file;
        const PicturePixels& pixels = picture.pixels;
        if (const std::optional<std::string> failure = PixelRangeFailure(pixels)) {
            ComplainAboutPixels(picture, *failure, args.output);
            return PictureOutcome::Refused;
        }
        const PictureCheck check = CheckPicture(pixels, args.ccdButton, args.minDpi);
        switch (args.output) {
        case OutputFormat::Rows: Print((firstBlock ? "" : "\n") + CheckRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Csv: Print(CheckCsvRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Json: Print(CheckJson(file, pixels, check, args.minDpi, args.ccdButton)); break;
        }
        return PictureOutcome::Printed;
    });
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
    return ForEachPicture(args, [&](const Picture& picture, bool firstBlock, int& stopStatus) {
        Calculation calculation;
        if (const std::optional<CalculationFailure> failure = Calculate(args, picture.pixels, calculation)) {
            if (failure->subject != "--pixels") {
                Complain(failure->subject, failure->reason, false, args.output);
                stopStatus = failure->status;
                return PictureOutcome::Stop;
            }
            ComplainAboutPixels(picture, failure->reason, args.output);
            return PictureOutcome::Refused;
        }
        PrintResult(args, calculation, picture.file, firstBlock);
        return PictureOutcome::Printed;
    });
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
        Print(std::string(kUsage) + "\n" + HelpText());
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
