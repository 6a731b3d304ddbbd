#include "picture/decode/PrintDecode.h"

#include "picture/decode/JpegSource.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PrintRaster.h"
#include "picture/decode/PrintRows.h"
#include "picture/decode/RowDecoders.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/RegularFile.h"
#include "print/PictureTurn.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <memory>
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
PrintPicture DecodeJpeg(const std::string& path, const DecodeTarget& target, PrintProgress* progress)
{
    PrintPicture result;
    LoadResult why;
    std::shared_ptr<const PictureFile> file = PictureFile::Open(QByteArray::fromStdString(path), &why);
    const std::unique_ptr<JpegSource> source = file ? JpegSource::Open(std::move(file), why) : nullptr;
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

// The crop's rows of a decoded picture into the sink, converted to RGB one
// at a time, so the picture is never held twice; the result gets the
// pixels, or why there are none.
void FeedRows(const QImage& image, const PixelRect& crop, RowSink& sink, PrintProgress* progress, PrintPicture& result)
{
    const bool asRgb = image.format() == QImage::Format_RGB888;
    for (int y = crop.top; y < crop.top + crop.height; ++y) {
        if (progress != nullptr && progress->cancel) {
            result.cancelled = true;
            return;
        }
        if (asRgb) {
            sink.Add(y, image.constScanLine(y));
        } else {
            const QImage row = image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_RGB888);
            if (row.isNull()) {
                result.failure = kTooLarge;
                return;
            }
            sink.Add(y, row.constScanLine(0));
        }
        if (progress != nullptr)
            progress->done = y + 1;
    }
    result.pixels = sink.Take();
}

// A picture Qt's readers cannot hold whole is read a row at a
// time and shrunk by a whole factor on the way, to no fewer pixels than the
// print needs; the print's own shrink then starts from those.
PrintPicture DecodeByRows(const std::string& path, ImageFormat format, const DecodeTarget& target,
                          PrintProgress* progress)
{
    PrintPicture result;
    result.failure = kCannotDecode;
    const ScaledStillDecoder decoder = RowDecoderFor(format);
    LoadResult why;
    const std::unique_ptr<PictureFile> file =
        decoder ? PictureFile::Open(QByteArray::fromStdString(path), &why) : nullptr;
    if (!file) {
        return result;
    }
    const PixelRect& crop = target.crop;
    const auto coverFor = [&crop, &target](QSize stored) {
        const auto need = [](int whole, int part, int print) {
            return int(std::min<std::int64_t>(whole, (std::int64_t{whole} * print + part - 1) / part));
        };
        return QSize(need(stored.width(), crop.width, target.width), need(stored.height(), crop.height, target.height));
    };
    const std::optional<ScaledStill> still = decoder(*file, coverFor, why, progress);
    if (!still || still->image.isNull() || still->stored.isEmpty()) {
        return result;
    }
    // The crop in the shrunk picture's pixels, widened to whole pixels.
    const QImage& image = still->image;
    const auto scaled = [](int at, int from, int to, bool up) {
        const std::int64_t product = std::int64_t{at} * to;
        return int(up ? (product + from - 1) / from : product / from);
    };
    PixelRect shrunk;
    shrunk.left = scaled(crop.left, still->stored.width(), image.width(), false);
    shrunk.top = scaled(crop.top, still->stored.height(), image.height(), false);
    shrunk.width = std::min(image.width(), scaled(crop.left + crop.width, still->stored.width(), image.width(), true)) -
                   shrunk.left;
    shrunk.height =
        std::min(image.height(), scaled(crop.top + crop.height, still->stored.height(), image.height(), true)) -
        shrunk.top;
    if (shrunk.width < target.width || shrunk.height < target.height) {
        return result;
    }
    RowSink sink(shrunk, target.width, target.height, still->icc);
    if (!sink.Ready()) {
        result.failure = kTooLarge;
        return result;
    }
    if (progress != nullptr) {
        progress->total = shrunk.top + shrunk.height;
    }
    result.failure.clear();
    FeedRows(image, shrunk, sink, progress, result);
    return result;
}

PrintPicture DecodeOther(int descriptor, const DecodeTarget& target, PrintProgress* progress)
{
    PrintPicture result;
    QFile file;
    if (lseek(descriptor, 0, SEEK_SET) != 0 ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        result.failure = kCannotDecode;
        return result;
    }
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull() || image.width() < target.crop.left + target.crop.width ||
        image.height() < target.crop.top + target.crop.height) {
        result.failure = kCannotDecode;
        return result;
    }
    const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    RowSink sink(target.crop, target.width, target.height, icc);
    if (!sink.Ready()) {
        result.failure = kTooLarge;
        return result;
    }
    if (progress != nullptr) {
        progress->total = target.crop.top + target.crop.height;
        progress->done = 0;
    }
    FeedRows(image, target.crop, sink, progress, result);
    return result;
}

}  // namespace

PrintPicture DecodeForPrint(const std::string& path, const SheetLayout& sheet, double dpiX, double dpiY,
                            PrintProgress* progress)
{
    PrintPicture result;
    const HeaderResult header = ReadImageHeaderFile(path);
    if (!header) {
        result.failure = header.reason;
        return result;
    }
    const ImageHeader& h = header.header;
    if (std::int64_t(h.width) * h.height > kMaxPrintPicturePixels) {
        result.failure = kTooLarge;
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

    // The same checks as for the header: a regular file, opened without blocking.
    const RegularFile file(path.c_str());
    if (!file.IsOpen()) {
        result.failure = kCannotDecode;
        return result;
    }
    switch (h.format) {
    case ImageFormat::Jpeg: result = DecodeJpeg(path, target, progress); break;
    case ImageFormat::Heif:
    case ImageFormat::Avif: result = DecodeHeifForPrint(file.Descriptor(), target, progress); break;
    case ImageFormat::Raw: result = DecodeRawForPrint(file.Descriptor(), h.width, h.height, target, progress); break;
    default:
        // Qt's readers refuse a picture whose 32-bit pixels pass their
        // allocation limit; those are read a row at a time.
        if (RowDecoderFor(h.format) != nullptr &&
            std::int64_t{h.width} * h.height * 4 > std::int64_t{QImageReader::allocationLimit()} * 1024 * 1024) {
            result = DecodeByRows(path, h.format, target, progress);
        } else {
            result = DecodeOther(file.Descriptor(), target, progress);
        }
        break;
    }
    result.orientation = h.orientation;
    return result;
}

}  // namespace pixmetra
