#include "picture/decode/PrintDecode.h"

#include "picture/decode/JpegSource.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/PixelSource.h"
#include "picture/decode/PrintRaster.h"
#include "picture/decode/PrintRows.h"
#include "picture/decode/RowDecoders.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/RegularFile.h"
#include "print/PictureTurn.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace {

// Which output rows a stored row lands in depends on libjpeg's rounding;
// the print's raster may also widen the crop to its pixels. Two rows of
// blocks more than the crop are always enough.
constexpr int kJpegRowsBeyondTheCrop = 2 * 8;

// Every scan of the JPEG at the smallest DCT scale that still gives the
// print its pixels, the rows after the crop left undecoded, through the
// colour step (the file's profile, CMYK too) into the print's area average.
PrintPicture DecodeJpeg(std::shared_ptr<const PictureFile> file, const DecodeTarget& target, PrintProgress* progress)
{
    PrintPicture result;
    LoadResult why;
    const std::unique_ptr<JpegSource> source = JpegSource::Open(std::move(file), why);
    if (!source) {
        result.failure = kCannotDecode;
        return result;
    }
    source->LimitMemory(kJpegWorkingMemory);
    const QSize stored = source->Facts().stored;
    const int eighths = std::max(SmallestDctScale(target.crop.width, target.width),
                                 SmallestDctScale(target.crop.height, target.height));
    const auto scaled = [eighths](int length) {
        return int((std::int64_t{length} * eighths + kDctScaleDenominator - 1) / kDctScaleDenominator);
    };
    RowRequest request;
    request.cover = QSize(scaled(stored.width()), scaled(stored.height()));
    request.exact = true;
    request.firstRow = target.crop.top;
    request.lastRow = target.crop.top + target.crop.height - 1 + kJpegRowsBeyondTheCrop;
    PrintRaster raster(target.crop, target.width, target.height);
    const LoadResult read = ReadPixels(*source, request, raster, progress);
    if (read.failure == LoadFailure::Cancelled) {
        result.cancelled = true;
        return result;
    }
    if (!read) {
        // A JPEG of a kind this build cannot decode says so; the rest are
        // refused as every unreadable picture is.
        result.failure = !source->DecodesPixels()                  ? read.reason
                         : read.failure == LoadFailure::OverLimits ? kTooLarge
                                                                   : kCannotDecode;
        return result;
    }
    result.pixels = raster.Take();
    if (result.pixels.isNull()) {
        result.failure = kTooLarge;
    }
    return result;
}

// A format read through its pixel source: the crop's rows at the fewest
// pixels the print needs, into the print's area average.
PrintPicture DecodeBySource(std::shared_ptr<const PictureFile> file, const DecodeTarget& target,
                            PrintProgress* progress)
{
    PrintPicture result;
    LoadResult why;
    const std::unique_ptr<PixelSource> source = OpenPixelSource(std::move(file), why);
    if (!source) {
        result.failure = kCannotDecode;
        return result;
    }
    const QSize stored = source->Facts().stored;
    const PixelRect& crop = target.crop;
    const auto need = [](int whole, int part, int print) {
        return int(std::min<std::int64_t>(whole, (std::int64_t{whole} * print + part - 1) / std::max(1, part)));
    };
    RowRequest request;
    request.cover =
        QSize(need(stored.width(), crop.width, target.width), need(stored.height(), crop.height, target.height));
    request.firstRow = crop.top;
    request.lastRow = crop.top + crop.height - 1;
    request.exact = true;
    PrintRaster raster(crop, target.width, target.height);
    const LoadResult read = ReadPixels(*source, request, raster, progress);
    if (read.failure == LoadFailure::Cancelled || Cancelled(progress)) {
        result.cancelled = true;
        return result;
    }
    if (!read) {
        // Pixels of a kind this build cannot decode say which kind.
        result.failure = read.failure == LoadFailure::OverLimits    ? kTooLarge
                         : read.failure == LoadFailure::Unsupported ? read.reason
                                                                    : kCannotDecode;
        return result;
    }
    result.pixels = raster.Take();
    if (result.pixels.isNull()) {
        result.failure = kCannotDecode;
    }
    return result;
}

}  // namespace

PrintPicture DecodeForPrint(const std::string& path, const SheetLayout& sheet, double dpiX, double dpiY,
                            PrintProgress* progress, const FileIdentity* planned)
{
    PrintPicture result;
    // One open for everything: the header, the check that it is the planned
    // file, and the pixels all come from the same file.
    LoadResult opened;
    const std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &opened);
    if (!file) {
        result.failure = opened.reason;
        return result;
    }
    if (planned != nullptr && file->Origin().identity != *planned) {
        result.failure = ChangedSincePlan(path);
        return result;
    }
    const HeaderResult header = ReadImageHeaderFetched(
        std::uint64_t(file->Size()),
        [&file](std::uint64_t pos, std::uint8_t* out, std::size_t count) { return file->ReadAt(pos, out, count); });
    if (!header) {
        result.failure = header.reason;
        return result;
    }
    const ImageHeader& h = header.header;
    if (!FitsRowDecodeLimit(h.width, h.height)) {
        result.failure = "Das Bild hat mehr als " + std::to_string(kMaxRowDecodedMegapixels) +
                         " Millionen Pixel, mehr als Pixmetra druckt.";
        return result;
    }
    const RasterPlan plan = PlanRaster(sheet, UprightWidth(h), UprightHeight(h), dpiX, dpiY);
    if (std::int64_t(plan.width) * plan.height > kMaxPrintedPixels) {
        result.failure = kTooLarge;
        return result;
    }
    const PictureTurn turn = TurnOfOrientation(h.orientation);
    DecodeTarget target;
    target.crop = StoredRect(turn, plan.source, h.width, h.height);
    const bool sides = TurnsSides(h.orientation);
    target.width = sides ? plan.height : plan.width;
    target.height = sides ? plan.width : plan.height;

    switch (h.format) {
    case ImageFormat::Jpeg: result = DecodeJpeg(file, target, progress); break;
    case ImageFormat::Heif:
    case ImageFormat::Avif: result = DecodeHeifForPrint(file->Descriptor(), target, h.orientation, progress); break;
    case ImageFormat::Raw: result = DecodeRawForPrint(file->Descriptor(), h.width, h.height, target, progress); break;
    case ImageFormat::Png:
    case ImageFormat::Gif:
    case ImageFormat::Bmp:
    case ImageFormat::Tiff:
    case ImageFormat::WebP: result = DecodeBySource(file, target, progress); break;
    }
    result.orientation = h.orientation;
    return result;
}

std::string ChangedSincePlan(const std::string& path)
{
    const std::string name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
    return "Das Bild „" + name + "“ hat sich seit dem Berechnen geändert. Bitte neu berechnen.";
}

}  // namespace pixmetra
