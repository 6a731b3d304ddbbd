// HEIF (HEIC) and AVIF for printing: libheif decodes the primary image as
// stored, its turns left to the orientation the header reader gives, read
// from the file in the pieces libheif asks for.
#include "app/print/PrintRows.h"

#include <libheif/heif.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace {

// What the libheif callbacks share, passed to them as the user pointer. The position is kept here
// because pread leaves the descriptor's own offset alone. It must outlive the heif_context that
// reads through it.
struct FileReader {
    int descriptor = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
    PrintProgress* progress = nullptr;
};

std::int64_t Position(void* user)
{
    return static_cast<FileReader*>(user)->position;
}

// Gives libheif the whole request or an error, never a part: 0 means all bytes arrived.
int Read(void* data, size_t size, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    // A cancel is passed on as a read error, which makes libheif give up; DecodeHeifForPrint then
    // tells the two apart by the cancel flag.
    if (reader->progress != nullptr && reader->progress->cancel)
        return 1;
    std::size_t done = 0;
    while (done < size) {
        // pread may return less than asked. If 1000 of 4096 bytes came, the next call asks for
        // 3096 at position + 1000.
        const ssize_t n = pread(reader->descriptor, static_cast<char*>(data) + done, size - done,
                                off_t(reader->position + std::int64_t(done)));
        // Zero is the end of the file: a request reaching past it fails.
        if (n <= 0)
            return 1;
        done += std::size_t(n);
    }
    // Moved after the full read, so a failed one leaves the position where it was.
    reader->position += std::int64_t(size);
    return 0;
}

int Seek(std::int64_t position, void* user)
{
    auto* reader = static_cast<FileReader*>(user);
    // The position right behind the last byte is allowed; a read of any bytes from there fails.
    if (position < 0 || position > reader->size)
        return 1;
    reader->position = position;
    return 0;
}

// The file does not grow while it is read, so the answer comes at once without waiting: the size
// is there or lies beyond the end.
heif_reader_grow_status WaitForSize(std::int64_t target, void* user)
{
    return target <= static_cast<FileReader*>(user)->size ? heif_reader_grow_status_size_reached
                                                          : heif_reader_grow_status_size_beyond_eof;
}

// libheif counts its own steps; the rows handed on are counted after them.
void StartProgress(heif_progress_step, int maxProgress, void* user)
{
    auto* progress = static_cast<PrintProgress*>(user);
    // Decoding fills the first half of the bar: 40 steps give a total of 80. The lower bound of 1
    // keeps the total above zero.
    progress->total = std::max(1, maxProgress) * 2;
    progress->done = 0;
}

void OnProgress(heif_progress_step, int step, void* user)
{
    static_cast<PrintProgress*>(user)->done = step;
}

// This and the next three deleters let unique_ptr release libheif's C objects on every early
// return.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// Gives the bytes of an embedded ICC profile, of either the "prof" or the "rICC" kind. A picture
// without one, or with its colours described another way, gives an empty array, as does a failed
// read.
QByteArray IccProfile(heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(int(heif_image_handle_get_raw_color_profile_size(handle)), '\0');
    if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

}  // namespace

PrintPicture DecodeHeifForPrint(int descriptor, const DecodeTarget& target, PrintProgress* progress)
{
    PrintPicture result;
    // The leading 1 is the version of libheif's reader interface; the callbacks follow in the
    // order the struct declares them.
    static const heif_reader kReader = {1, Position, Read, Seek, WaitForSize};
    // Seeking to the end yields the size, or -1 for a descriptor that cannot seek, which the check
    // below turns into a failure. The moved offset does no harm, as Read uses pread.
    const off_t size = lseek(descriptor, 0, SEEK_END);
    FileReader reader{descriptor, std::int64_t(size), 0, progress};
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context || size <= 0 ||
        heif_context_read_from_reader(context.get(), &kReader, &reader, nullptr).code != heif_error_Ok) {
        // Both fields are set after a cancel, so callers must look at cancelled before failure, as
        // RenderLabPixels does.
        result.cancelled = progress != nullptr && progress->cancel;
        result.failure = kCannotDecode;
        return result;
    }
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        result.failure = kCannotDecode;
        return result;
    }
    const std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);
    const QByteArray icc = IccProfile(handle.get());
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    // The header reader's orientation carries irot and imir, as for every
    // other format: libheif must not turn the pixels as well.
    options->ignore_transformations = 1;
    if (progress != nullptr) {
        options->start_progress = StartProgress;
        options->on_progress = OnProgress;
        options->progress_user_data = progress;
    }
    heif_image* rawImage = nullptr;
    // Asks for interleaved RGB, three bytes a pixel, however the picture is stored.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok) {
        result.cancelled = progress != nullptr && progress->cancel;
        result.failure = kCannotDecode;
        return result;
    }
    const std::unique_ptr<heif_image, ImageFree> image(rawImage);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The crop's right and bottom edges must lie within the decoded picture, as the loop below
    // reads its rows by pointer. A crop at left 100 and 500 wide needs a width of at least 600.
    if (pixels == nullptr || width < target.crop.left + target.crop.width ||
        height < target.crop.top + target.crop.height) {
        result.failure = kCannotDecode;
        return result;
    }
    RowSink sink(target.crop, target.width, target.height, icc);
    if (!sink.Ready()) {
        result.failure = kTooLarge;
        return result;
    }
    const int last = target.crop.top + target.crop.height;
    if (progress != nullptr) {
        // The total is set anew in rows so that the second half of the bar follows them. A crop
        // with top 100 and height 300 gives last = 400 and a total of 800; done starts at 400, is
        // 501 after the first row and 800 after the final one.
        progress->total = 2LL * last;
        progress->done = last;
    }
    // Rows are counted in the whole picture, so those above and below the crop are skipped.
    for (int y = target.crop.top; y < last; ++y) {
        if (progress != nullptr && progress->cancel) {
            result.cancelled = true;
            return result;
        }
        // The stride may be larger than three bytes times the width. The multiplication is done in
        // size_t because a large picture passes the range of int: 30000 rows of 90000 bytes are
        // 2.7 billion.
        sink.Add(y, pixels + std::size_t(y) * std::size_t(stride));
        if (progress != nullptr)
            progress->done = last + y + 1;
    }
    result.pixels = sink.Take();
    return result;
}

}  // namespace pixmetra
