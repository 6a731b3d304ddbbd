/*
 * Stands in for linking libheif: it defines the library's functions under their own names and
 * passes the calls on to a copy opened with dlopen at the first call that needs it. One macro list
 * drives both the table of function pointers and the code that fills it. State makes the try once
 * and publishes the result through an atomic pointer, so later calls take no lock. Where the
 * library cannot be used, the forwarding templates give back a value that callers read as a
 * failure or as nothing there, and the reason is kept as text.
 */
#include "app/heif/HeifOnDemand.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <libheif/heif.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pixmetra {
namespace {

// Every libheif function the readers call, one line each: a new call
// that is missing here fails the program's link.
#define PIXMETRA_HEIF_FUNCTIONS(X)                                                                                     \
    X(heif_context_alloc)                                                                                              \
    X(heif_context_free)                                                                                               \
    X(heif_context_get_primary_image_handle)                                                                           \
    X(heif_context_read_from_reader)                                                                                   \
    X(heif_context_set_max_decoding_threads)                                                                           \
    X(heif_decode_image)                                                                                               \
    X(heif_decoding_options_alloc)                                                                                     \
    X(heif_decoding_options_free)                                                                                      \
    X(heif_image_get_height)                                                                                           \
    X(heif_image_get_plane_readonly)                                                                                   \
    X(heif_image_get_width)                                                                                            \
    X(heif_image_handle_get_chroma_bits_per_pixel)                                                                     \
    X(heif_image_handle_get_color_profile_type)                                                                        \
    X(heif_image_handle_get_height)                                                                                    \
    X(heif_image_handle_get_ispe_height)                                                                               \
    X(heif_image_handle_get_ispe_width)                                                                                \
    X(heif_image_handle_get_list_of_thumbnail_IDs)                                                                     \
    X(heif_image_handle_get_luma_bits_per_pixel)                                                                       \
    X(heif_image_handle_get_nclx_color_profile)                                                                        \
    X(heif_image_handle_get_number_of_thumbnails)                                                                      \
    X(heif_image_handle_get_raw_color_profile)                                                                         \
    X(heif_image_handle_get_raw_color_profile_size)                                                                    \
    X(heif_image_handle_get_thumbnail)                                                                                 \
    X(heif_image_handle_get_width)                                                                                     \
    X(heif_image_handle_has_alpha_channel)                                                                             \
    X(heif_image_handle_release)                                                                                       \
    X(heif_image_release)                                                                                              \
    X(heif_nclx_color_profile_free)

// One pointer per listed function, in a member of the function's own name. A table handed out by
// Open has no null slot, which lets the forwarders call through it without testing the slot.
struct Library {
// The type comes from the header's declaration, so a slot cannot drift from the real signature.
// The leading :: is needed because the member of the same name would otherwise hide the function.
#define PIXMETRA_HEIF_SLOT(name) decltype(&::name) name = nullptr;
    PIXMETRA_HEIF_FUNCTIONS(PIXMETRA_HEIF_SLOT)
#undef PIXMETRA_HEIF_SLOT
};

// The outcome of one try: library is filled only while problem is empty, so a reader needs to test
// just one of them.
struct Opened {
    std::optional<Library> library;
    std::string problem;
};

std::mutex g_lock;  // over everything below
std::string g_soname = PIXMETRA_HEIF_SONAME;
std::function<void(const std::string&)> g_tell;
// Each try, kept for the life of the process as the pointers into the
// library are; the last one, once tried, is the one read.
std::vector<std::unique_ptr<const Opened>> g_tries;
// Null means that no try has been made under the current name. A failed try is stored as well, so
// a missing library is not searched for again on later calls. The pointed-to object belongs to
// g_tries, where unique_ptr keeps its address fixed when the vector grows.
std::atomic<const Opened*> g_opened{nullptr};

// Null when the library lacks the name, which is what Open tests for.
template <typename Function>
Function Symbol(void* handle, const char* name)
{
    return reinterpret_cast<Function>(dlsym(handle, name));
}

// All or nothing: a library that lacks even one listed function is refused as a whole. RTLD_NOW
// brings unresolved symbols to light here, as a failed dlopen, and not in the middle of decoding a
// picture.
Opened Open(const std::string& soname)
{
    Opened opened;
    // Local: libheif's names stay out of the program's own lookups. It
    // stays open for the life of the process, as a linked library would.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and the pointer kept.
        const char* error = dlerror();
        opened.problem = error ? error : soname;
        return opened;
    }
    Library library;
// Only the first missing name is recorded. If heif_image_release and heif_nclx_color_profile_free
// are both absent, problem ends in "heif_image_release fehlt", as that one stands earlier in the
// list.
#define PIXMETRA_HEIF_RESOLVE(name)                                                                                    \
    library.name = Symbol<decltype(library.name)>(handle, #name);                                                      \
    if (library.name == nullptr && opened.problem.empty())                                                             \
        opened.problem = soname + ": " + #name + " fehlt";
    PIXMETRA_HEIF_FUNCTIONS(PIXMETRA_HEIF_RESOLVE)
#undef PIXMETRA_HEIF_RESOLVE
    if (opened.problem.empty())
        opened.library = library;
    return opened;
}

// Double-checked opening: the first caller does the work under g_lock, others arriving meanwhile
// wait for it, and later ones return from the first load.
const Opened& State()
{
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished table behind it.
    if (const Opened* opened = g_opened.load(std::memory_order_acquire))
        return *opened;
    const std::lock_guard<std::mutex> lock(g_lock);
    // Another thread may have finished the try while this one waited for the lock. Relaxed is
    // enough here, as the mutex already orders the two.
    if (const Opened* opened = g_opened.load(std::memory_order_relaxed))
        return *opened;
    const Opened* opened = g_tries.emplace_back(std::make_unique<const Opened>(Open(g_soname))).get();
    // Reached once per try, so the user is not told again for the next picture. g_tell runs with
    // g_lock held and before the result is published: it must not call a heif function or anything
    // else here that takes the lock.
    if (!opened->library) {
        std::fprintf(stderr, "pixmetra: HEIF-Bilder lassen sich nicht öffnen: %s\n", opened->problem.c_str());
        if (g_tell)
            g_tell(opened->problem);
    }
    g_opened.store(opened, std::memory_order_release);
    return *opened;
}

// The pointer stays valid even after another name is set, because g_tries never gives up an entry.
const Library* Heif()
{
    const Opened& opened = State();
    return opened.library ? &*opened.library : nullptr;
}

// What the readers get while libheif is missing: a context whose first
// read fails, so that the picture is refused as one that does not decode.
heif_context* AbsentContext()
{
    // Only the address matters. It is not null, so a caller that checks the allocation still goes
    // on to the read and gets the error there, and it is the same each time, so heif_context_free
    // can recognise it.
    static char stand;
    return reinterpret_cast<heif_context*>(&stand);
}

// The message is a string literal, so the pointer in the returned struct stays good however long
// the caller keeps it.
heif_error Absent()
{
    return {heif_error_Unsupported_feature, heif_suberror_Unsupported_codec, "libheif lässt sich nicht laden"};
}

// Calls the table's function in Slot, or returns absent when there is no table. Result is deduced
// from absent alone, so the argument must have the function's exact return type: that is why
// callers cast nullptr and write size_t{0} instead of 0.
template <auto Library::*Slot, typename Result, typename... Args>
Result Forward(Result absent, Args... args)
{
    const Library* heif = Heif();
    return heif ? (heif->*Slot)(args...) : absent;
}

// For functions without a result: while the library is missing, the call does nothing.
template <auto Library::*Slot, typename... Args>
void ForwardVoid(Args... args)
{
    if (const Library* heif = Heif())
        (heif->*Slot)(args...);
}

}  // namespace

// Asking is enough to trigger the first try, with its message on stderr if it fails.
bool HeifLibraryLoaded()
{
    return Heif() != nullptr;
}

// Empty when the library is in use. Like the question above, it makes the try if none has been
// made.
std::string HeifLibraryProblem()
{
    return State().problem;
}

// Has to be set before the first try to hear of it; a failure that has already happened is not
// reported again. An empty function turns the telling off.
void WhenHeifLibraryMissing(std::function<void(const std::string& problem)> tell)
{
    const std::lock_guard<std::mutex> lock(g_lock);
    g_tell = std::move(tell);
}

// Opens nothing itself: clearing g_opened makes the next call try the new name, even if it equals
// the old one. Earlier tables stay in g_tries, so a call already under way in another thread keeps
// a valid one. soname must not be null.
void UseHeifLibraryNamed(const char* soname)
{
    const std::lock_guard<std::mutex> lock(g_lock);
    g_soname = soname;
    g_opened.store(nullptr, std::memory_order_release);
}

}  // namespace pixmetra

using pixmetra::Library;

heif_context* heif_context_alloc(void)
{
    return pixmetra::Forward<&Library::heif_context_alloc>(pixmetra::AbsentContext());
}

void heif_context_free(heif_context* context)
{
    if (context != pixmetra::AbsentContext())
        pixmetra::ForwardVoid<&Library::heif_context_free>(context);
}

heif_error heif_context_get_primary_image_handle(heif_context* context, heif_image_handle** handle)
{
    // While the library is missing, *handle is not written; callers have to go by the error code.
    // The same holds for the other functions here that return heif_error and fill an output.
    return pixmetra::Forward<&Library::heif_context_get_primary_image_handle>(pixmetra::Absent(), context, handle);
}

heif_error heif_context_read_from_reader(heif_context* context, const heif_reader* reader, void* userdata,
                                         const heif_reading_options* options)
{
    // This is where a picture is refused when libheif is missing: the reader's callbacks are never
    // invoked and the error comes straight back.
    return pixmetra::Forward<&Library::heif_context_read_from_reader>(pixmetra::Absent(), context, reader, userdata,
                                                                      options);
}

void heif_context_set_max_decoding_threads(heif_context* context, int threads)
{
    pixmetra::ForwardVoid<&Library::heif_context_set_max_decoding_threads>(context, threads);
}

heif_error heif_decode_image(const heif_image_handle* handle, heif_image** image, heif_colorspace colourspace,
                             heif_chroma chroma, const heif_decoding_options* options)
{
    return pixmetra::Forward<&Library::heif_decode_image>(pixmetra::Absent(), handle, image, colourspace, chroma,
                                                          options);
}

heif_decoding_options* heif_decoding_options_alloc()
{
    // Null while the library is missing, and the matching free then does nothing.
    return pixmetra::Forward<&Library::heif_decoding_options_alloc>(static_cast<heif_decoding_options*>(nullptr));
}

void heif_decoding_options_free(heif_decoding_options* options)
{
    pixmetra::ForwardVoid<&Library::heif_decoding_options_free>(options);
}

int heif_image_get_height(const heif_image* image, heif_channel channel)
{
    return pixmetra::Forward<&Library::heif_image_get_height>(0, image, channel);
}

const uint8_t* heif_image_get_plane_readonly(const heif_image* image, heif_channel channel, int* stride)
{
    // With no library the result is null and *stride keeps its old value, so the plane has to be
    // tested before the stride is used.
    return pixmetra::Forward<&Library::heif_image_get_plane_readonly>(static_cast<const uint8_t*>(nullptr), image,
                                                                      channel, stride);
}

int heif_image_get_width(const heif_image* image, heif_channel channel)
{
    return pixmetra::Forward<&Library::heif_image_get_width>(0, image, channel);
}

int heif_image_handle_get_chroma_bits_per_pixel(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_chroma_bits_per_pixel>(0, handle);
}

heif_color_profile_type heif_image_handle_get_color_profile_type(const heif_image_handle* handle)
{
    // Reports a picture without a profile, so a caller has no reason to ask for one.
    return pixmetra::Forward<&Library::heif_image_handle_get_color_profile_type>(heif_color_profile_type_not_present,
                                                                                 handle);
}

int heif_image_handle_get_height(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_height>(0, handle);
}

int heif_image_handle_get_ispe_height(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_ispe_height>(0, handle);
}

int heif_image_handle_get_ispe_width(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_ispe_width>(0, handle);
}

int heif_image_handle_get_list_of_thumbnail_IDs(const heif_image_handle* handle, heif_item_id* ids, int count)
{
    // Zero says that no IDs were written; ids is left as it was.
    return pixmetra::Forward<&Library::heif_image_handle_get_list_of_thumbnail_IDs>(0, handle, ids, count);
}

int heif_image_handle_get_luma_bits_per_pixel(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_luma_bits_per_pixel>(0, handle);
}

heif_error heif_image_handle_get_nclx_color_profile(const heif_image_handle* handle, heif_color_profile_nclx** nclx)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_nclx_color_profile>(pixmetra::Absent(), handle, nclx);
}

int heif_image_handle_get_number_of_thumbnails(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_number_of_thumbnails>(0, handle);
}

heif_error heif_image_handle_get_raw_color_profile(const heif_image_handle* handle, void* data)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_raw_color_profile>(pixmetra::Absent(), handle, data);
}

size_t heif_image_handle_get_raw_color_profile_size(const heif_image_handle* handle)
{
    // Zero bytes agrees with the profile type given above while the library is missing.
    return pixmetra::Forward<&Library::heif_image_handle_get_raw_color_profile_size>(size_t{0}, handle);
}

heif_error heif_image_handle_get_thumbnail(const heif_image_handle* handle, heif_item_id id,
                                           heif_image_handle** thumbnail)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_thumbnail>(pixmetra::Absent(), handle, id, thumbnail);
}

int heif_image_handle_get_width(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_get_width>(0, handle);
}

int heif_image_handle_has_alpha_channel(const heif_image_handle* handle)
{
    return pixmetra::Forward<&Library::heif_image_handle_has_alpha_channel>(0, handle);
}

void heif_image_handle_release(const heif_image_handle* handle)
{
    // Without a library no handle was ever handed out, so there is nothing to release.
    pixmetra::ForwardVoid<&Library::heif_image_handle_release>(handle);
}

void heif_image_release(const heif_image* image)
{
    pixmetra::ForwardVoid<&Library::heif_image_release>(image);
}

void heif_nclx_color_profile_free(heif_color_profile_nclx* nclx)
{
    pixmetra::ForwardVoid<&Library::heif_nclx_color_profile_free>(nclx);
}
