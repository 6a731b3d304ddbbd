/*
 * Turns a list of prints into JPEG files and an order list in one folder. ExportLabFiles first
 * plans every print with PlanLabFile, which reads headers but decodes no pixels, then looks at all
 * target names, and then renders and writes print by print. The plan carries the raster and the
 * identity of the opened picture file from the first pass to RenderLabPixels in the second. The
 * order list is written last, from the rows gathered for files that were written. A failure or a
 * cancel ends the run where it stands, and files written until then stay in the folder.
 */
#include "app/labexport/LabExport.h"

#include "app/labexport/LabJpeg.h"
#include "app/print/OutputFile.h"
#include "picture/decode/PrintDecode.h"
#include "picture/decode/UprightPixels.h"
#include "picture/header/ImageHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra {
namespace {

// Used for messages: the path's bytes go through Qt's file name decoding, and the last part comes
// back as UTF-8.
std::string FileName(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
}

// "/a" and "/a/" both give "/a/b" for the name "b"; an empty folder gives the bare name.
std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The folder's fault in German; empty when files can be made in it.
std::string FolderFailure(const std::string& folder)
{
    const std::string lead = "Im Ordner „" + folder + "“ lassen sich keine Dateien anlegen: ";
    struct stat info {};
    if (folder.empty())
        return "Kein Ordner für die Dateien angegeben.";
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(folder.c_str(), &info) != 0)
        return lead + WriteFailureReason(errno);
    if (!S_ISDIR(info.st_mode))
        return lead + "ist kein Ordner";
    // Making a file in a folder takes write and search permission on it. This is an early look for
    // a clear message; the writes later report their own errors.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return lead + WriteFailureReason(errno);
    return "";
}

// One output file, so a print with three copies has three of these. Copies of a print stand next
// to each other in the list, which the writing loop of ExportLabFiles relies on.
struct PlannedFile {
    std::size_t print = 0;  // index into the request's prints
    std::string name;
    std::string path;
};

// Device and inode together name a file whatever its path, so a hard link under another name
// matches too.
bool SameFile(const struct stat& a, const FileIdentity& b)
{
    return std::uint64_t(a.st_dev) == b.device && std::uint64_t(a.st_ino) == b.inode;
}

}  // namespace

std::optional<PlannedLabFile> PlanLabFile(const LabPrint& print, int dpi, int ccdType, std::string& failure)
{
    const std::string name = FileName(print.picturePath);
    LoadResult opened;
    const std::unique_ptr<PictureFile> file = PictureFile::Open(QByteArray::fromStdString(print.picturePath), &opened);
    if (!file) {
        failure = name + ": " + opened.reason;
        return std::nullopt;
    }
    const PictureFile& picture = *file;
    // The header reader fetches the pieces it wants through the callback, from the file that is
    // already open.
    const HeaderResult header = ReadImageHeaderFetched(
        std::uint64_t(picture.Size()), [&picture](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
            return picture.ReadAt(pos, out, count);
        });
    if (!header) {
        failure = name + ": " + header.reason;
        return std::nullopt;
    }
    // Planned from the upright measures because RenderLabPixels draws the upright image into
    // raster.target.
    const std::optional<LabRaster> raster =
        PlanLabRaster(UprightWidth(header.header), UprightHeight(header.header), print.paperWidthCm,
                      print.paperHeightCm, print.fit, dpi, ccdType);
    if (!raster) {
        failure = name + ": für dieses Papier und diese Auflösung gibt es keine Labordatei.";
        return std::nullopt;
    }
    // The identity comes from the same open file as the header, so the plan and the version it
    // belongs to cannot drift apart.
    return PlannedLabFile{*raster, picture.Origin().identity};
}

LabPixels RenderLabPixels(const std::string& picturePath, const LabRaster& raster, Operation* operation,
                          const FileIdentity* planned)
{
    LabPixels result;
    // The resolution is taken back from the raster so that the decode fits its pixels: 1200 pixels
    // on a sheet 101.6 mm wide are 1200 / 4 inches = 300 dpi. The same value serves both
    // directions.
    const double dpi = double(raster.width) / (raster.sheet.width / kMillimetresPerInch);
    PrintPicture picture = DecodeForPrint(picturePath, raster.sheet, dpi, dpi, operation, planned);
    // Cancelling is looked at before failure, so a stopped decode is not reported as a broken
    // picture.
    if (picture.cancelled || Cancelled(operation)) {
        result.cancelled = true;
        return result;
    }
    if (!picture) {
        result.failure = FileName(picturePath) + ": " + picture.failure;
        return result;
    }
    QImage upright = UprightImage(picture.pixels, picture.orientation);
    // Lets go of the decoded pixels before the page is allocated, which keeps the peak memory
    // lower.
    picture.pixels = QImage();
    QImage page(raster.width, raster.height, QImage::Format_RGB888);
    // QImage reports a failed allocation as a null image, which can be neither filled nor painted
    // on.
    if (upright.isNull() || page.isNull()) {
        result.failure = FileName(picturePath) + ": zu wenig Speicher für die Labordatei.";
        return result;
    }
    page.fill(Qt::white);
    const PixelRect& target = raster.target;
    {
        // The print's raster has the printer's pixels of the part, or all
        // the picture has: drawn onto the file's own pixels of that place,
        // without a second copy of the file's size.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // At equal size the pixels are copied one to one without resampling. Otherwise they are
        // scaled: 600 x 900 pixels for a target of 1200 x 1800 are drawn at twice their size.
        if (upright.width() == target.width && upright.height() == target.height)
            painter.drawImage(target.left, target.top, upright);
        else
            painter.drawImage(QRect(target.left, target.top, target.width, target.height), upright);
    }
    // The painter ended with its block; it must not be active on the page when the image is handed
    // on.
    result.image = std::move(page);
    return result;
}

LabExportResult ExportLabFiles(const LabExportRequest& request, Operation* operation)
{
    LabExportResult result;
    if (std::string failure = FolderFailure(request.folder); !failure.empty()) {
        result.failure = std::move(failure);
        return result;
    }

    // Everything is planned before the first byte is written.
    std::vector<PlannedLabFile> plans;
    std::vector<PlannedFile> files;
    // One name giver serves the whole run, so it sees the names of all prints and copies.
    LabFileNames names;
    for (std::size_t i = 0; i < request.prints.size(); ++i) {
        const LabPrint& print = request.prints[i];
        // The reason goes straight into result.failure, so returning the result is enough.
        std::optional<PlannedLabFile> plan = PlanLabFile(print, request.dpi, request.ccdType, result.failure);
        if (!plan)
            return result;
        // One plan per print in the request's order: plans[i] belongs to request.prints[i].
        plans.push_back(*plan);
        const std::string label = LabPaperLabel(print.paperName, print.paperWidthCm, print.paperHeightCm);
        // Copies of 2 and 1 give files with the print indexes 0, 0, 1. A count of zero or less
        // gives no file, though the picture must still pass planning.
        for (int copy = 0; copy < print.copies; ++copy) {
            PlannedFile file;
            file.print = i;
            file.name = names.Next(PictureStem(print.picturePath), label);
            file.path = InFolder(request.folder, file.name);
            files.push_back(std::move(file));
        }
    }
    const std::string listPath = InFolder(request.folder, kLabOrderListName);
    std::vector<std::string> targets;
    for (const PlannedFile& file : files)
        targets.push_back(file.path);
    // The order list is checked like the pictures' files, so an existing list stops the run too
    // unless overwriting is asked.
    targets.push_back(listPath);
    for (const std::string& target : targets) {
        struct stat there {};
        if (::lstat(target.c_str(), &there) != 0)
            continue;
        for (const PlannedLabFile& plan : plans) {
            if (SameFile(there, plan.identity)) {
                result.failure = "Die Datei „" + target + "“ ist eines der Bilder; es wird nie überschrieben.";
                return result;
            }
        }
        if (!request.overwrite) {
            result.taken = target;
            result.failure = "Die Datei „" + target + "“ gibt es schon. Nichts wurde gespeichert.";
            return result;
        }
    }

    // Without overwrite the new-file writer looks at the name again, so a file that appeared since
    // the check above is reported as a failure. With overwrite a regular file is replaced, while a
    // pipe is refused.
    const auto write = [&request](const std::string& path, const QByteArray& bytes) {
        return request.overwrite
                   ? WriteOutputFile(path, bytes.constData(), std::size_t(bytes.size()), PipeTarget::Refuse)
                   : WriteNewOutputFile(path, bytes.constData(), std::size_t(bytes.size()));
    };
    std::size_t next = 0;
    // Each pass handles one print: it is decoded and encoded once, and the inner loop moves next
    // past its copies. With the indexes 0, 0, 1 the first pass writes two files and the second
    // one.
    while (next < files.size()) {
        const std::size_t printIndex = files[next].print;
        const LabPrint& print = request.prints[printIndex];
        const PlannedLabFile& plan = plans[printIndex];
        LabPixels pixels = RenderLabPixels(print.picturePath, plan.raster, operation, &plan.identity);
        if (pixels.cancelled) {
            result.cancelled = true;
            return result;
        }
        if (!pixels.failure.empty()) {
            result.failure = std::move(pixels.failure);
            return result;
        }
        const QByteArray bytes = EncodeLabJpeg(pixels.image, request.dpi);
        // The page is no longer needed once encoded; it is released before the writing starts.
        pixels.image = QImage();
        // EncodeLabJpeg gives no reason, just empty bytes, for instance when dpi lies outside 1 to
        // 65535.
        if (bytes.isEmpty()) {
            result.failure = FileName(print.picturePath) + ": die Labordatei lässt sich nicht erzeugen.";
            return result;
        }
        // The copies of one print are the same bytes.
        for (; next < files.size() && files[next].print == printIndex; ++next) {
            if (std::string failure = write(files[next].path, bytes); !failure.empty()) {
                result.failure = std::move(failure);
                return result;
            }
            // A row is added after its file was written, so after a later failure or cancel the
            // rows still name what is in the folder.
            LabOrderRow row;
            row.file = files[next].name;
            row.paper = LabPaperLabel(print.paperName, print.paperWidthCm, print.paperHeightCm);
            row.width = plan.raster.width;
            row.height = plan.raster.height;
            row.dpi = request.dpi;
            row.rating = plan.raster.rating;
            result.rows.push_back(std::move(row));
        }
        // Asked after all copies of a print, so a cancel here leaves no print with part of its
        // copies. The order list is then not written.
        if (Cancelled(operation)) {
            result.cancelled = true;
            return result;
        }
    }
    const std::string list = LabOrderList(result.rows);
    // If the list fails, the result counts as failed although the rows and the pictures' files are
    // there.
    if (std::string failure = write(listPath, QByteArray::fromStdString(list)); !failure.empty())
        result.failure = std::move(failure);
    return result;
}

}  // namespace pixmetra
