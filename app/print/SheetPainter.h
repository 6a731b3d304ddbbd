// Paints a sheet on a printer (or its preview) through QPainter, in the
// printer's device pixels with the origin at the paper's corner.
#pragma once

#include "app/print/SheetOutput.h"

#include <QPageLayout>

#include <vector>

class QPainter;
class QPrinter;

namespace pixmetra {

void PaintSheet(QPainter& painter, const SheetPage& page, const PrintPicture& picture, double dotsPerMmX,
                double dotsPerMmY);

// A page of exactly the sheet's size, upright as the sheet stands, without margins.
QPageLayout SheetPageLayout(const SheetLayout& sheet);
// A named or measured page turned to stand as the sheet does.
QPageLayout TurnedLikeSheet(const QPageLayout& page, const SheetLayout& sheet);
// The page and its printable area (inside the printer's least margins) in mm.
PrinterPage PrinterPageOf(const QPageLayout& layout);
// Two layouts with the same page size and orientation, within a tenth of a millimetre.
bool SamePage(const QPageLayout& a, const QPageLayout& b);

// The page to print on after the print dialog, from the page the printer
// handed back, the page asked for and the papers the printer falls back on
// (its driver's default; for a PDF file A4 and Letter): the page handed
// back, unless it is one of those in place of a different page asked for.
QPageLayout PageAfterDialog(const QPageLayout& got, const QPageLayout& wanted,
                            const std::vector<QPageSize>& defaultPapers);

// The printer's page after its dialog: when the driver handed back its own
// default paper instead of the page that was asked for, asks for that page
// again. Returns the page the printer will use.
QPageLayout CheckedPrinterPage(QPrinter& printer, const QPageLayout& wanted);

}  // namespace pixmetra
