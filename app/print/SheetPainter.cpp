/*
 * Turns a sheet planned in millimetres into a page layout and paints it in device pixels. Some
 * functions build a layout that stands like the sheet; others weigh the layout a printer holds
 * after its dialog against the one asked for, and set the latter again where the driver swapped
 * it. Painting measures from the paper's corner, so the printer has to be in full page mode by
 * then.
 */
#include "app/print/SheetPainter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <vector>

namespace pixmetra {
namespace {

constexpr double kSamePageMm = 0.1;

}  // namespace

// The picture's transform replaces any the painter had, while the crop marks, drawn after
// restore(), follow the painter's own, so the painter should arrive untransformed. At 600 dpi,
// 23.62 dots per mm, a picture 100 mm wide covers 2362 dots whatever its pixel count.
void PaintSheet(QPainter& painter, const SheetPage& page, const PrintPicture& picture, double dotsPerMmX,
                double dotsPerMmY)
{
    const MmRect r = page.PictureOnPage();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(UprightOnto(TurnOfOrientation(picture.orientation), picture.pixels.width(),
                                     picture.pixels.height(), r.left * dotsPerMmX, r.top * dotsPerMmY,
                                     r.width * dotsPerMmX, r.height * dotsPerMmY));
    painter.drawImage(QPointF(0, 0), picture.pixels);
    painter.restore();
    if (page.placement.cropMarks.empty())
        return;
    painter.save();
    // Flat caps end a mark exactly at its end point; square ones would lengthen it by half the
    // pen's width.
    painter.setPen(QPen(Qt::black, kCropMarkWidthMm * dotsPerMmX, Qt::SolidLine, Qt::FlatCap));
    for (const MmLine& m : page.placement.cropMarks) {
        painter.drawLine(QPointF(m.x1 * dotsPerMmX, m.y1 * dotsPerMmY), QPointF(m.x2 * dotsPerMmX, m.y2 * dotsPerMmY));
    }
    painter.restore();
}

QPageLayout SheetPageLayout(const SheetLayout& sheet)
{
    const bool wide = sheet.width > sheet.height;
    // A page size is given upright and the orientation turns it: a 150 x 100 mm sheet becomes a
    // 100 x 150 size set to Landscape.
    const QSizeF upright = wide ? QSizeF(sheet.height, sheet.width) : QSizeF(sheet.width, sheet.height);
    const QPageSize size(upright, QPageSize::Millimeter, QStringLiteral("Pixmetra"), QPageSize::ExactMatch);
    return QPageLayout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QPageLayout TurnedLikeSheet(const QPageLayout& page, const SheetLayout& sheet)
{
    QPageLayout turned = page;
    const QSizeF size = page.pageSize().size(QPageSize::Millimeter);
    const bool pageWide = size.width() > size.height();
    const bool sheetWide = sheet.width > sheet.height;
    // Landscape swaps the sides of the size as defined: A4 for a 150 x 100 sheet becomes 297 x
    // 210. With a square page or sheet there is nothing to match, so the orientation stays.
    if (sheet.width != sheet.height && size.width() != size.height())
        turned.setOrientation(pageWide == sheetWide ? QPageLayout::Portrait : QPageLayout::Landscape);
    return turned;
}

PrinterPage PrinterPageOf(const QPageLayout& layout)
{
    QPageLayout mm = layout;
    // minimumMargins() answers in the layout's own units, so the copy is switched to millimetres
    // first.
    mm.setUnits(QPageLayout::Millimeter);
    const QRectF full = mm.fullRect(QPageLayout::Millimeter);
    const QMarginsF least = mm.minimumMargins();
    PrinterPage page;
    page.width = full.width();
    page.height = full.height();
    page.printable = MmRect{least.left(), least.top(), full.width() - least.left() - least.right(),
                            full.height() - least.top() - least.bottom()};
    return page;
}

bool SamePage(const QPageLayout& a, const QPageLayout& b)
{
    // fullRect() takes in the orientation but not the margins: 100 x 150 and 150 x 100 differ,
    // other margins do not.
    const QRectF x = a.fullRect(QPageLayout::Millimeter);
    const QRectF y = b.fullRect(QPageLayout::Millimeter);
    return std::abs(x.width() - y.width()) <= kSamePageMm && std::abs(x.height() - y.height()) <= kSamePageMm;
}

QPageLayout PageAfterDialog(const QPageLayout& got, const QPageLayout& wanted,
                            const std::vector<QPageSize>& defaultPapers)
{
    if (SamePage(got, wanted))
        return got;
    // A page the user picked stays; the printer's own default paper in place
    // of the page asked for is the driver's doing.
    for (const QPageSize& paper : defaultPapers) {
        // Equivalence looks at the paper size alone. If A4 was wanted and A4 came back turned, the
        // user's turn is kept.
        if (paper.isValid() && got.pageSize().isEquivalentTo(paper) && !wanted.pageSize().isEquivalentTo(paper))
            return wanted;
    }
    return got;
}

// The papers a printer falls back on: its driver's; for a PDF file the PDF
// writer's own and the two locale defaults, one of which Qt's print dialog
// sets for a page size it does not list (such as the planned paper).
std::vector<QPageSize> DefaultPapers(const QPrinter& printer)
{
    const QPrinterInfo info(printer);
    if (!info.isNull())
        return {info.defaultPageSize()};
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return {};
    QPrinter plain(QPrinter::HighResolution);
    plain.setOutputFormat(QPrinter::PdfFormat);
    return {plain.pageLayout().pageSize(), QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
}

QPageLayout CheckedPrinterPage(QPrinter& printer, const QPageLayout& wanted)
{
    const QPageLayout got = printer.pageLayout();
    const QPageLayout page = PageAfterDialog(got, wanted, DefaultPapers(printer));
    if (!SamePage(page, got)) {
        printer.setPageLayout(page);
        // A layout brings its own full page mode along, so this has to follow setPageLayout().
        printer.setFullPage(true);
    }
    return printer.pageLayout();
}

}  // namespace pixmetra
