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

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace pixmetra;
using namespace pixmetra::cli;

// Writes by length, not as a format string, so a percent sign in a file name comes out as it is.
void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Flushing first keeps messages in their place among the results when stdout and stderr go to the
// same terminal or file.
void Complain(const std::string& subject, const std::string& reason, bool isFile, OutputFormat format,
              const std::string& hint = {})
{
    std::fflush(stdout);
    std::fputs(ErrorText(subject, reason, isFile, format, hint).c_str(), stderr);
}

// Runs before the first file is read, so the header is there even when every file is then refused.
void PrintHeader(const Arguments& args, const std::string& header)
{
    if (args.output == OutputFormat::Csv && !args.noHeader)
        Print(header);
}

// A picture file and its size as a person holds it.
struct Picture {
    // Holds the size as stored; the calculations take theirs from pixels, which has the
    // orientation applied.
    PictureFile file;
    PicturePixels pixels;
};

Picture PictureOf(const std::string& path, const ImageHeader& header)
{
    return Picture{
        {path, header.width, header.height, header.orientation, ImageFormatName(header.format), UprightDpi(header)},
        {UprightWidth(header), UprightHeight(header)}};
}

// Tells why a file gives no picture; a folder left unwalked gets the hint
// to walk it.
void ComplainAboutHeader(const std::string& path, const HeaderResult& header, OutputFormat format, bool hintRecursion)
{
    struct stat info {};
    const bool folder = hintRecursion && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    Complain(path, header.reason, true, format, folder ? "-r liest die Bilder im Ordner" : "");
}

// Ends in a colon and blank because the reason is appended directly.
std::string PixelText(const PicturePixels& pixels)
{
    return "Bildformat " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) + " px: ";
}

// What one picture file came to.
enum class PictureOutcome {
    // Clears firstBlock, so that later blocks are set off from this one.
    Printed,
    Refused,  // told on stderr; the other files go on
    Stop,     // the typed values fail for every file alike
};

// Files read side by side, a chunk at a time, so that memory holds one
// chunk's texts whatever the number of files; few files are read in turn.
constexpr std::size_t kFilesPerChunk = 512;
constexpr std::size_t kFilesWorthThreads = 64;
constexpr unsigned kMostReaders = 8;

// Runs work(i) for every i below count, on up to kMostReaders threads.
template <typename Work>
void ForEachIndex(std::size_t count, Work work)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned readers = count < kFilesWorthThreads ? 1u : std::min(cores, kMostReaders);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < readers; ++k) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // fewer helpers; the files still all get read
        }
    }
    run();
    for (std::thread& helper : helpers)
        helper.join();
}

// Reads each picture file in turn, folders walked with -r, and hands it to
// `each`, which prints it (firstBlock: nothing printed before) and says what
// came of it. A file that cannot be read is told and the others go on; the
// exit status is 1 when any file was refused, or with --skip-unreadable when
// any file read was refused or none could be read. The headers, and what
// `prepare` makes of each picture (a text `each` gets), are worked out side
// by side; everything is told in the files' order.
template <typename Prepare, typename Each>
int ForEachPicture(const Arguments& args, Prepare prepare, Each each)
{
    const std::vector<WalkedFile> walked = WalkPaths(args.files, args.recursive);
    struct Read {
        HeaderResult header;
        std::string text;
    };
    std::vector<Read> reads;
    int status = 0;
    bool firstBlock = true;
    bool anyRead = false;
    for (std::size_t first = 0; first < walked.size(); first += kFilesPerChunk) {
        const std::size_t count = std::min(kFilesPerChunk, walked.size() - first);
        reads.assign(count, Read{});
        ForEachIndex(count, [&](std::size_t i) {
            const WalkedFile& file = walked[first + i];
            if (!file.reason.empty())
                return;
            reads[i].header = ReadImageHeaderFile(file.path);
            if (reads[i].header)
                reads[i].text = prepare(PictureOf(file.path, reads[i].header.header));
        });
        for (std::size_t i = 0; i < count; ++i) {
            const WalkedFile& file = walked[first + i];
            if (!file.reason.empty()) {
                Complain(file.path, file.reason, true, args.output);
                if (!args.skipUnreadable)
                    status = kExitCalculationError;
                continue;
            }
            const HeaderResult& header = reads[i].header;
            if (!header) {
                ComplainAboutHeader(file.path, header, args.output, !args.recursive);
                if (!args.skipUnreadable)
                    status = kExitCalculationError;
                continue;
            }
            anyRead = true;
            int stopStatus = 0;
            switch (each(PictureOf(file.path, header.header), reads[i].text, firstBlock, stopStatus)) {
            case PictureOutcome::Printed: firstBlock = false; break;
            case PictureOutcome::Refused: status = kExitCalculationError; break;
            case PictureOutcome::Stop: return stopStatus;
            }
        }
    }
    return anyRead ? status : kExitCalculationError;
}

// Nothing to work out beforehand.
std::string NothingPrepared(const Picture&)
{
    return std::string();
}

// Names the size along with the file, because the reason concerns the picture's pixels and not its
// readability.
void ComplainAboutPixels(const Picture& picture, const std::string& reason, OutputFormat format)
{
    Complain(picture.file.path, PixelText(picture.pixels) + reason, true, format);
}

int RunFacts(const Arguments& args)
{
    PrintHeader(args, FactsCsvHeader());
    return ForEachPicture(args, NothingPrepared,
                          [&](const Picture& picture, const std::string&, bool firstBlock, int&) {
                              switch (args.output) {
                              case OutputFormat::Rows:
                                  Print((firstBlock ? "" : "\n") + FactsRows(picture.file, picture.pixels));
                                  break;
                              case OutputFormat::Csv: Print(FactsCsvRow(picture.file, picture.pixels)); break;
                              case OutputFormat::Json: Print(FactsJson(picture.file, picture.pixels)); break;
                              }
                              return PictureOutcome::Printed;
                          });
}

int RunCheck(const Arguments& args)
{
    PrintHeader(args, CheckCsvHeader());
    // Each picture's rows are made on the readers' threads, told in order.
    const auto rows = [&](const Picture& picture) {
        const PictureFile& file = picture.file;
        const PicturePixels& pixels = picture.pixels;
        const PictureCheck check = CheckPicture(pixels, args.ccdType, args.minDpi, args.papers, args.trimCm);
        switch (args.output) {
        case OutputFormat::Rows: return CheckRows(file, pixels, check, args.minDpi);
        case OutputFormat::Csv: return CheckCsvRows(file, pixels, check, args.minDpi);
        case OutputFormat::Json: return CheckJson(file, pixels, check, args.minDpi, args.ccdType);
        }
        return std::string();
    };
    return ForEachPicture(args, rows, [&](const Picture&, const std::string& text, bool firstBlock, int&) {
        Print((firstBlock || args.output != OutputFormat::Rows ? "" : "\n") + text);
        return PictureOutcome::Printed;
    });
}

// The sides --paper gave, trimmed, as numbers; a usage error when one does not read.
std::optional<UsageError> SummaryPaperSides(const Arguments& args, double& h, double& v)
{
    // Needs args.paper to be set; RunSummary checks that before calling.
    const ParsedReal width = ParseRealField(args.paper->h);
    const ParsedReal height = ParseRealField(args.paper->v);
    // Returns before h and v are written, so they keep the caller's values. The hint is built from
    // the text as typed, if --paper is recorded there.
    if (!width.ok || !height.ok) {
        const auto typed = args.typed.find("--paper");
        return UsageError{"--paper", "Geben Sie bitte eine Zahl ein.",
                          typed != args.typed.end() ? DecimalPointHint(typed->second) : ""};
    }
    h = TrimmedSide(width.value, args.trimCm);
    v = TrimmedSide(height.value, args.trimCm);
    // Written as a negated comparison so that NaN is refused along with zero and negative sides.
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
    return ForEachPicture(args, NothingPrepared, [&](const Picture& picture, const std::string&, bool, int&) {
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

// file is empty for typed values; rows then start without a path line.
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
    return ForEachPicture(
        args, NothingPrepared, [&](const Picture& picture, const std::string&, bool firstBlock, int& stopStatus) {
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
    // Looks at the raw arguments because parsing may fail before args.output is known, and that
    // error still has to come out in the wanted form.
    const OutputFormat errorFormat = WantsJson(argc, argv) ? OutputFormat::Json : OutputFormat::Rows;
    Arguments args;
    if (const std::optional<UsageError> error = ParseArguments(argc, argv, args)) {
        Complain(error->subject, error->reason, false, errorFormat, error->hint);
        // The usage text is left out for JSON, as plain lines would break the output for a program
        // that parses stderr.
        if (errorFormat != OutputFormat::Json)
            std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    // The order of these tests is the precedence: help wins over version, both over the paper
    // list, and none of the three reads a picture.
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
    // Check comes before summary and facts; a plain calculation is what remains when no other mode
    // applies.
    if (args.check)
        return RunCheck(args);
    if (args.summary)
        return RunSummary(args);
    if (args.Facts())
        return RunFacts(args);
    return RunCalculations(args);
}
