/*
 * Plans an order of prints onto sheets. PlanSheets opens each picture, reads only its header for
 * the size, lets PlanPrintLayout fit it to its paper, and gives the resulting outer sizes to
 * PackSheets. The first picture that cannot be opened, read or planned ends the work with a
 * failure that names it.
 */
#include "app/printsheet/SheetOrder.h"

#include "calculator/Plan.h"
#include "lab/LabFiles.h"
#include "picture/header/ImageHeader.h"

#include <QFile>
#include <QFileInfo>

namespace pixmetra {
namespace {

std::string FileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
}

}  // namespace

std::optional<SheetLayout> PlanPrintLayout(int pictureWidth, int pictureHeight, double paperWidthCm,
                                           double paperHeightCm, LabFit fit, bool turnToPicture, int ccdType)
{
    // Written as !(x > 0.0) so that NaN is refused along with zero and negative sizes.
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(paperWidthCm > 0.0) || !(paperHeightCm > 0.0))
        return std::nullopt;
    // The form's own calculation, as "Berechnen" makes it for this picture and paper.
    const PlanInputs inputs =
        FitInputs(pictureWidth, pictureHeight, paperWidthCm, paperHeightCm, fit, turnToPicture, ccdType);
    const PlanResult planned = ComputePlan(inputs);
    if (!planned)
        return std::nullopt;
    return LayoutSheet(*planned.plan);
}

std::string PrintName(const SheetOrderItem& item)
{
    return FileName(item.picturePath) + " (" + LabPaperLabel(item.paperName, item.paperWidthCm, item.paperHeightCm) +
           ")";
}

PlannedSheets PlanSheets(const std::vector<SheetOrderItem>& order, const SheetPaper& paper, const SheetSpacing& spacing,
                         int ccdType)
{
    // planned.prints and ordered grow together, one entry per order item, so the print index in a
    // packed sheet finds its job in planned.prints. Copies are only a number given to the packing:
    // an item with 5 copies is still one job.
    PlannedSheets planned;
    std::vector<OrderedPrint> ordered;
    for (const SheetOrderItem& item : order) {
        const std::string name = FileName(item.picturePath);
        LoadResult opened;
        const std::unique_ptr<PictureFile> file =
            PictureFile::Open(QByteArray::fromStdString(item.picturePath), &opened);
        if (!file) {
            planned.failure = name + ": " + opened.reason;
            return planned;
        }
        const PictureFile& picture = *file;
        // The header reader asks for bytes through the callback, so the picture is not decoded for
        // planning.
        const HeaderResult header = ReadImageHeaderFetched(
            std::uint64_t(picture.Size()), [&picture](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
                return picture.ReadAt(pos, out, count);
            });
        if (!header) {
            planned.failure = name + ": " + header.reason;
            return planned;
        }
        // The upright width and height are passed, so a picture stored on its side is planned the
        // way it will be seen.
        const std::optional<SheetLayout> layout =
            PlanPrintLayout(UprightWidth(header.header), UprightHeight(header.header), item.paperWidthCm,
                            item.paperHeightCm, item.fit, item.turnToPicture, ccdType);
        if (!layout) {
            planned.failure = name + ": für dieses Papier lässt sich kein Abzug planen.";
            return planned;
        }
        // The identity of the opened file is kept with the job; decoding later passes it on as the
        // file the layout belongs to.
        planned.prints.push_back(SheetPrintJob{item.picturePath, *layout, picture.Origin().identity});
        ordered.push_back(OrderedPrint{PrintName(item), layout->width, layout->height, item.copies});
    }
    planned.plan = PackSheets(paper, spacing, ordered);
    return planned;
}

}  // namespace pixmetra
