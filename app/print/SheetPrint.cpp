/*
 * Fits a sheet onto a printer page and then outputs it, either as a directly written PDF or
 * through QPainter. PreparePage comes first, and its page is for PrintPage only when the refusal
 * is empty. PrintDpi gives the resolution for decoding the picture in between.
 */
#include "app/print/SheetPrint.h"

#include "app/print/SheetPainter.h"
#include "app/print/SheetPdf.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace pixmetra {

PreparedPage PreparePage(const SheetJob& job, const QPageLayout& layout)
{
    PreparedPage prepared;
    prepared.page.sheet = job.sheet;
    prepared.page.page = PrinterPageOf(layout);
    const PageFit fit = PlaceSheetOnPage(job.sheet, prepared.page.page, job.settings.cropMarks);
    if (!fit.placement) {
        // The placement stays unset here, so callers must check refusal before using the page.
        prepared.refusal = fit.refusal;
        return prepared;
    }
    prepared.page.placement = *fit.placement;
    return prepared;
}

double PrintDpi(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return kPdfDpi;
    return printer.resolution();
}

std::string PrintPage(QPrinter& printer, const SheetPage& page, const PrintPicture& picture)
{
    // A print preview paints through its own engine, whatever the format.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && printer.paintEngine() != nullptr &&
                        printer.paintEngine()->type() == QPaintEngine::Pdf && !printer.outputFileName().isEmpty();
    // The printer is never begun on this path, so Qt does not write the file itself.
    if (toFile)
        return WriteSheetPdf(printer.outputFileName().toStdString(), page, picture, PipeTarget::Refuse);
    QPainter painter;
    if (!painter.begin(&printer))
        return "Der Drucker lässt sich nicht ansprechen.";
    // At 600 dpi this is about 23.62 dots per millimetre.
    const double dotsPerMm = printer.resolution() / kMillimetresPerInch;
    PaintSheet(painter, page, picture, dotsPerMm, dotsPerMm);
    // Ended explicitly because the destructor would drop the result.
    if (!painter.end())
        return "Der Druckauftrag liess sich nicht abschliessen.";
    return "";
}

}  // namespace pixmetra
