// Files for a photo lab: one JPEG per print at exactly the lab's pixels,
// decoded through the print's own path (same part of the picture, same
// colours), and auftrag.csv beside them. Nothing is written until every
// file is planned and none of their names is taken (unless overwriting is
// asked); each file appears whole or not at all; a source picture is never
// written.
#pragma once

#include "lab/LabFiles.h"
#include "lab/LabRaster.h"
#include "picture/decode/Operation.h"
#include "picture/decode/PictureFile.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

struct LabPrint {
    std::string picturePath;
    std::string paperName;  // the preset's name; empty for a typed size
    double paperWidthCm = 0.0;
    double paperHeightCm = 0.0;
    int copies = 1;  // one file each
    LabFit fit = LabFit::Borders;
};

struct LabExportRequest {
    std::string folder;
    std::vector<LabPrint> prints;
    int dpi = kLabDefaultDpi;
    bool overwrite = false;
    int ccdType = 0;  // the calculator's sensor choice, for the rating
};

struct LabExportResult {
    std::string failure;  // German, naming the file or picture; empty on success
    std::string taken;    // the first file that is there already, when that stopped the run
    bool cancelled = false;
    std::vector<LabOrderRow> rows;  // the files written, as auftrag.csv lists them

    explicit operator bool() const { return failure.empty() && !cancelled; }
};

// A print's lab file planned from its picture's header, and the version of
// the file the plan was made from.
struct PlannedLabFile {
    LabRaster raster;
    FileIdentity identity;
};

// Nothing, with the reason naming the picture in failure, when the picture
// cannot be read or its paper gives no file.
std::optional<PlannedLabFile> PlanLabFile(const LabPrint& print, int dpi, int ccdType, std::string& failure);

struct LabPixels {
    QImage image;  // RGB888, sRGB, upright, raster.width x raster.height
    bool cancelled = false;
    std::string failure;  // German
};

// The lab file's pixels: white paper with the print's raster at its place.
// planned, when given, refuses a file changed since the plan.
LabPixels RenderLabPixels(const std::string& picturePath, const LabRaster& raster, Operation* operation = nullptr,
                          const FileIdentity* planned = nullptr);

// Plans, checks and writes the whole export; the operation is told each
// picture's progress and may stop it between rows.
LabExportResult ExportLabFiles(const LabExportRequest& request, Operation* operation = nullptr);

}  // namespace pixmetra
