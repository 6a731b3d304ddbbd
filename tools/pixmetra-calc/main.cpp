// pixmetra-calc: one "Berechnen" of the main window on the command line,
// for typed values or for each picture file, what picture files can print,
// and a print check of picture files against the preset papers.

#include "calculator/NumberText.h"
#include "files/FolderWalk.h"
#include "picture/header/ImageHeader.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/HelpText.h"
#include "tools/pixmetra-calc/Options.h"
#include "tools/pixmetra-calc/OutputFormats.h"
#include "tools/pixmetra-calc/PictureFacts.h"
#include "tools/pixmetra-calc/PrintCheck.h"
#include "tools/pixmetra-calc/Summary.h"

#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using namespace pixmetra;
using namespace pixmetra::cli;

void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Complain(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format,
              const std::string& hint = {})
{
    std::fflush(stdout);
    std::fputs(ErrorText(subject, reason, isFile, format, hint).c_str(), stderr);
}

void PrintHeader(const Arguments& args, const std::string& header)
{
    if (args.output == OutputFormat::Csv && !args.noHeader)
        Print(header);
}

// A picture file and its size as a person holds it.
struct Picture {
    PictureFile file;
    PicturePixels pixels;
};

// The picture, or nothing once the reason it has none is told; a folder
// left unwalked gets the hint to walk it.
std::optional<Picture> ReadPicture(const std::string& path, OutputFormat format, bool hintRecursion)
{
    const HeaderResult header = ReadImageHeaderFile(path);
    if (!header) {
        struct stat info {};
        const bool folder = hintRecursion && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        Complain(path, header.reason, true, format, folder ? "-r liest die Bilder im Ordner" : "");
        return std::nullopt;
    }
    return Picture{{path, header.header.width, header.header.height, header.header.orientation,
                    ImageFormatName(header.header.format), UprightDpi(header.header)},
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

// Reads each picture file in turn, folders walked with -r, and hands it to
// `each`, which prints it (firstBlock: nothing printed before) and says what
// came of it. A file that cannot be read is told and the others go on; the
// exit status is 1 when any file was refused, or with --skip-unreadable when
// any file read was refused or none could be read.
template <typename Each>
int ForEachPicture(const Arguments& args, Each each)
{
    int status = 0;
    bool firstBlock = true;
    bool anyRead = false;
    for (const WalkedFile& walked : WalkPaths(args.files, args.recursive)) {
        if (!walked.reason.empty()) {
            Complain(walked.path, walked.reason, true, args.output);
            if (!args.skipUnreadable)
                status = kExitCalculationError;
            continue;
        }
        const std::optional<Picture> picture = ReadPicture(walked.path, args.output, !args.recursive);
        if (!picture) {
            if (!args.skipUnreadable)
                status = kExitCalculationError;
            continue;
        }
        anyRead = true;
        int stopStatus = 0;
        switch (each(*picture, firstBlock, stopStatus)) {
        case PictureOutcome::Printed: firstBlock = false; break;
        case PictureOutcome::Refused: status = kExitCalculationError; break;
        case PictureOutcome::Stop: return stopStatus;
        }
    }
    return anyRead ? status : kExitCalculationError;
}

void ComplainAboutPixels(const Picture& picture, const std::string& reason, OutputFormat format)
{
    Complain(picture.file.path, PixelText(picture.pixels) + reason, true, format);
}

int RunFacts(const Arguments& args)
{
    PrintHeader(args, FactsCsvHeader());
    return ForEachPicture(args, [&](const Picture& picture, bool firstBlock, int&) {
        switch (args.output) {
        case OutputFormat::Rows: Print((firstBlock ? "" : "\n") + FactsRows(picture.file, picture.pixels)); break;
        case OutputFormat::Csv: Print(FactsCsvRow(picture.file, picture.pixels)); break;
        case OutputFormat::Json: Print(FactsJson(picture.file, picture.pixels)); break;
        }
        return PictureOutcome::Printed;
    });
}

int RunCheck(const Arguments& args)
{
    PrintHeader(args, CheckCsvHeader());
    return ForEachPicture(args, [&](const Picture& picture, bool firstBlock, int&) {
        const PictureFile& file = picture.file;
        const PicturePixels& pixels = picture.pixels;
        const PictureCheck check = CheckPicture(pixels, args.ccdType, args.minDpi, args.papers, args.trimCm);
        switch (args.output) {
        case OutputFormat::Rows: Print((firstBlock ? "" : "\n") + CheckRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Csv: Print(CheckCsvRows(file, pixels, check, args.minDpi)); break;
        case OutputFormat::Json: Print(CheckJson(file, pixels, check, args.minDpi, args.ccdType)); break;
        }
        return PictureOutcome::Printed;
    });
}

// The sides --paper gave, trimmed, as numbers; a usage error when one does not read.
std::optional<UsageError> SummaryPaperSides(const Arguments& args, double& h, double& v)
{
    const ParsedReal width = ParseRealField(args.paper->h);
    const ParsedReal height = ParseRealField(args.paper->v);
    if (!width.ok || !height.ok) {
        const auto typed = args.typed.find("--paper");
        return UsageError{"--paper", "Geben Sie bitte eine Zahl ein.",
                          typed != args.typed.end() ? DecimalPointHint(typed->second) : ""};
    }
    h = TrimmedSide(width.value, args.trimCm);
    v = TrimmedSide(height.value, args.trimCm);
    if (!(h > 0.0) || !(v > 0.0))
        return UsageError{"--paper", "nach --trim bleibt kein Papier"};
    return std::nullopt;
}

int RunSummary(const Arguments& args)
{
    double paperH = 0.0;
    double paperV = 0.0;
    if (args.paper) {
        if (const std::optional<UsageError> error = SummaryPaperSides(args, paperH, paperV)) {
            Complain(error->subject, error->reason, false, args.output, error->hint);
            return kExitUsage;
        }
    }
    const std::string paperName = !args.paperName.empty() ? args.paperName
                                  : args.paper            ? args.paper->h + "x" + args.paper->v
                                                          : "";
    PrintHeader(args, SummaryCsvHeader());
    return ForEachPicture(args, [&](const Picture& picture, bool, int&) {
        const PicturePixels& pixels = picture.pixels;
        const PictureCheck check = CheckPicture(pixels, args.ccdType, args.minDpi, args.papers, args.trimCm);
        std::optional<SummaryPaper> paper;
        if (args.paper) {
            const int ccd = args.ccdType;
            paper = SummaryPaper{paperName, FitPrint(pixels.width, pixels.height, paperH, paperV, ccd, false),
                                 FitPrint(pixels.width, pixels.height, paperH, paperV, ccd, true)};
        }
        switch (args.output) {
        case OutputFormat::Rows: Print(SummaryRow(picture.file, pixels, check, args.minDpi, paper)); break;
        case OutputFormat::Csv: Print(SummaryCsvRow(picture.file, pixels, check, args.minDpi, paper)); break;
        case OutputFormat::Json: Print(SummaryJson(picture.file, pixels, check, args.minDpi, paper)); break;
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
    PrintHeader(args, CsvHeader());
    if (args.files.empty()) {
        Calculation calculation;
        if (const std::optional<CalculationFailure> failure = Calculate(args, std::nullopt, calculation)) {
            Complain(failure->subject, failure->reason, false, args.output, failure->hint);
            return failure->status;
        }
        PrintResult(args, calculation, std::nullopt, true);
        return 0;
    }
    return ForEachPicture(args, [&](const Picture& picture, bool firstBlock, int& stopStatus) {
        Calculation calculation;
        if (const std::optional<CalculationFailure> failure = Calculate(args, picture.pixels, calculation)) {
            if (failure->subject != "--pixels" && !args.variableShortCm) {
                Complain(failure->subject, failure->reason, false, args.output, failure->hint);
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
        Complain(error->subject, error->reason, false, errorFormat, error->hint);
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
        Print(PaperList(args.output, args.noHeader));
        return 0;
    }
    if (args.check)
        return RunCheck(args);
    if (args.summary)
        return RunSummary(args);
    if (args.Facts())
        return RunFacts(args);
    return RunCalculations(args);
}
