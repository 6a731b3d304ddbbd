// Preloaded into a tool under test to make the file it reads change while
// it is read, the same way on every run: PIXMETRA_CUT_PATH is cut to
// PIXMETRA_CUT_TO bytes just before the first pread, and a pread reaching
// past PIXMETRA_FAIL_FROM fails as a failing disk would.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using Pread = ssize_t (*)(int, void*, size_t, off_t);

bool g_cut = false;

long long Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? -1 : std::atoll(value);
}

ssize_t Read(const char* symbol, int fd, void* out, size_t count, off_t pos)
{
    if (!g_cut) {
        g_cut = true;
        const char* path = std::getenv("PIXMETRA_CUT_PATH");
        if (path != nullptr && truncate(path, static_cast<off_t>(Setting("PIXMETRA_CUT_TO"))) != 0) {
            std::abort();
        }
    }
    const long long failFrom = Setting("PIXMETRA_FAIL_FROM");
    if (failFrom >= 0 && static_cast<long long>(pos) + static_cast<long long>(count) > failFrom) {
        errno = EIO;
        return -1;
    }
    static Pread next = nullptr;
    if (next == nullptr) {
        next = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, symbol));
    }
    return next(fd, out, count, pos);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* out, size_t count, off_t pos)
{
    return Read("pread", fd, out, count, pos);
}

extern "C" ssize_t pread64(int fd, void* out, size_t count, off_t pos)
{
    return Read("pread64", fd, out, count, pos);
}
