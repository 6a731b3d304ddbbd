/*
 * Opens camera raw files with LibRaw and gives their pixels to a RowConsumer in the stored
 * orientation. Open and OpenDescriptor differ only in how bytes are read; both end in Start, which
 * settles the stored size and orientation. Read tries the embedded JPEG first unless exact pixels
 * are wanted, and otherwise has Convert develop the sensor's data. Convert works once per object.
 * Its LibRaw steps must run in order: parameters, unpack, process, curve, then rows.
 */
#include "picture/decode/RawSource.h"

#include "picture/decode/JpegDecoder.h"
#include "picture/decode/UprightPixels.h"
#include "picture/header/ImageHeader.h"
#include "picture/header/RawStream.h"

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace raw {

// LibRaw with what its readers need of its inner state.
class SourceRaw : public LibRaw {
public:
    // Where LibRaw found the preview, before it reads it.
    std::int64_t PreviewOffset() const { return std::int64_t(libraw_internal_data.internal_data.toffset); }

    // The 8-bit curve LibRaw's own image output uses, with its automatic
    // brightness taken from the histogram of the converted image.
    void PrepareCurve()
    {
        // Without a histogram the curve stays as LibRaw has it.
        const auto* histogram = libraw_internal_data.output_data.histogram;
        if (histogram == nullptr)
            return;
        const libraw_output_params_t& o = imgdata.params;
        // The number of pixels that may end up brighter than white: at a threshold of 0.01, a 6000
        // x 4000 picture allows about 240,000.
        int perc = int(imgdata.sizes.width * imgdata.sizes.height * o.auto_bright_thr);
        if (libraw_internal_data.internal_output_params.fuji_width)
            perc /= 2;
        int white = 0x2000;
        // The histogram is used only when highlight is 0 or 2 and automatic brightness is on;
        // otherwise white stays at the top of the scale.
        if (!((o.highlight & ~2) || o.no_auto_bright)) {
            white = 0;
            for (int c = 0; c < imgdata.idata.colors; ++c) {
                int val = 0x2000;
                // Counts down from the brightest bin until more than perc pixels are passed,
                // stopping at 32 at the latest. The channel with the highest such point sets white
                // for all of them.
                for (int total = 0; --val > 32;)
                    if ((total += histogram[c][val]) > perc)
                        break;
                white = std::max(white, val);
            }
        }
        // A histogram bin spans eight 16-bit values, so << 3 brings white back to the pixels'
        // scale: 0x2000 becomes 0x10000. The call fills the curve table that Row looks values up
        // in.
        gamma_curve(o.gamm[0], o.gamm[1], 2, int((white << 3) / o.bright));
    }

    // One row of the working image as 8-bit RGBA.
    void Row(int y, std::uint8_t* rgba) const
    {
        const int width = imgdata.sizes.iwidth;
        const ushort(*pixels)[4] = imgdata.image + std::size_t(y) * std::size_t(width);
        const bool grey = imgdata.idata.colors == 1;
        for (int x = 0; x < width; ++x) {
            // A grey picture has its value in channel 0 only, which is repeated for all three. The
            // curve yields 16 bits, of which the upper eight are kept.
            for (int c = 0; c < 3; ++c)
                rgba[std::size_t(x) * 4 + std::size_t(c)] =
                    std::uint8_t(imgdata.color.curve[pixels[x][grey ? 0 : c]] >> 8);
            rgba[std::size_t(x) * 4 + 3] = 255;
        }
    }
};

// The order of the members matters: they are destroyed from the last to the first, so LibRaw goes
// before the file it reads from. file stays empty for a source opened from a descriptor.
struct Opened {
    std::shared_ptr<const PictureFile> file;  // kept while LibRaw reads it
    std::unique_ptr<OpenedRaw<SourceRaw>> libraw;
};

namespace {

// LibRaw's steps count as the first half of the work; a stop ends them.
int OnProgress(void* user, LibRaw_progress stage, int, int)
{
    const auto* watch = static_cast<const RawSource::Watch*>(user);
    int step = 0;
    // LibRaw's stages are single bits, so the position of the bit serves as the step: 1 is step 1
    // and 16 is step 5. Capped at 20 of 40, it never passes the half.
    for (unsigned bits = unsigned(stage); bits != 0; bits >>= 1)
        ++step;
    if (watch->progress)
        watch->progress(std::min(step, 20), 40);
    // Any value but zero makes LibRaw break off its current call with an error.
    return watch->cancelled && watch->cancelled() ? 1 : 0;
}

// Estimates LibRaw's memory: the sensor's data, at 2 bytes a value for a mosaic and 8 for full
// colour, plus a working image of four 16-bit channels. A 6000 x 4000 mosaic takes 48 + 192 = 240
// million bytes, or 48 + 48 = 96 million at half size.
std::int64_t WorkingBytes(const libraw_data_t& data, bool half)
{
    const libraw_image_sizes_t& s = data.sizes;
    const bool mosaic = data.idata.filters != 0 || data.idata.colors == 1;
    const std::int64_t sensor = std::int64_t(s.raw_width) * s.raw_height * (mosaic ? 2 : 8);
    const std::int64_t w = half ? (s.width + 1) / 2 : s.width;
    const std::int64_t h = half ? (s.height + 1) / 2 : s.height;
    return sensor + w * h * 8;
}

LoadResult Refused(LoadFailure failure, const char* reason)
{
    LoadResult result;
    result.failure = failure;
    result.reason = reason;
    return result;
}

// A stored row in a picture of to rows instead of from, as a crop moves.
int Scaled(int row, int from, int to)
{
    return from == to ? row : int(std::int64_t(row) * to / from);
}

// The orientation that undoes orientation.
int Undoing(int orientation)
{
    // Only the quarter turns 6 and 8 undo each other; the half turn and the mirrored orientations
    // are their own inverse.
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

}  // namespace
}  // namespace raw

RawSource::RawSource(std::unique_ptr<raw::Opened> opened, PictureFacts facts)
    : m_opened(std::move(opened)), m_facts(std::move(facts))
{
}

// Defined here because raw::Opened is a complete type only in this file, and destroying m_opened
// needs that.
RawSource::~RawSource() = default;

std::unique_ptr<RawSource> RawSource::Open(std::shared_ptr<const PictureFile> file, LoadResult& why)
{
    if (!file) {
        why = LoadFailed(LoadFailure::CannotOpen);
        return nullptr;
    }
    auto opened = std::make_unique<raw::Opened>();
    // Taken before file is moved away. The read callback keeps this plain pointer, which stays
    // valid because opened->file owns the file.
    const PictureFile* reader = file.get();
    opened->file = std::move(file);
    opened->libraw = OpenRawFile<raw::SourceRaw>(std::uint64_t(reader->Size()),
                                                 [reader](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
                                                     const long long n = reader->ReadUpTo(pos, out, count);
                                                     // A failed read counts as zero bytes, since the
                                                     // callback's result has no sign.
                                                     return n > 0 ? std::size_t(n) : std::size_t(0);
                                                 });
    return Start(std::move(opened), why);
}

// The descriptor is neither duplicated nor closed here: the caller has to keep it open for as long
// as the source is used.
std::unique_ptr<RawSource> RawSource::OpenDescriptor(int descriptor, LoadResult& why)
{
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        why = LoadFailed(LoadFailure::ReadFailed);
        return nullptr;
    }
    auto opened = std::make_unique<raw::Opened>();
    opened->libraw = OpenRawFile<raw::SourceRaw>(
        std::uint64_t(info.st_size), [descriptor](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
            std::size_t done = 0;
            // pread may deliver less than asked, so it is repeated until count is reached, and
            // again after a signal. At the end of the file or on an error, the bytes read so far
            // are returned. It leaves the descriptor's own position alone.
            while (done < count) {
                const ssize_t n = pread(descriptor, out + done, count - done, off_t(pos + done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += std::size_t(n);
            }
            return done;
        });
    return Start(std::move(opened), why);
}

std::unique_ptr<RawSource> RawSource::Start(std::unique_ptr<raw::Opened> opened, LoadResult& why)
{
    if (!opened->libraw) {
        why = LoadFailed(LoadFailure::NotAPicture);
        return nullptr;
    }
    // The header reader's size and flip, as pixmetra-calc counts them,
    // through the same bounded reads.
    RawStream& stream = opened->libraw->stream;
    const HeaderResult header = ReadImageHeaderFetched(
        std::uint64_t(stream.size()), [&opened](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
            RawStream& s = opened->libraw->stream;
            // LibRaw uses the same stream, so its position is put back after each of the header
            // reader's reads, even when the seek failed; n is then still -1.
            const INT64 back = s.tell();
            long long n = -1;
            if (s.seek(INT64(pos), SEEK_SET) == 0)
                n = s.read(out, 1, count);
            s.seek(back, SEEK_SET);
            return n;
        });
    PictureFacts facts;
    facts.format = ImageFormat::Raw;
    if (header && header.header.width > 0 && header.header.height > 0) {
        facts.stored = QSize(int(header.header.width), int(header.header.height));
        facts.orientation = header.header.orientation;
    } else {
        // LibRaw takes it, the header reader not: LibRaw's own size.
        const libraw_image_sizes_t& sizes = opened->libraw->raw.imgdata.sizes;
        facts.stored = QSize(sizes.width, sizes.height);
        facts.orientation = OrientationOfFlip(sizes.flip);
    }
    (void)why;
    return std::unique_ptr<RawSource>(new RawSource(std::move(opened), std::move(facts)));
}

QByteArray RawSource::PreviewJpeg(LoadResult& why)
{
    raw::SourceRaw& libraw = m_opened->libraw->raw;
    const std::int64_t size = std::int64_t(m_opened->libraw->stream.size());
    const libraw_thumbnail_t& thumb = libraw.imgdata.thumbnail;
    const std::int64_t offset = libraw.PreviewOffset();
    const std::int64_t length = std::int64_t(thumb.tlength);
    // LibRaw tells the preview's kind only once it has read it: its place is checked before.
    if (length <= 0 || offset <= 0) {
        why = raw::Refused(LoadFailure::Undecodable, "die RAW-Datei enthält kein JPEG-Vorschaubild");
        return {};
    }
    // A preview said to lie past the end, or larger than any camera's, is not read.
    if (length > kMaxRawPreviewBytes || offset > size || length > size - offset) {
        why = raw::Refused(LoadFailure::Undecodable, "das Vorschaubild der RAW-Datei liegt ausserhalb der Datei");
        return {};
    }
    // thumb is a reference into LibRaw's data, so after this call its length, format and pointer
    // are those of the preview just read.
    if (libraw.unpack_thumb() != LIBRAW_SUCCESS || thumb.thumb == nullptr || thumb.tlength == 0) {
        why = raw::Refused(LoadFailure::Undecodable, "das Vorschaubild der RAW-Datei ist nicht lesbar");
        return {};
    }
    if (thumb.tformat != LIBRAW_THUMBNAIL_JPEG) {
        why = raw::Refused(LoadFailure::Undecodable, "die RAW-Datei enthält kein JPEG-Vorschaubild");
        return {};
    }
    // This QByteArray constructor copies, so the result does not depend on LibRaw's buffer.
    return QByteArray(thumb.thumb, int(thumb.tlength));
}

LoadResult RawSource::Convert(const std::function<bool(QSize full, QSize half)>& halve, int firstRow, int lastRow,
                              RowConsumer& consumer, const Watch& watch, QSize* converted,
                              const std::function<std::int64_t(QSize converted)>& held)
{
    // Set before anything can fail, so a second call gets Busy even when the first one ended
    // early.
    if (m_bConverted)
        return LoadFailed(LoadFailure::Busy);
    m_bConverted = true;
    raw::SourceRaw& libraw = m_opened->libraw->raw;
    libraw_data_t& data = libraw.imgdata;
    const int width = data.sizes.width;
    const int height = data.sizes.height;
    if (width <= 0 || height <= 0)
        return LoadFailed(LoadFailure::Undecodable);
    const QSize full(width, height);
    const QSize halved((width + 1) / 2, (height + 1) / 2);
    // The caller's own buffers, as told by held, count towards the same limit as LibRaw's.
    const auto bytes = [&](bool atHalf) {
        return raw::WorkingBytes(data, atHalf) + (held ? held(atHalf ? halved : full) : 0);
    };
    // Half size is taken when the caller accepts it, or forced when the full size would pass the
    // limit. If even the half is too large, the call ends before LibRaw unpacks anything.
    const bool half = (halve && halve(full, halved)) || bytes(false) > kMaxRawBytes;
    if (bytes(half) > kMaxRawBytes)
        return LoadFailed(LoadFailure::OverLimits);
    const QSize nominal = half ? halved : full;
    // Written before consumer.Begin, because a consumer may hold a reference to this size and read
    // it there, as the print's sink does.
    if (converted != nullptr)
        *converted = nominal;
    // These have to be set before the steps below. A user_flip of 0 keeps LibRaw from turning the
    // image, so its rows stay in the stored axes and the consumer gets the orientation through
    // m_facts.
    data.params.half_size = half ? 1 : 0;
    data.params.use_camera_wb = 1;
    data.params.user_flip = 0;
    libraw.set_progress_handler(raw::OnProgress, const_cast<Watch*>(&watch));
    const int unpacked = libraw.unpack();
    const int processed = unpacked == LIBRAW_SUCCESS ? libraw.dcraw_process() : unpacked;
    // The handler points at the caller's watch, which need not outlive this call, so LibRaw must
    // not keep it.
    libraw.set_progress_handler(nullptr, nullptr);
    const bool cancelled = watch.cancelled && watch.cancelled();
    if (processed != LIBRAW_SUCCESS || data.image == nullptr)
        return LoadFailed(cancelled ? LoadFailure::Cancelled : LoadFailure::Undecodable);
    // Needs the histogram that dcraw_process has just filled, and must come before the first
    // libraw.Row.
    libraw.PrepareCurve();
    const int outWidth = data.sizes.iwidth;
    const int outHeight = data.sizes.iheight;
    // The stored rows asked for, where they lie in the converted image.
    const int storedHeight = m_facts.stored.height();
    // Stored rows 1000 to 1999 of 4000 become rows 500 to 999 of 2000. The end is scaled as the
    // row after the last, less one; at least one row is kept, and nothing past the image's real
    // height is read.
    const int first = raw::Scaled(std::max(0, firstRow), storedHeight, nominal.height());
    const int last = std::min(
        outHeight - 1,
        std::max(first, raw::Scaled(std::min(lastRow, storedHeight - 1) + 1, storedHeight, nominal.height()) - 1));
    if (outWidth <= 0 || first >= outHeight)
        return LoadFailed(LoadFailure::Undecodable);
    RowShape shape;
    shape.size = QSize(outWidth, outHeight);
    LoadResult why;
    if (!consumer.Begin(m_facts, shape, why))
        return why;
    const long long rows = last - first + 1;
    std::vector<std::uint8_t> row(std::size_t(outWidth) * 4);
    // y counts from the top of the converted image, not from the first row asked for, and the
    // consumer gets only the rows from first to last.
    for (int y = first; y <= last; ++y) {
        if (watch.cancelled && watch.cancelled())
            return LoadFailed(LoadFailure::Cancelled);
        libraw.Row(y, row.data());
        consumer.Row(y, row.data());
        if (watch.progress)
            watch.progress(rows + (y - first + 1), 2 * rows);
    }
    if (!consumer.End(why))
        return why;
    return LoadResult();
}

// covered tells the caller whether the result is final. While it is false the consumer has not
// been touched, so Read can still turn to the conversion.
LoadResult RawSource::ReadPreview(const RowRequest& request, RowConsumer& consumer, Operation* operation, bool& covered)
{
    covered = false;
    LoadResult why;
    const QByteArray jpeg = PreviewJpeg(why);
    if (jpeg.isEmpty())
        return why;
    // DecodeJpeg's cover and picture stand upright by the JPEG's own
    // orientation, which the preview rarely has: the cover is turned with
    // the picture's sides.
    const QSize cover = request.cover;
    JpegDecode decoded = DecodeJpeg(jpeg, [cover](QSize upright) {
        const bool wide = upright.width() >= upright.height();
        // A cover of 3000 x 2000 is asked for as 2000 x 3000 when the preview stands upright. A
        // square counts as wide on both sides.
        return wide == (cover.width() >= cover.height()) ? cover : cover.transposed();
    });
    if (decoded.image.isNull())
        return LoadFailed(decoded.failure == JpegFailure::Cancelled ? LoadFailure::Cancelled : LoadFailure::Undecodable,
                          decoded.failure);
    QImage stored = std::move(decoded.image);
    // A preview turned by its own orientation stands upright: the rows go
    // back into the stored picture's axes, for the camera's flip to turn.
    if (decoded.orientation != 1) {
        stored = UprightImage(stored, raw::Undoing(m_facts.orientation));
        if (stored.isNull())
            return LoadFailed(LoadFailure::OverLimits);
    }
    // Both sides must reach the cover; a smaller preview is left unused and covered stays false.
    if (stored.width() < cover.width() || stored.height() < cover.height())
        return why;
    // Set before Begin: once the consumer has been started, a failure is returned as it is, and
    // the conversion does not start the same consumer again.
    covered = true;
    stored = stored.convertToFormat(QImage::Format_RGB32);
    if (stored.isNull())
        return LoadFailed(LoadFailure::OverLimits);
    RowShape shape;
    // The shape has the preview's size while m_facts keeps the raw picture's stored size, so the
    // consumer has to scale between the two.
    shape.size = stored.size();
    // RGB32 keeps each pixel as a 32-bit word, which in little-endian memory reads B, G, R and a
    // filler byte.
    shape.layout = RowLayout::Bgra;
    if (!consumer.Begin(m_facts, shape, why))
        return why;
    for (int y = 0; y < stored.height(); ++y) {
        if (Cancelled(operation))
            return LoadFailed(LoadFailure::Cancelled);
        consumer.Row(y, stored.constScanLine(y));
        Report(operation, y + 1, stored.height());
    }
    if (!consumer.End(why))
        return why;
    return LoadResult();
}

LoadResult RawSource::Read(const RowRequest& request, RowConsumer& consumer, Operation* operation)
{
    if (!request.exact) {
        bool covered = false;
        const LoadResult preview = ReadPreview(request, consumer, operation, covered);
        // A cancelled preview must not lead on to the much longer conversion; other failures with
        // covered false do.
        if (covered || preview.failure == LoadFailure::Cancelled)
            return preview;
    }
    Watch watch;
    watch.cancelled = [operation] { return Cancelled(operation); };
    watch.progress = [operation](long long done, long long all) { Report(operation, done, all); };
    const QSize stored = m_facts.stored;
    const QSize cover = request.cover.isEmpty() ? stored : request.cover;
    // Half the size when it still gives the rows asked for, scaled into
    // the converted image's axes.
    const auto halve = [stored, cover](QSize full, QSize half) {
        // Multiplied crosswise to avoid rounding. With 6048 stored columns, 6000 converted and
        // 3000 at half size, a cover of 3024 just passes: 3000 * 6048 equals 3024 * 6000. One
        // column more needs the full size.
        return std::int64_t(half.width()) * stored.width() >= std::int64_t(cover.width()) * full.width() &&
               std::int64_t(half.height()) * stored.height() >= std::int64_t(cover.height()) * full.height();
    };
    return Convert(halve, request.firstRow, request.lastRow, consumer, watch);
}

}  // namespace pixmetra
