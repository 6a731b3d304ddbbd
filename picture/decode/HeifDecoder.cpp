#include "picture/decode/HeifDecoder.h"

#include "picture/shrink/BoxShrink.h"
#include "picture/decode/HeifHandles.h"

#include "picture/decode/LoadCancel.h"
#include "picture/decode/PictureFile.h"
#include "picture/decode/PictureLimits.h"

#include <vector>
#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace pixmetra {
namespace {

// libheif reads through this, in the pieces it asks for.
struct FileReader {
    const PictureFile* file = nullptr;
    std::int64_t position = 0;
    const std::atomic<bool>* cancel = nullptr;
};

std::int64_t Position(void* user)
{
    return static_cast<FileReader*>(user)->position;
}

int Read(void* data, size_t size, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    if (LoadCancelled(reader->cancel)) {
        return 1;
    }
    std::size_t done = 0;
    while (done < size) {
        const long long n = reader->file->ReadAt(static_cast<std::uint64_t>(reader->position) + done,
                                                 static_cast<char*>(data) + done, size - done);
        if (n <= 0) {
            return 1;
        }
        done += static_cast<std::size_t>(n);
    }
    reader->position += static_cast<std::int64_t>(size);
    return 0;
}

int Seek(std::int64_t position, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    if (position < 0 || position > reader->file->Size()) {
        return 1;
    }
    reader->position = position;
    return 0;
}

heif_reader_grow_status WaitForSize(std::int64_t target, void* user)
{
    return target <= static_cast<FileReader*>(user)->file->Size() ? heif_reader_grow_status_size_reached
                                                                  : heif_reader_grow_status_size_beyond_eof;
}

// libheif's rows averaged by whole squares straight into a small image, so
// that no second whole picture exists beside libheif's own.
QImage Shrunk(const std::uint8_t* pixels, int stride, int width, int height, bool alpha, int factor,
              LoadResult& failure)
{
    BoxShrink shrink(width, height, factor);
    QImage out(shrink.OutWidth(), shrink.OutHeight(),
               alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (out.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return QImage();
    }
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    const auto deliver = [&out](int y, const std::uint8_t* shrunk) {
        std::memcpy(out.scanLine(y), shrunk, std::size_t(out.width()) * 4);
    };
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + std::ptrdiff_t(y) * stride;
        std::uint8_t* px = row.data();
        for (int x = 0; x < width; ++x, px += 4) {
            if (alpha) {
                const int a = in[3];
                px[0] = std::uint8_t((in[0] * a + 127) / 255);
                px[1] = std::uint8_t((in[1] * a + 127) / 255);
                px[2] = std::uint8_t((in[2] * a + 127) / 255);
                px[3] = std::uint8_t(a);
                in += 4;
            } else {
                px[0] = in[0];
                px[1] = in[1];
                px[2] = in[2];
                px[3] = 255;
                in += 3;
            }
        }
        shrink.AddRow(y, row.data(), deliver);
    }
    shrink.Finish(deliver);
    QImage converted = out.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (converted.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
    }
    return converted;
}

}  // namespace

QImage DecodeHeif(const PictureFile& file, const std::function<QSize(QSize)>& coverFor, QSize& natural,
                  LoadResult& failure)
{
    static const heif_reader kReader = {1, Position, Read, Seek, WaitForSize};
    FileReader reader{&file, 0, CurrentLoadCancel()};
    const heif::Context context(heif_context_alloc());
    if (!context) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return QImage();
    }
    if (heif_context_read_from_reader(context.get(), &kReader, &reader, nullptr).code != heif_error_Ok) {
        failure = LoadFailed(LoadCancelled() ? LoadFailure::Cancelled : LoadFailure::Undecodable);
        return QImage();
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return QImage();
    }
    const heif::Handle handle(rawHandle);
    // The size after the file's turns; checked before any pixel exists.
    if (!FitsCanvasLimit(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()))) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return QImage();
    }
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const heif::Options options(heif_decoding_options_alloc());
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok) {
        failure = LoadFailed(LoadCancelled() ? LoadFailure::Cancelled : LoadFailure::Undecodable);
        return QImage();
    }
    const heif::Image image(rawImage);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || width <= 0 || height <= 0) {
        failure = LoadFailed(LoadFailure::Undecodable);
        return QImage();
    }
    natural = QSize(width, height);
    const QSize cover = coverFor ? coverFor(natural) : QSize();
    const int factor = cover.isEmpty() ? 1 : BoxShrink::FactorFor(width, height, 2 * cover.width(), 2 * cover.height());
    if (factor >= 2) {
        return Shrunk(pixels, stride, width, height, alpha, factor, failure);
    }
    // A view of libheif's pixels, copied into an image of our own.
    const QImage view(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage converted = view.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (converted.isNull()) {
        failure = LoadFailed(LoadFailure::OverLimits);
    }
    return converted;
}

}  // namespace pixmetra
