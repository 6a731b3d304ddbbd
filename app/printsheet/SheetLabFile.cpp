/*
 * Turns one sheet of a finished plan into a JPEG for a lab. RenderSheetLabPixels checks the plan
 * and the size, decodes the sheet's pictures and paints them on a white image; WriteSheetLabFile
 * encodes that image and writes it. A cancel travels apart from a failure until the writer turns
 * both into text.
 */
#include "app/printsheet/SheetLabFile.h"

#include "app/labexport/LabJpeg.h"
#include "app/print/OutputFile.h"
#include "app/printsheet/SheetsOutput.h"
#include "lab/LabSheet.h"

#include <QPainter>

namespace pixmetra {

SheetLabPixels RenderSheetLabPixels(const PlannedSheets& planned, std::size_t sheet, int dpi, Operation* operation)
{
    SheetLabPixels result;
    if (!planned.Ready() || sheet >= planned.plan.sheets.size()) {
        result.failure = "Der Druckbogen ist nicht fertig geplant.";
        return result;
    }
    const PackedSheet& packed = planned.plan.sheets[sheet];
    const LabSheetRaster raster = PlanLabSheet(packed, dpi);
    // The product is taken in 64 bits, since 50000 x 50000 would overflow an int. 10000 x 12000 is
    // exactly the limit and still passes. Testing before the decode spares reading pictures for a
    // sheet that is refused.
    if (raster.width <= 0 || raster.height <= 0 ||
        static_cast<long long>(raster.width) * raster.height > kMostSheetLabPixels) {
        result.failure = "Der Druckbogen ist für eine Labordatei bei dieser Auflösung zu gross.";
        return result;
    }
    SheetPictures pictures = DecodeSheetPictures(planned, sheet, dpi, operation);
    if (pictures.cancelled) {
        result.cancelled = true;
        return result;
    }
    if (!pictures.failure.empty()) {
        result.failure = std::move(pictures.failure);
        return result;
    }
    QImage image(raster.width, raster.height, QImage::Format_RGB888);
    if (image.isNull()) {
        result.failure = "Zu wenig Speicher für die Labordatei des Druckbogens.";
        return result;
    }
    // A new QImage holds undefined pixels, so the bare paper must be filled.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is moved out. Each axis has its own
        // scale, so the sheet fills the raster in both directions.
        QPainter painter(&image);
        PaintPackedSheet(painter, packed, planned, pictures, raster.width / packed.width,
                         raster.height / packed.height);
    }
    result.image = std::move(image);
    return result;
}

std::string WriteSheetLabFile(const std::string& path, const PlannedSheets& planned, std::size_t sheet, int dpi,
                              bool overwrite, Operation* operation)
{
    SheetLabPixels pixels = RenderSheetLabPixels(planned, sheet, dpi, operation);
    if (pixels.cancelled)
        return "Abgebrochen.";
    if (!pixels.failure.empty())
        return pixels.failure;
    const QByteArray bytes = EncodeLabJpeg(pixels.image, dpi);
    // The raw pixels are no longer needed and are released before the write.
    pixels.image = QImage();
    if (bytes.isEmpty())
        return "Die Labordatei des Druckbogens lässt sich nicht erzeugen.";
    return overwrite ? WriteOutputFile(path, bytes.constData(), std::size_t(bytes.size()), PipeTarget::Refuse)
                     : WriteNewOutputFile(path, bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace pixmetra
