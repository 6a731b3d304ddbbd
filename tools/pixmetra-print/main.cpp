// pixmetra-print: the sheet of "Drucken ..." for one picture, as a PDF or
// on a printer, with the calculation of pixmetra-calc.

#include "app/print/SheetPainter.h"
#include "app/print/SheetPdf.h"
#include "app/print/SheetPrint.h"
#include "calculator/NumberText.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PrintDecode.h"
#include "picture/header/ImageHeader.h"
#include "print/SheetLayout.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/Json.h"
#include "tools/pixmetra-calc/Options.h"
#include "tools/pixmetra-calc/OutputFormats.h"
#include "tools/pixmetra-print/OrderRun.h"
#include "tools/pixmetra-print/PrintHelp.h"
#include "tools/pixmetra-print/PrintOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace pixmetra;
using namespace pixmetra::cli;

// Writes the text by its length and adds no line end, so each caller brings its own.
void Print(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Drops every Qt message but a fatal one. Qt ends the program once the handler returns from a
// fatal message, so without this line it would stop without a word.
void QuietUnlessFatal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fputs((message.toStdString() + "\n").c_str(), stderr);
}

// Compares device and inode instead of names, so "/dev/stdout" matches, and so does a plain name:
// with "--pdf out.pdf > out.pdf" the shell has already created the file and both sides are the
// same inode. A path that does not exist yet gives false.
bool SameFileAsStdout(const std::string& path)
{
    struct stat named {
    }, out{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && named.st_dev == out.st_dev &&
           named.st_ino == out.st_ino;
}

// The one form for complaints, as plain text or as a JSON object, on stderr in both cases.
struct Errors {
    bool json = false;

    // The subject is an option or a file; isFile only chooses its JSON key. Subject "--pdf" with
    // reason "x" gives "pixmetra-print: --pdf: x" as text, and in JSON that whole line under
    // "error", "--pdf" under "option" and "x" under "reason". An empty subject is left out of both
    // forms.
    void Complain(const std::string& subject, const std::string& reason, bool isFile) const
    {
        const std::string message =
            std::string(kPrintProgram) + ": " + (subject.empty() ? "" : subject + ": ") + reason;
        // Output still buffered goes out first, so that it stands before the complaint when stdout
        // and stderr end in the same place.
        std::fflush(stdout);
        if (!json) {
            std::fputs((message + "\n").c_str(), stderr);
            return;
        }
        std::string out = "{\"error\":" + JsonString(message) + ",\"program\":" + JsonString(kPrintProgram);
        if (!subject.empty())
            out += std::string(isFile ? ",\"file\":" : ",\"option\":") + JsonString(subject);
        std::fputs((out + ",\"reason\":" + JsonString(reason) + "}\n").c_str(), stderr);
    }
};

QPageLayout PageLayoutFor(const PrintArguments& print, const SheetLayout& sheet)
{
    // Without a page in the settings, the layout follows from the sheet alone.
    if (!print.settings.page)
        return SheetPageLayout(sheet);
    // The settings hold centimetres, Qt gets millimetres: 21 x 29.7 becomes 210 x 297. FuzzyMatch
    // lets Qt take a standard size that lies close enough. The layout starts as portrait without
    // margins, and TurnedLikeSheet settles the direction afterwards.
    const QPageSize size(QSizeF(print.settings.page->width * kMillimetresPerCentimetre,
                                print.settings.page->height * kMillimetresPerCentimetre),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return TurnedLikeSheet(QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter), sheet);
}

// The sheet on the page, or the refusal told.
std::optional<SheetPage> Place(const SheetJob& job, const QPageLayout& layout, const Errors& errors)
{
    const PreparedPage prepared = PreparePage(job, layout);
    if (!prepared.refusal.empty()) {
        errors.Complain("--page", prepared.refusal, false);
        return std::nullopt;
    }
    return prepared.page;
}

// Decodes at the same dpi in both directions. The identity recorded by Run goes along as a pointer
// into the job, or as nullptr if there is none. On failure the complaint is already made, so
// callers only return their exit code.
std::optional<PrintPicture> Decode(const SheetJob& job, double dpi, const Errors& errors)
{
    PrintPicture picture =
        DecodeForPrint(job.picturePath, job.sheet, dpi, dpi, nullptr, job.planned ? &*job.planned : nullptr);
    if (!picture) {
        errors.Complain(job.picturePath, picture.failure, true);
        return std::nullopt;
    }
    return picture;
}

// Places the page before decoding, so that a refused page costs no decoding. WriteSheetPdf reports
// failure as text; an empty text means the PDF is written.
int ToPdf(const PrintArguments& print, const SheetJob& job, const Errors& errors)
{
    const std::optional<SheetPage> page = Place(job, PageLayoutFor(print, job.sheet), errors);
    if (!page)
        return kExitCalculationError;
    const std::optional<PrintPicture> picture = Decode(job, print.settings.resolution.value_or(kPdfDpi), errors);
    if (!picture)
        return kExitCalculationError;
    if (const std::string failure = WriteSheetPdf(*print.pdf, *page, *picture, PipeTarget::Stream); !failure.empty()) {
        errors.Complain("--pdf", failure, false);
        return kExitCalculationError;
    }
    return 0;
}

int ToPrinter(const PrintArguments& print, const SheetJob& job, const Errors& errors)
{
    const QString queue = QString::fromStdString(*print.printer);
    // An unknown queue is refused here, before a QPrinter is set up for it.
    if (QPrinterInfo::printerInfo(queue).isNull()) {
        errors.Complain("--printer", "kein Drucker dieses Namens: " + *print.printer, false);
        return kExitCalculationError;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    // HighResolution starts from the printer's own resolution; a resolution in the settings
    // replaces it. This has to come before PrintDpi asks the printer below.
    if (print.settings.resolution)
        printer.setResolution(*print.settings.resolution);
    // Only the file name goes into the job's title, without its folder.
    printer.setDocName(QStringLiteral("Pixmetra - ") +
                       QFileInfo(QFile::decodeName(job.picturePath.c_str())).fileName());
    // Puts the origin at the corner of the paper instead of the corner of the printable area.
    printer.setFullPage(true);
    const QPageLayout wanted = PageLayoutFor(print, job.sheet);
    printer.setPageLayout(wanted);
    // The sheet is placed on the layout CheckedPrinterPage returns, not directly on the wanted
    // one.
    const std::optional<SheetPage> page = Place(job, CheckedPrinterPage(printer, wanted), errors);
    if (!page)
        return kExitCalculationError;
    // The picture is decoded for the resolution the printer reports, which holds whether or not
    // the settings named one.
    const std::optional<PrintPicture> picture = Decode(job, PrintDpi(printer), errors);
    if (!picture)
        return kExitCalculationError;
    if (const std::string failure = PrintPage(printer, *page, *picture); !failure.empty()) {
        errors.Complain("--printer", failure, false);
        return kExitCalculationError;
    }
    return 0;
}

// Prints the first picture and then tells the calculation: header, plan, sheet layout, output,
// result rows. Needs at least one entry in args.files, and either print.pdf or print.printer set,
// since ToPrinter dereferences the printer's name unchecked.
int Run(const Arguments& args, const PrintArguments& print, const Errors& errors)
{
    const std::string& path = args.files.front();
    // The plan and the print read one version of the file: the print refuses
    // a file replaced in between. A file that does not open says why as the
    // header reader words it.
    LoadResult opened;
    const std::unique_ptr<pixmetra::PictureFile> planned =
        pixmetra::PictureFile::Open(QByteArray::fromStdString(path), &opened);
    const HeaderResult header =
        planned ? ReadImageHeaderFetched(std::uint64_t(planned->Size()),
                                         [&planned](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
                                             return planned->ReadAt(pos, out, count);
                                         })
                : ReadImageHeaderFile(path);
    if (!header) {
        errors.Complain(path, header.reason, true);
        return kExitCalculationError;
    }
    const ImageHeader& h = header.header;
    const PicturePixels pixels{UprightWidth(h), UprightHeight(h)};
    Calculation calculation;
    if (const std::optional<CalculationFailure> failure = Calculate(args, pixels, calculation)) {
        // The pixels come from the picture here, not from an option, so a complaint about
        // "--pixels" is told against the file, with its size in the text. Other subjects pass
        // through unchanged.
        if (failure->subject == "--pixels") {
            errors.Complain(path,
                            "Bildformat " + FormatInteger(pixels.width) + " x " + FormatInteger(pixels.height) +
                                " px: " + failure->reason,
                            true);
        } else {
            errors.Complain(failure->subject, failure->reason, false);
        }
        return failure->status;
    }
    const std::optional<SheetLayout> sheet = LayoutSheet(calculation.plan);
    if (!sheet) {
        errors.Complain("--paper", "das berechnete Papier oder Bild hat keine Fläche", false);
        return kExitCalculationError;
    }
    SheetJob job{path, *sheet, print.settings};
    // Decode hands this identity on. If the file did not open above, the field stays empty and
    // nothing is compared.
    if (planned)
        job.planned = planned->Origin().identity;
    // "--pdf /dev/stdout" streams the PDF; the rows would follow its end.
    const bool pdfOnStdout = print.pdf && SameFileAsStdout(*print.pdf);
    const int status = print.pdf ? ToPdf(print, job, errors) : ToPrinter(print, job, errors);
    // Rows appear only after a successful print, so a failed one leaves no result on stdout.
    if (status != 0 || pdfOnStdout)
        return status;
    // The qualifier is needed: both namespaces are in use here, and pixmetra has a PictureFile of
    // its own. The file's stored width and height go in with the orientation, while the
    // calculation used the upright ones.
    const cli::PictureFile file{path, h.width, h.height, h.orientation};
    switch (args.output) {
    case OutputFormat::Rows: Print(path + ":\n" + ResultRows(calculation)); break;
    case OutputFormat::Csv: Print(CsvHeader() + CsvRow(calculation, file)); break;
    case OutputFormat::Json: Print(JsonResult(args, calculation, file)); break;
    }
    return 0;
}

// Sheets and lab files plan each print in the form's first mode, and an
// order file stands in for the pictures, so that the calculator's parser
// takes its fit options; a --mode of the caller's own is refused later.
std::optional<UsageError> ParseSeveralOrOne(PrintArguments& print, Arguments& args)
{
    if (!print.Several())
        return ParseArguments(int(print.rest.size()), print.rest.data(), args);
    // Writable arrays, because the parser takes char* and a string literal does not convert to it;
    // static, so that the pointers stay valid after the return.
    static char modeOption[] = "--mode";
    static char firstMode[] = "paper-pixels";
    static char filesOnly[] = "--";
    std::vector<char*> rest = print.rest;
    bool pastOptions = false;
    // Starts behind the program name and stops at "--", since what follows is a file name: in "--
    // --mode" no mode is given.
    for (std::size_t i = 1; i < rest.size() && !pastOptions; ++i) {
        const std::string arg = rest[i];
        pastOptions = arg == "--";
        if (arg == "--mode" || arg.rfind("--mode=", 0) == 0)
            print.modeGiven = true;
    }
    // Goes directly behind the program name and thus before any "--", where it would be read as a
    // file: "pixmetra-print a.jpg" becomes "pixmetra-print --mode paper-pixels a.jpg".
    if (!print.modeGiven)
        rest.insert(rest.begin() + 1, {modeOption, firstMode});
    // The order's path goes last, behind a "--", so that a name starting with a dash is still read
    // as a file. A "--" of the caller's own is not doubled.
    if (print.order) {
        if (!pastOptions)
            rest.push_back(filesOnly);
        rest.push_back(print.order->data());
    }
    std::optional<UsageError> error = ParseArguments(int(rest.size()), rest.data(), args);
    if (!error && print.order)
        args.files.pop_back();
    // Clears the mode put in above, so that later checks see only what the caller gave.
    if (!print.modeGiven)
        args.mode.reset();
    return error;
}

}  // namespace

int main(int argc, char** argv)
{
    // Settled before any parsing, so that errors in the command line already come in the form
    // asked for.
    const Errors errors{WantsJson(argc, argv)};
    PrintArguments print;
    Arguments args;
    std::optional<UsageError> error = TakePrintOptions(argc, argv, print);
    if (!error)
        error = ParseSeveralOrOne(print, args);
    if (!error)
        error = CheckPrintCombination(args, print);
    if (error) {
        errors.Complain(error->subject, error->reason, false);
        // With JSON, stderr gets the one object alone; hint and usage would break it for a reader.
        if (!errors.json) {
            if (!error->hint.empty())
                std::fputs((error->hint + "\n").c_str(), stderr);
            std::fputs(kPrintUsage, stderr);
        }
        return kExitUsage;
    }
    // Help, version and the paper list are answered before any Qt application exists.
    if (args.help) {
        Print(std::string(kPrintUsage) + "\n" + PrintHelpText());
        return 0;
    }
    if (args.version) {
        Print(std::string(kPrintProgram) + " " + PIXMETRA_VERSION + "\n");
        return 0;
    }
    if (args.listPapers) {
        Print(PaperList(args.output));
        return 0;
    }
    // The printers need a GUI application (not a window); a PDF needs only
    // Qt's image plugins, and no display or runtime folder to be there.
    std::unique_ptr<QCoreApplication> app;
    if (print.printer) {
        // Nothing is shown: without a display (ssh, cron, a print server), or
        // with one that has gone, the platform of a desktop would abort.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's notes on the session it starts in (no runtime folder under
        // cron) are no message of the tool's.
        const QtMessageHandler previous = qInstallMessageHandler(QuietUnlessFatal);
        app = std::make_unique<QGuiApplication>(argc, argv);
        // From here on Qt's messages are shown again, those during printing included.
        qInstallMessageHandler(previous);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (print.Several()) {
        // RunSeveral complains through the same Errors, so several prints report in the same form
        // as one.
        return RunSeveral(args, print, [&errors](const std::string& subject, const std::string& reason, bool isFile) {
            errors.Complain(subject, reason, isFile);
        });
    }
    return Run(args, print, errors);
}
