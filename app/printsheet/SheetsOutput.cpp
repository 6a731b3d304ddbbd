/*
 * Brings packed sheets to a printer or into a PDF. Both ways decode one sheet's pictures with
 * DecodeSheetPictures, place them with PrintOnSheet and add the crop marks, sheet after sheet.
 * Sheet measures are millimetres from the top left corner; PaintPackedSheet scales them to device
 * pixels, while WriteSheetsPdf turns them into points counted from the bottom. PrintSheets picks
 * between the two ways.
 */
#include "app/printsheet/SheetsOutput.h"

#include "app/print/PdfParts.h"
#include "app/print/SheetOutput.h"
#include "app/print/SheetPainter.h"
#include "app/print/SheetPdf.h"
#include "app/print/SheetPrint.h"
#include "print/PagePlacement.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace pixmetra {
namespace {

std::string FileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
}

// The six numbers stand in the order the PDF operator cm takes them; QTransform and PDF both
// multiply row vectors, so nothing has to be transposed.
std::string PdfMatrix(const QTransform& m)
{
    return PdfNumber(m.m11()) + " " + PdfNumber(m.m12()) + " " + PdfNumber(m.m21()) + " " + PdfNumber(m.m22()) + " " +
           PdfNumber(m.dx()) + " " + PdfNumber(m.dy()) + " cm\n";
}

}  // namespace

// The sheet index is not checked here, so the caller must pass one below plan.sheets.size(). On a
// cancel or a failure the set returned may hold only some of the pictures, so both fields must be
// looked at before the set is used.
SheetPictures DecodeSheetPictures(const PlannedSheets& planned, std::size_t sheet, double dpi, Operation* operation)
{
    SheetPictures result;
    for (const PlacedPrint& placed : planned.plan.sheets[sheet].prints) {
        // Copies of one print share its index, so a picture lying eight times on the sheet is
        // decoded once.
        if (result.pictures.count(placed.print) != 0)
            continue;
        const SheetPrintJob& job = planned.prints[placed.print];
        PrintPicture picture = DecodeForPrint(job.picturePath, job.layout, dpi, dpi, operation, &job.planned);
        // The operation is asked as well, so a cancel that comes just as a decode succeeds still
        // counts.
        if (picture.cancelled || Cancelled(operation)) {
            result.cancelled = true;
            return result;
        }
        if (!picture) {
            result.failure = FileName(job.picturePath) + ": " + picture.failure;
            return result;
        }
        result.pictures.emplace(placed.print, std::move(picture));
    }
    return result;
}

// Chains two steps: stored pixels onto the print's own paper, upright, then that paper onto the
// sheet. In Qt the left factor of a product is applied first. A turned 100 x 150 print in a
// rectangle at left 10, top 20, 150 wide and 100 high has Right() 160: its corner (0, 0) lands at
// (160, 20), (100, 0) at (160, 120) and (0, 150) at (10, 20).
QTransform PrintOnSheet(const PlacedPrint& placed, const SheetLayout& layout, const PrintPicture& picture)
{
    const MmRect& printed = layout.printed;
    const QTransform onPrint =
        UprightOnto(TurnOfOrientation(picture.orientation), picture.pixels.width(), picture.pixels.height(),
                    printed.left, printed.top, printed.width, printed.height);
    // A turned print stands a quarter turn clockwise: its top edge along the
    // rectangle's right side.
    const QTransform onSheet = placed.turned ? QTransform(0, 1, -1, 0, placed.rect.Right(), placed.rect.top)
                                             : QTransform::fromTranslate(placed.rect.left, placed.rect.top);
    return onPrint * onSheet;
}

void PaintPackedSheet(QPainter& painter, const PackedSheet& sheet, const PlannedSheets& planned,
                      const SheetPictures& pictures, double dotsPerMmX, double dotsPerMmY)
{
    const QTransform toDevice = QTransform::fromScale(dotsPerMmX, dotsPerMmY);
    for (const PlacedPrint& placed : sheet.prints) {
        const auto found = pictures.pictures.find(placed.print);
        // A print without a picture is skipped, not an error; SheetView relies on this while some
        // of its small pictures are missing.
        if (found == pictures.pictures.end())
            continue;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The true adds this transform to the one the painter has, so a caller may first translate
        // to the sheet's corner. Save and restore keep one print's transform from reaching the
        // next.
        painter.setTransform(PrintOnSheet(placed, planned.prints[placed.print].layout, found->second) * toDevice, true);
        painter.drawImage(QPointF(0, 0), found->second.pixels);
        painter.restore();
    }
    painter.save();
    // The marks are drawn after the pictures and so lie on top. Their points are scaled by hand,
    // leaving the pen width in device pixels, and flat caps keep each line from running past its
    // ends.
    painter.setPen(QPen(Qt::black, kCropMarkWidthMm * dotsPerMmX, Qt::SolidLine, Qt::FlatCap));
    for (const MmLine& m : sheet.cropMarks)
        painter.drawLine(QPointF(m.x1 * dotsPerMmX, m.y1 * dotsPerMmY), QPointF(m.x2 * dotsPerMmX, m.y2 * dotsPerMmY));
    painter.restore();
}

QPageLayout PackedSheetPage(const PackedSheet& sheet)
{
    SheetLayout size;
    size.width = sheet.width;
    size.height = sheet.height;
    return SheetPageLayout(size);
}

// The whole document is built in memory and written at the end, so a cancel or a failed picture
// leaves the target untouched. Objects 1 to 4 are the catalog, page tree, document information and
// colour profile; numbers from 5 on are handed out per sheet. A first sheet with two different
// pictures takes 5 for its page, 6 for its content, 7 and 8 for the images, and the next page is
// 9.
std::string WriteSheetsPdf(const std::string& path, const PlannedSheets& planned, double dpi, PipeTarget pipes,
                           Operation* operation)
{
    if (!planned.Ready())
        return "Die Druckbogen sind nicht fertig geplant.";
    PdfFile pdf;
    pdf.Add(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    pdf.BeginObject(1);
    pdf.Add(std::string("<</Type /Catalog /Pages 2 0 R>>\n"));
    pdf.EndObject();
    pdf.BeginObject(3);
    pdf.Add(std::string("<</Producer (Pixmetra) /Title (Pixmetra)>>\n"));
    pdf.EndObject();
    pdf.Stream(4, "/N 3 /Alternate /DeviceRGB", QColorSpace(QColorSpace::SRgb).iccProfile());
    int next = 5;
    std::string kids;
    for (std::size_t s = 0; s < planned.plan.sheets.size(); ++s) {
        const PackedSheet& sheet = planned.plan.sheets[s];
        SheetPictures pictures = DecodeSheetPictures(planned, s, dpi, operation);
        if (pictures.cancelled)
            return "Abgebrochen.";
        if (!pictures.failure.empty())
            return pictures.failure;
        const int pageObject = next++;
        const int contentObject = next++;
        std::string resources;
        std::map<std::size_t, int> images;
        // The resource name carries the print's index, so the copies on a sheet all draw the same
        // embedded image. A print that also lies on another sheet is embedded again there.
        for (auto& [print, picture] : pictures.pictures) {
            const QByteArray jpeg = PdfJpeg(picture.pixels, kPdfJpegQuality);
            if (jpeg.isEmpty())
                return "Das Bild lässt sich nicht für das PDF verpacken.";
            const int image = next++;
            images[print] = image;
            resources += "/Im" + std::to_string(print) + " " + std::to_string(image) + " 0 R ";
            pdf.Stream(image,
                       "/Type /XObject /Subtype /Image /Width " + std::to_string(picture.pixels.width()) + " /Height " +
                           std::to_string(picture.pixels.height()) +
                           " /ColorSpace [/ICCBased 4 0 R] /BitsPerComponent 8 /Filter /DCTDecode",
                       jpeg);
        }
        const double pageHeight = sheet.height * kPointsPerMm;
        // PDF counts y upwards from the bottom of the page, the sheet downwards from its top. On a
        // 297 mm sheet y = 0 becomes about 842 points and y = 297 becomes 0.
        const QTransform toPoints(kPointsPerMm, 0, 0, -kPointsPerMm, 0, pageHeight);
        std::string content;
        for (const PlacedPrint& placed : sheet.prints) {
            const PrintPicture& picture = pictures.pictures.at(placed.print);
            const int w = picture.pixels.width();
            const int h = picture.pixels.height();
            // The image's unit square, row 0 at its top, as stored pixels.
            const QTransform unit(w, 0, 0, -h, 0, h);
            content += "q\n" +
                       PdfMatrix(unit * PrintOnSheet(placed, planned.prints[placed.print].layout, picture) * toPoints) +
                       "/Im" + std::to_string(placed.print) + " Do\nQ\n";
        }
        if (!sheet.cropMarks.empty()) {
            // Black stroke, the same width as on the printer, and butt caps to match the painter's
            // flat ones.
            content += "0 G " + PdfNumber(kCropMarkWidthMm * kPointsPerMm) + " w 0 J\n";
            for (const MmLine& m : sheet.cropMarks) {
                content += PdfNumber(m.x1 * kPointsPerMm) + " " + PdfNumber(pageHeight - m.y1 * kPointsPerMm) + " m " +
                           PdfNumber(m.x2 * kPointsPerMm) + " " + PdfNumber(pageHeight - m.y2 * kPointsPerMm) +
                           " l S\n";
            }
        }
        pdf.Stream(contentObject, "", QByteArray::fromStdString(content));
        pdf.BeginObject(pageObject);
        pdf.Add("<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + PdfNumber(sheet.width * kPointsPerMm) + " " +
                PdfNumber(pageHeight) + "] /Resources <</XObject <<" + resources + ">>>> /Contents " +
                std::to_string(contentObject) + " 0 R>>\n");
        pdf.EndObject();
        kids += std::to_string(pageObject) + " 0 R ";
    }
    // The page tree comes last because its list of pages is known only now; PDF allows objects in
    // any order.
    pdf.BeginObject(2);
    pdf.Add("<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(planned.plan.sheets.size()) + ">>\n");
    pdf.EndObject();
    const QByteArray bytes = pdf.Finish(1, 3);
    return WriteOutputFile(path, bytes.constData(), std::size_t(bytes.size()), pipes);
}

std::string PrintSheets(QPrinter& printer, const PlannedSheets& planned, const SheetDecoder& decode)
{
    if (!planned.Ready() || planned.plan.sheets.empty())
        return "Die Druckbogen sind nicht fertig geplant.";
    // The engine's type is tested besides the output format, because a print preview puts an
    // engine of another type into the printer and must be painted.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && printer.paintEngine() != nullptr &&
                        printer.paintEngine()->type() == QPaintEngine::Pdf && !printer.outputFileName().isEmpty();
    if (toFile)
        return WriteSheetsPdf(printer.outputFileName().toStdString(), planned, kPdfDpi, PipeTarget::Refuse);
    printer.setFullPage(true);
    // The first page's size has to be set before the painter begins, since begin opens that page.
    printer.setPageLayout(PackedSheetPage(planned.plan.sheets.front()));
    const double dpi = PrintDpi(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return "Der Drucker lässt sich nicht ansprechen.";
    // Placing uses the printer's real resolution; dpi only decides how finely the pictures are
    // decoded. At 600 dots per inch this is about 23.6 dots per mm.
    const double dotsPerMm = printer.resolution() / kMillimetresPerInch;
    for (std::size_t s = 0; s < planned.plan.sheets.size(); ++s) {
        const SheetPictures pictures = decode ? decode(s, dpi) : DecodeSheetPictures(planned, s, dpi);
        if (pictures.cancelled || !pictures.failure.empty()) {
            // The job is aborted, so a picture failing on a later sheet does not leave it to
            // finish as if complete.
            printer.abort();
            return pictures.cancelled ? "Abgebrochen." : pictures.failure;
        }
        if (s > 0) {
            // The new layout must be set before newPage, as it takes effect with the page that
            // follows.
            printer.setPageLayout(PackedSheetPage(planned.plan.sheets[s]));
            printer.newPage();
        }
        PaintPackedSheet(painter, planned.plan.sheets[s], planned, pictures, dotsPerMm, dotsPerMm);
    }
    if (!painter.end())
        return "Der Druckauftrag liess sich nicht abschliessen.";
    return "";
}

}  // namespace pixmetra
