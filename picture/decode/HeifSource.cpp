#include "picture/decode/HeifSource.h"

#include "picture/decode/HeifHandles.h"
#include "picture/header/ChunkedSource.h"
#include "picture/header/FormatSignatures.h"
#include "picture/header/HeaderReaders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pixmetra {
namespace heif {

// Everything a decode touches, shared by the source and the thread that
// decodes: whoever lets go last frees it, never while libheif uses it.
struct Job {
    // The file: a picture file, or a descriptor of the job's own.
    std::shared_ptr<const PictureFile> file;
    int descriptor = -1;
    std::int64_t size = 0;
    // The reader's place; only the thread that runs libheif moves it.
    std::int64_t position = 0;

    Context context;
    Handle handle;

    // libheif's steps, told to whoever waits.
    std::atomic<long long> step{0};
    std::atomic<long long> steps{1};

    // The decode's outcome, written before done is set, read after.
    std::atomic<bool> done{false};
    Image image;
    bool failed = false;

    ~Job()
    {
        image.reset();
        handle.reset();
        context.reset();
        if (descriptor >= 0)
            close(descriptor);
    }

    long long ReadAt(std::int64_t pos, void* out, std::size_t count) const
    {
        if (file)
            return file->ReadAt(std::uint64_t(pos), out, count);
        for (;;) {
            const ssize_t n = pread(descriptor, out, count, off_t(pos));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }
};

namespace {

std::int64_t Position(void* user)
{
    return static_cast<Job*>(user)->position;
}

// Never fails because the caller gave up: libheif asserts that its reads
// succeed once it has checked the file's size, so a read only fails when
// the file itself does.
int Read(void* data, size_t size, void* user)
{
    auto* job = static_cast<Job*>(user);
    std::size_t done = 0;
    while (done < size) {
        const long long n =
            job->ReadAt(job->position + std::int64_t(done), static_cast<char*>(data) + done, size - done);
        if (n <= 0)
            return 1;
        done += std::size_t(n);
    }
    job->position += std::int64_t(size);
    return 0;
}

int Seek(std::int64_t position, void* user)
{
    auto* job = static_cast<Job*>(user);
    if (position < 0 || position > job->size)
        return 1;
    job->position = position;
    return 0;
}

heif_reader_grow_status WaitForSize(std::int64_t target, void* user)
{
    return target <= static_cast<Job*>(user)->size ? heif_reader_grow_status_size_reached
                                                   : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kReader = {1, Position, Read, Seek, WaitForSize};

void StartProgress(heif_progress_step, int maxProgress, void* user)
{
    auto* job = static_cast<Job*>(user);
    job->steps = std::max(1, maxProgress);
    job->step = 0;
}

void OnProgress(heif_progress_step, int step, void* user)
{
    static_cast<Job*>(user)->step = step;
}

// How often a waiting caller looks whether it is cancelled.
constexpr std::chrono::milliseconds kCancelPoll{2};

// Waits, polling, for at most wait or until done() says so; what done
// reads is an atomic the other thread releases.
template <typename Done>
bool WaitFor(std::chrono::milliseconds wait, Done done)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kCancelPoll, until - std::chrono::steady_clock::now()));
    }
    return true;
}

// Decodes still running. A cancelled decode finishes on its own: a new one
// waits for it, so that at most one whole picture is being decoded at a
// time however often a load is started and cancelled. At the program's end
// it waits a while for them, so that none is inside libheif while
// libheif's own state is freed.
class Running {
public:
    static Running& Decodes()
    {
        static Running running;
        return running;
    }

    // False when cancelled says so before the decode before has ended.
    bool Start(const std::function<bool()>& cancelled)
    {
        for (;;) {
            int idle = 0;
            if (m_nCount.compare_exchange_weak(idle, 1, std::memory_order_acq_rel))
                return true;
            if (cancelled && cancelled())
                return false;
            std::this_thread::sleep_for(kCancelPoll);
        }
    }

    void Stop() { m_nCount.store(0, std::memory_order_release); }

    bool WaitUntilIdle(std::chrono::milliseconds wait)
    {
        return WaitFor(wait, [this] { return m_nCount.load(std::memory_order_acquire) == 0; });
    }

    ~Running() { WaitUntilIdle(std::chrono::seconds(10)); }

private:
    Running() = default;

    std::atomic<int> m_nCount{0};
};

// libheif allocates on the decode's thread and on those of its tiles, each
// in a malloc arena of its own. glibc hands back the free top of such an
// arena only above the trim threshold, which it raises with each large
// block freed (up to 64 MiB), and malloc_trim leaves it be: 20-50 MiB stayed
// resident after a load. Fixed thresholds without padding hand it back as
// it is freed; glibc sets them only for the whole process, here when the
// first HEIF is opened.
void ReturnFreedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_TOP_PAD, 0);
    });
}

// The cores this process may run on.
int Cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                          : int(std::thread::hardware_concurrency());
    return std::clamp(count, 1, 64);
}

std::unique_ptr<HeifSource> Refused(LoadResult& why, LoadFailure failure)
{
    why = LoadFailed(failure);
    return nullptr;
}

bool IsGreyProfile(const QByteArray& icc)
{
    // The colour space signature of an ICC profile's header.
    return icc.size() >= 20 && icc.mid(16, 4) == "GRAY";
}

QByteArray IccProfile(heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > std::size_t(16) * 1024 * 1024)
        return {};
    QByteArray icc(int(size), '\0');
    if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

// Counted from the file's own boxes: libheif tells no count of tiles.
std::uint64_t CountTiles(const Job& job)
{
    header::ChunkedSource boxes(std::uint64_t(job.size),
                                [&job](std::uint64_t pos, std::uint8_t* out, std::size_t count) {
                                    return job.ReadAt(std::int64_t(pos), out, count);
                                });
    return header::ReadHeifTiles(boxes).value_or(0);
}

}  // namespace
}  // namespace heif

HeifSource::HeifSource(std::shared_ptr<heif::Job> job) : m_job(std::move(job))
{
    heif_image_handle* handle = m_job->handle.get();
    std::uint8_t head[kSignatureBytes] = {};
    const long long got = m_job->ReadAt(0, head, sizeof head);
    m_facts.format = FormatFromSignature(head, std::size_t(std::max(0LL, got))).value_or(ImageFormat::Heif);
    m_facts.stored = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    m_facts.orientation = 1;
    // An nclx box alone leaves the picture in sRGB.
    m_facts.icc = heif::IccProfile(handle);
    m_facts.grey = heif::IsGreyProfile(m_facts.icc);
    m_facts.alpha = heif_image_handle_has_alpha_channel(handle) != 0;
}

HeifSource::~HeifSource() = default;

std::unique_ptr<HeifSource> HeifSource::Open(std::shared_ptr<const PictureFile> file, LoadResult& why)
{
    if (!file)
        return heif::Refused(why, LoadFailure::CannotOpen);
    auto job = std::make_shared<heif::Job>();
    job->size = file->Size();
    job->file = std::move(file);
    return Start(std::move(job), why);
}

std::unique_ptr<HeifSource> HeifSource::OpenDescriptor(int descriptor, LoadResult& why)
{
    auto job = std::make_shared<heif::Job>();
    job->descriptor = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (job->descriptor < 0)
        return heif::Refused(why, LoadFailure::CannotOpen);
    job->size = std::int64_t(lseek(job->descriptor, 0, SEEK_END));
    return Start(std::move(job), why);
}

std::unique_ptr<HeifSource> HeifSource::Start(std::shared_ptr<heif::Job> job, LoadResult& why)
{
    if (job->size <= 0)
        return heif::Refused(why, LoadFailure::Empty);
    // libheif's own walk of so many items already takes seconds.
    const std::uint64_t tiles = heif::CountTiles(*job);
    if (tiles > kMaxHeifTiles) {
        why = LoadFailed(LoadFailure::OverLimits, "das Bild ist aus " + std::to_string(tiles) +
                                                      " Kacheln zusammengesetzt, Pixmetra liest höchstens " +
                                                      std::to_string(kMaxHeifTiles));
        return nullptr;
    }
    heif::ReturnFreedMemory();
    job->context.reset(heif_context_alloc());
    if (!job->context)
        return heif::Refused(why, LoadFailure::OverLimits);
    // A grid's tiles decode side by side, on every core.
    heif_context_set_max_decoding_threads(job->context.get(), heif::Cores());
    if (heif_context_read_from_reader(job->context.get(), &heif::kReader, job.get(), nullptr).code != heif_error_Ok)
        return heif::Refused(why, LoadFailure::Undecodable);
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(job->context.get(), &handle).code != heif_error_Ok)
        return heif::Refused(why, LoadFailure::Undecodable);
    job->handle.reset(handle);
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    if (width <= 0 || height <= 0)
        return heif::Refused(why, LoadFailure::Undecodable);
    return std::unique_ptr<HeifSource>(new HeifSource(std::move(job)));
}

bool HeifSource::WaitUntilIdle(std::chrono::milliseconds wait)
{
    return heif::Running::Decodes().WaitUntilIdle(wait);
}

std::int64_t HeifSource::StoredPixels() const
{
    const QSize stored = StoredSize();
    return std::int64_t(stored.width()) * stored.height();
}

QSize HeifSource::StoredSize() const
{
    return QSize(heif_image_handle_get_ispe_width(m_job->handle.get()),
                 heif_image_handle_get_ispe_height(m_job->handle.get()));
}

bool HeifSource::EightBit() const
{
    return heif_image_handle_get_luma_bits_per_pixel(m_job->handle.get()) == 8 &&
           heif_image_handle_get_chroma_bits_per_pixel(m_job->handle.get()) == 8;
}

std::optional<heif_color_profile_nclx> HeifSource::Nclx() const
{
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(m_job->handle.get(), &nclx).code != heif_error_Ok || nclx == nullptr)
        return std::nullopt;
    const heif_color_profile_nclx copy = *nclx;
    heif_nclx_color_profile_free(nclx);
    return copy;
}

LoadResult HeifSource::Decode(heif_colorspace colourspace, heif_chroma chroma, bool asStored, const Watch& watch,
                              const std::function<LoadResult(const heif_image&)>& use)
{
    if (m_bRead)
        return LoadFailed(LoadFailure::Busy);
    // Facts are read before the thread starts; afterwards only the thread
    // touches libheif's handle.
    m_bRead = true;
    if (StoredPixels() > kMaxHeifPixels)
        return LoadFailed(LoadFailure::OverLimits);
    if (watch.cancelled && watch.cancelled())
        return LoadFailed(LoadFailure::Cancelled);
    std::shared_ptr<heif::Job> job = m_job;
    if (!heif::Running::Decodes().Start(watch.cancelled))
        return LoadFailed(LoadFailure::Cancelled);
    try {
        std::thread([job, colourspace, chroma, asStored]() mutable {
            const heif::Options options(heif_decoding_options_alloc());
            heif_image* image = nullptr;
            bool failed = !options;
            if (!failed) {
                options->start_progress = heif::StartProgress;
                options->on_progress = heif::OnProgress;
                options->progress_user_data = job.get();
                options->ignore_transformations = asStored ? 1 : 0;
                failed = heif_decode_image(job->handle.get(), &image, colourspace, chroma, options.get()).code !=
                         heif_error_Ok;
            }
            job->image.reset(image);
            job->failed = failed || image == nullptr;
            job->done.store(true, std::memory_order_release);
            // A dropped decode's context is freed here, before it counts as ended.
            job.reset();
            heif::Running::Decodes().Stop();
        }).detach();
    } catch (const std::system_error&) {
        heif::Running::Decodes().Stop();
        return LoadFailed(LoadFailure::OverLimits);
    }
    while (!heif::WaitFor(heif::kCancelPoll, [&job] { return job->done.load(std::memory_order_acquire); })) {
        if (watch.progress)
            watch.progress(job->step.load(), job->steps.load());
        if (watch.cancelled && watch.cancelled())
            return LoadFailed(LoadFailure::Cancelled);
    }
    if (job->failed)
        return LoadFailed(LoadFailure::Undecodable);
    const heif::Image image = std::move(job->image);
    if (watch.progress)
        watch.progress(job->steps.load(), job->steps.load());
    return use(*image);
}

namespace {

// The thumbnail that stands in for the picture: the smallest that still
// covers cover and has the picture's shape.
heif_item_id CoveringThumbnail(heif_image_handle* handle, const QSize& stored, const QSize& cover)
{
    const int count = heif_image_handle_get_number_of_thumbnails(handle);
    if (count <= 0 || cover.isEmpty() || count > 64)
        return 0;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(handle, ids.data(), count);
    heif_item_id best = 0;
    std::int64_t bestPixels = 0;
    for (const heif_item_id id : ids) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(handle, id, &thumbnail).code != heif_error_Ok)
            continue;
        const heif::Handle owned(thumbnail);
        const int width = heif_image_handle_get_width(thumbnail);
        const int height = heif_image_handle_get_height(thumbnail);
        // Within a pixel of the picture's shape, as encoders round it.
        const bool shaped = std::abs(std::int64_t(width) * stored.height() - std::int64_t(height) * stored.width()) <=
                            std::int64_t(std::max(stored.width(), stored.height()));
        const std::int64_t pixels = std::int64_t(width) * height;
        if (shaped && width >= cover.width() && height >= cover.height() && width < stored.width() &&
            (best == 0 || pixels < bestPixels)) {
            best = id;
            bestPixels = pixels;
        }
    }
    return best;
}

}  // namespace

LoadResult HeifSource::Read(const RowRequest& request, RowConsumer& consumer, Operation* operation)
{
    Watch watch;
    watch.cancelled = [operation] { return Cancelled(operation); };
    watch.progress = [operation](long long done, long long all) { Report(operation, done, all); };
    return ReadWatched(request, consumer, watch);
}

LoadResult HeifSource::ReadWatched(const RowRequest& request, RowConsumer& consumer, const Watch& watch)
{
    if (m_bRead)
        return LoadFailed(LoadFailure::Busy);
    const QSize stored = m_facts.stored;
    if (!request.exact) {
        if (const heif_item_id id = CoveringThumbnail(m_job->handle.get(), stored, request.cover)) {
            heif_image_handle* thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(m_job->handle.get(), id, &thumbnail).code == heif_error_Ok)
                m_job->handle.reset(thumbnail);
        }
    }
    const bool whole = heif_image_handle_get_width(m_job->handle.get()) == stored.width() &&
                       heif_image_handle_get_height(m_job->handle.get()) == stored.height();
    const bool alpha = heif_image_handle_has_alpha_channel(m_job->handle.get()) != 0;
    PictureFacts facts = m_facts;
    facts.alpha = alpha;
    const auto cancelled = [&watch] { return watch.cancelled && watch.cancelled(); };
    const auto report = [&watch](long long done, long long all) {
        if (watch.progress)
            watch.progress(done, all);
    };
    // libheif's steps are the first half of the work, the rows the second.
    Watch decoding;
    decoding.cancelled = watch.cancelled;
    decoding.progress = [&report](long long done, long long all) { report(done, 2 * all); };
    return Decode(heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, false,
                  decoding, [&](const heif_image& image) {
                      int stride = 0;
                      const std::uint8_t* pixels =
                          heif_image_get_plane_readonly(&image, heif_channel_interleaved, &stride);
                      const int width = heif_image_get_width(&image, heif_channel_interleaved);
                      const int height = heif_image_get_height(&image, heif_channel_interleaved);
                      if (pixels == nullptr || width <= 0 || height <= 0)
                          return LoadFailed(LoadFailure::Undecodable);
                      RowShape shape;
                      shape.size = QSize(width, height);
                      LoadResult why;
                      if (!consumer.Begin(facts, shape, why))
                          return why;
                      const int first = whole ? std::clamp(request.firstRow, 0, height - 1) : 0;
                      const int last = whole ? std::clamp(request.lastRow, first, height - 1) : height - 1;
                      const long long rows = last - first + 1;
                      std::vector<std::uint8_t> row(std::size_t(width) * 4);
                      for (int y = first; y <= last; ++y) {
                          if (cancelled())
                              return LoadFailed(LoadFailure::Cancelled);
                          const std::uint8_t* in = pixels + std::ptrdiff_t(y) * stride;
                          if (alpha) {
                              consumer.Row(y, in);
                          } else {
                              for (int x = 0; x < width; ++x) {
                                  std::memcpy(&row[std::size_t(x) * 4], in + std::size_t(x) * 3, 3);
                                  row[std::size_t(x) * 4 + 3] = 255;
                              }
                              consumer.Row(y, row.data());
                          }
                          report(rows + (y - first + 1), 2 * rows);
                      }
                      if (!consumer.End(why))
                          return why;
                      return LoadResult();
                  });
}

}  // namespace pixmetra
