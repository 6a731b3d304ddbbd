#include "picture/decode/PrintDecode.h"

#include "picture/decode/PrintRows.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/RowDecoders.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/RegularFile.h"
#include "print/PictureTurn.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace {

// libjpeg's failures end up here instead of in exit().
struct JpegError {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

void OnJpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A file that ends early would print with its missing rows grey: refuse it.
void OnJpegMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        OnJpegError(cinfo);
}

// Adobe's CMYK JPEGs store the inks inverted.
void CmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        const int k = cmyk[3];
        rgb[0] = std::uint8_t(cmyk[0] * k / 255);
        rgb[1] = std::uint8_t(cmyk[1] * k / 255);
        rgb[2] = std::uint8_t(cmyk[2] * k / 255);
        cmyk += 4;
        rgb += 3;
    }
}

// The state a longjmp must find intact lives outside DecodeJpeg's frame.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    JpegError error;
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> rgb;
    std::unique_ptr<RowSink> sink;
    QByteArray icc;
    PrintPicture result;

    ~JpegDecode()
    {
        jpeg_destroy_decompress(&cinfo);
        if (file != nullptr)
            std::fclose(file);
    }
};

PrintPicture DecodeJpeg(int descriptor, const DecodeTarget& target, PrintProgress* progress)
{
    auto state = std::make_unique<JpegDecode>();
    PrintPicture& result = state->result;
    const int copy = dup(descriptor);
    state->file = copy >= 0 ? fdopen(copy, "rb") : nullptr;
    if (state->file == nullptr) {
        if (copy >= 0)
            close(copy);
        result.failure = kCannotDecode;
        return std::move(result);
    }
    jpeg_decompress_struct& cinfo = state->cinfo;
    cinfo.err = jpeg_std_error(&state->error.manager);
    state->error.manager.error_exit = OnJpegError;
    state->error.manager.emit_message = OnJpegMessage;
    // Nothing after this point may own memory outside *state: a longjmp
    // back here skips destructors.
    if (setjmp(state->error.jump) != 0) {
        result.pixels = QImage();
        result.failure = kCannotDecode;
        return std::move(result);
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kJpegWorkingMemory;
    jpeg_stdio_src(&cinfo, state->file);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    QByteArray& icc = state->icc;
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&cinfo, &profile, &profileLength)) {
        icc = QByteArray(reinterpret_cast<const char*>(profile), int(profileLength));
        std::free(profile);
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // The smallest of the decoder's scales that still gives the print its pixels.
    const int scale = std::max(SmallestDctScale(target.crop.width, target.width),
                               SmallestDctScale(target.crop.height, target.height));
    cinfo.scale_num = unsigned(scale);
    cinfo.scale_denom = kDctScaleDenominator;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);

    const int outWidth = int(cinfo.output_width);
    const int outHeight = int(cinfo.output_height);
    auto scaled = [scale](int v) { return int(std::int64_t(v) * scale / kDctScaleDenominator); };
    PixelRect crop{scaled(target.crop.left), scaled(target.crop.top), 0, 0};
    crop.width = std::min(outWidth - crop.left,
                          std::max(target.width, scaled(target.crop.left + target.crop.width) - crop.left));
    crop.height = std::min(outHeight - crop.top,
                           std::max(target.height, scaled(target.crop.top + target.crop.height) - crop.top));
    if (crop.width < target.width || crop.height < target.height) {
        result.failure = kCannotDecode;
        return std::move(result);
    }
    state->sink = std::make_unique<RowSink>(crop, target.width, target.height, cmyk ? QByteArray() : icc);
    if (!state->sink->Ready()) {
        result.failure = kTooLarge;
        return std::move(result);
    }
    const int components = int(cinfo.output_components);
    state->row.resize(std::size_t(outWidth) * std::size_t(components));
    state->rgb.resize(std::size_t(outWidth) * 3);
    if (progress != nullptr) {
        progress->total = crop.top + crop.height;
        progress->done = 0;
    }
    const int lastRow = crop.top + crop.height;
    while (int(cinfo.output_scanline) < lastRow) {
        if (progress != nullptr && progress->cancel) {
            result.cancelled = true;
            return std::move(result);
        }
        JSAMPROW rows[1] = {state->row.data()};
        const int y = int(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        const std::uint8_t* rgb = state->row.data();
        if (components == 4) {
            CmykToRgb(state->row.data(), state->rgb.data(), outWidth);
            rgb = state->rgb.data();
        } else if (components == 1) {
            for (int x = 0; x < outWidth; ++x)
                std::memset(&state->rgb[std::size_t(x) * 3], state->row[std::size_t(x)], 3);
            rgb = state->rgb.data();
        }
        state->sink->Add(y, rgb);
        if (progress != nullptr)
            progress->done = y + 1;
    }
    // The rest of the file is not needed.
    jpeg_abort_decompress(&cinfo);
    result.pixels = state->sink->Take();
    return std::move(result);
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
    const std::unique_ptr<PictureFile> file = decoder ? PictureFile::Open(QByteArray::fromStdString(path), &why) : nullptr;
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
    const std::optional<ScaledStill> still = decoder(*file, coverFor, why);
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
    case ImageFormat::Jpeg: result = DecodeJpeg(file.Descriptor(), target, progress); break;
    case ImageFormat::Heif:
    case ImageFormat::Avif: result = DecodeHeifForPrint(file.Descriptor(), target, h.orientation, progress); break;
    case ImageFormat::Raw:
        result = DecodeRawForPrint(file.Descriptor(), h.width, h.height, target, progress);
        break;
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
