#include "picture/decode/PrintDecode.h"

#include "picture/decode/PictureFile.h"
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
        result.failure = read.failure == LoadFailure::OverLimits ? kTooLarge : kCannotDecode;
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

    switch (h.format) {
    case ImageFormat::Jpeg: result = DecodeJpeg(file->Descriptor(), target, progress); break;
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
