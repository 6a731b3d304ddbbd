/*
 * Turns a call for several prints into one list of Print and makes sheets or lab files from it.
 * OrderPrints fills the list from the pictures and paper on the command line or from the order
 * file, and ToSheets or ToLab copies it into the request for the planner or the exporter. Failures
 * go to the Complaint callback and come back as kExitCalculationError. Optionals such as
 * args.paper, options.printer and options.exportFolder are dereferenced without a test, so
 * CheckPrintCombination must have accepted the arguments first.
 */
#include "tools/pixmetra-print/OrderRun.h"

#include "app/labexport/LabExport.h"
#include "app/printsheet/SheetOrder.h"
#include "app/printsheet/SheetsOutput.h"
#include "calculator/InputRules.h"
#include "calculator/NumberText.h"
#include "order/OrderFile.h"
#include "tools/pixmetra-calc/Calculation.h"
#include "tools/pixmetra-calc/PaperArgument.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra::cli {
namespace {

// One print to make, sides in cm. OrderPrints fills it by position for command-line pictures, so a
// new or moved field has to be matched there.
struct Print {
    std::string path;
    std::string paperName;
    double widthCm = 0.0;
    double heightCm = 0.0;
    int copies = 1;
    LabFit fit = LabFit::Borders;
};

// --keep-aspect off decides first: the picture is then stretched and --accept-borders has no say.
LabFit FitOf(const Arguments& args)
{
    if (!args.keepAspect)
        return LabFit::Stretched;
    return args.acceptBorders ? LabFit::Borders : LabFit::Cut;
}

// The paper as --paper reads it; the reason when it is none.
std::string ReadPaper(const std::string& text, Print& print)
{
    PaperArgument paper;
    if (const std::optional<UsageError> error = ParsePaperArgument("", text, paper))
        return error->reason;
    const ParsedReal width = ParseRealField(paper.sides.h);
    const ParsedReal height = ParseRealField(paper.sides.v);
    // The negated comparisons refuse NaN along with zero and negative sides. print is written
    // after this test, so a refused paper leaves it as it was.
    if (!width.ok || !height.ok || !(width.value > 0.0) || !(height.value > 0.0))
        return "kein Papier: " + text;
    print.paperName = paper.presetName;
    print.widthCm = width.value;
    print.heightCm = height.value;
    return {};
}

// The order file's text, at most kMostOrderBytes of a regular file; opened
// without blocking so that a pipe or device does not hold the run.
bool ReadOrderText(const std::string& path, std::string& text, std::string& failure)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure = std::string("lässt sich nicht öffnen: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Checked on the open descriptor, so the answer holds for the very file read below even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        failure = "ist keine gewöhnliche Datei";
        return false;
    }
    if (std::uint64_t(info.st_size) > kMostOrderBytes) {
        ::close(fd);
        failure = "ist zu gross für eine Auftragsdatei (mehr als 1 MiB)";
        return false;
    }
    // read may return fewer bytes than asked, hence the loop; an interrupted call is repeated. If
    // the file shrank since fstat, the text is cut to the bytes that arrived.
    text.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    ::close(fd);
    text.resize(done);
    return true;
}

// The slash is kept so that a file name can be appended directly: "jobs/a.txt" gives "jobs/", and
// "a.txt" gives an empty prefix.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool OrderPrints(const Arguments& args, const PrintArguments& options, std::vector<Print>& prints,
                 const Complaint& complain)
{
    const LabFit fit = FitOf(args);
    if (!options.order) {
        for (const std::string& path : args.files) {
            Print print{path, args.paperName, 0.0, 0.0, options.copies.value_or(1), fit};
            print.widthCm = ParseRealField(args.paper->h).value;
            print.heightCm = ParseRealField(args.paper->v).value;
            prints.push_back(std::move(print));
        }
        return true;
    }
    const std::string& orderPath = *options.order;
    std::string text;
    std::string failure;
    if (!ReadOrderText(orderPath, text, failure)) {
        complain(orderPath, failure, true);
        return false;
    }
    // ParseOrder takes the paper test as a callback that returns a reason, empty when the paper is
    // good. The Print it fills is dropped; the loop below reads the paper again for its sides.
    const OrderParse parsed = ParseOrder(text, [](const std::string& paper) {
        Print unused;
        return ReadPaper(paper, unused);
    });
    if (parsed.error) {
        complain(orderPath, parsed.error->Message(), true);
        return false;
    }
    if (parsed.lines.empty()) {
        complain(orderPath, "enthält keinen Druck", true);
        return false;
    }
    const std::string folder = FolderOf(orderPath);
    for (const OrderLine& line : parsed.lines) {
        Print print;
        // A relative picture is looked up beside the order file, not in the working directory:
        // with the order "jobs/a.txt", "b.jpg" becomes "jobs/b.jpg" while "/x/b.jpg" stays.
        print.path = !line.file.empty() && line.file.front() == '/' ? line.file : folder + line.file;
        ReadPaper(line.paper, print);
        print.copies = line.copies;
        // Borders or Cut in the order line wins; otherwise the fit from the command line applies.
        print.fit = line.fit == OrderFit::Borders ? LabFit::Borders : line.fit == OrderFit::Cut ? LabFit::Cut : fit;
        prints.push_back(std::move(print));
    }
    return true;
}

int ToSheets(const Arguments& args, const PrintArguments& options, const std::vector<Print>& prints,
             const Complaint& complain)
{
    std::vector<SheetOrderItem> order;
    for (const Print& print : prints)
        order.push_back(
            {print.path, print.paperName, print.widthCm, print.heightCm, print.copies, print.fit, args.maxSize});
    // The page is held in cm but the sheet is planned in mm: 21 x 29.7 becomes 210 x 297.
    const SheetPaper paper{options.sheet->width * 10.0, options.sheet->height * 10.0, false};
    SheetSpacing spacing;
    spacing.gap = options.gapMm.value_or(spacing.gap);
    spacing.margin = options.marginMm.value_or(spacing.margin);
    const PlannedSheets planned = PlanSheets(order, paper, spacing, args.ccdType);
    if (!planned.failure.empty()) {
        complain("", planned.failure, false);
        return kExitCalculationError;
    }
    if (!planned.plan.refusal.empty()) {
        complain("--sheet", planned.plan.refusal, false);
        return kExitCalculationError;
    }
    if (!planned.plan.tooLarge.empty()) {
        // The refusals are reported one by one before the run gives up; no PDF or print job has
        // been started yet.
        for (const std::string& refusal : planned.plan.refusals)
            complain("--sheet", refusal, false);
        return kExitCalculationError;
    }
    std::string failure;
    if (options.pdf) {
        failure = WriteSheetsPdf(*options.pdf, planned, double(options.settings.resolution.value_or(int(kSheetPdfDpi))),
                                 PipeTarget::Stream);
        if (!failure.empty()) {
            complain("--pdf", failure, false);
            return kExitCalculationError;
        }
        return 0;
    }
    const QString queue = QString::fromStdString(*options.printer);
    if (QPrinterInfo::printerInfo(queue).isNull()) {
        complain("--printer", "kein Drucker dieses Namens: " + *options.printer, false);
        return kExitCalculationError;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    if (options.settings.resolution)
        printer.setResolution(*options.settings.resolution);
    printer.setDocName(QStringLiteral("Pixmetra - Druckbogen"));
    // With the full page the origin is the corner of the paper, not of the printable area;
    // otherwise the printer's own margins would shift the prints.
    printer.setFullPage(true);
    failure = PrintSheets(printer, planned);
    if (!failure.empty()) {
        complain("--printer", failure, false);
        return kExitCalculationError;
    }
    return 0;
}

int ToLab(const Arguments& args, const PrintArguments& options, const std::vector<Print>& prints,
          const Complaint& complain)
{
    LabExportRequest request;
    request.folder = *options.exportFolder;
    for (const Print& print : prints)
        request.prints.push_back({print.path, print.paperName, print.widthCm, print.heightCm, print.copies, print.fit});
    // One side is enough: CheckSeveralCombination refuses a --dpi whose two sides differ.
    if (args.dpi)
        request.dpi = ParseIntegerField(args.dpi->h).value;
    request.overwrite = options.overwrite;
    request.ccdType = args.ccdType;
    const LabExportResult result = ExportLabFiles(request);
    if (!result) {
        complain("", result.failure, false);
        return kExitCalculationError;
    }
    // The file names are listed after the whole export succeeded, so a script reading stdout gets
    // no names from a failed one.
    for (const LabOrderRow& row : result.rows) {
        const std::string line = row.file + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return 0;
}

}  // namespace

int RunSeveral(const Arguments& args, const PrintArguments& print, const Complaint& complain)
{
    std::vector<Print> prints;
    if (!OrderPrints(args, print, prints, complain))
        return kExitCalculationError;
    // The combination check leaves exactly one target set, so no sheet means a lab folder.
    return print.sheet ? ToSheets(args, print, prints, complain) : ToLab(args, print, prints, complain);
}

}  // namespace pixmetra::cli
