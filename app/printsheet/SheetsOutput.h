// Planned sheets on their way out, through the single print's path: each
// print's picture decoded as "Drucken" decodes it (same part, same pixels,
// same colours) and placed at its rectangle, turned where the layout turned
// it, with the crop marks; painted on a printer or written as a PDF of one
// page per sheet. One sheet's pictures are held at a time.
#pragma once

#include "app/print/OutputFile.h"
#include "app/printsheet/SheetOrder.h"
#include "picture/decode/PrintDecode.h"

#include <QPageLayout>
#include <QTransform>

#include <functional>
#include <map>
#include <string>

class QPainter;
class QPrinter;

namespace pixmetra {

inline constexpr double kSheetPdfDpi = 300.0;

// The pictures of one sheet, by their index in the order.
struct SheetPictures {
    std::map<std::size_t, PrintPicture> pictures;
    bool cancelled = false;
    std::string failure;  // German, naming the picture
};

SheetPictures DecodeSheetPictures(const PlannedSheets& planned, std::size_t sheet, double dpi,
                                  Operation* operation = nullptr);

// The stored pixels (0..width, 0..height) of a decoded print onto the sheet, in mm.
QTransform PrintOnSheet(const PlacedPrint& placed, const SheetLayout& layout, const PrintPicture& picture);

// One sheet in the painter's device pixels, with the origin at the sheet's corner
// (after whatever transform the painter already has).
void PaintPackedSheet(QPainter& painter, const PackedSheet& sheet, const PlannedSheets& planned,
                      const SheetPictures& pictures, double dotsPerMmX, double dotsPerMmY);

// The failure in German; empty on success. dpi: the most pixels per inch a
// picture gets in the PDF.
std::string WriteSheetsPdf(const std::string& path, const PlannedSheets& planned, double dpi, PipeTarget pipes,
                           Operation* operation = nullptr);

// Decodes one sheet's pictures for a printer of that dpi; a window runs it
// off its own thread.
using SheetDecoder = std::function<SheetPictures(std::size_t sheet, double dpi)>;

// Every sheet on the printer, each page of its sheet's size; a printer that
// prints to a PDF file gets the PDF written directly. Without a decoder the
// pictures are decoded here.
std::string PrintSheets(QPrinter& printer, const PlannedSheets& planned, const SheetDecoder& decode = {});

// A page of exactly the sheet's size, without margins.
QPageLayout PackedSheetPage(const PackedSheet& sheet);

}  // namespace pixmetra
