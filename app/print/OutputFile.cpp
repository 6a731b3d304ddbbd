#include "app/print/OutputFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pixmetra {
namespace {

constexpr const char* kCannotCreate = "Die Datei lässt sich nicht anlegen: ";
constexpr const char* kCannotWrite = "Die Datei lässt sich nicht schreiben: ";
constexpr int kReaderPollMs = 50;
constexpr int kTemporaryNameTries = 100;

std::string Failure(const char* lead, const std::string& path, const std::string& reason)
{
    return lead + path + ": " + reason;
}

// A broken pipe is an error to report, not a signal that ends the program:
// SIGPIPE stays blocked on this thread while it writes, and one it raised
// is taken back before the mask is restored.
class QuietPipe {
public:
    QuietPipe()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~QuietPipe()
    {
        if (m_raised && !m_wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    void Raised() { m_raised = true; }

private:
    sigset_t m_pipe{};
    sigset_t m_old{};
    bool m_wasPending = false;
    bool m_raised = false;
};

// Writes everything to a descriptor that may be non-blocking; 0 or errno.
int WriteAll(int fd, const char* data, std::size_t size, int stallMs)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= std::size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        pollfd wait{fd, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, stallMs);
        if (ready == 0)
            return ETIMEDOUT;
        if (ready < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

std::string StreamIntoPipe(const std::string& path, const char* data, std::size_t size)
{
    // Opening for writing without blocking fails while no reader has the
    // pipe open; a reader started at the same time gets a moment to come.
    int fd = -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipeReaderWaitMs);
    while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0) {
        if (errno != ENXIO)
            return Failure(kCannotWrite, path, WriteFailureReason(errno));
        if (std::chrono::steady_clock::now() >= giveUp)
            return Failure(kCannotWrite, path, "aus der Pipe liest niemand");
        std::this_thread::sleep_for(std::chrono::milliseconds(kReaderPollMs));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISFIFO(opened.st_mode)) {
        ::close(fd);
        return Failure(kCannotCreate, path, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)");
    }
    QuietPipe quiet;
    int error = WriteAll(fd, data, size, kPipeStallMs);
    if (error == EPIPE)
        quiet.Raised();
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == EPIPE)
        return Failure(kCannotWrite, path, "der Leser der Pipe hat vor dem Ende aufgehört");
    if (error == ETIMEDOUT)
        return Failure(kCannotWrite, path, "die Pipe nimmt nichts mehr an");
    return error == 0 ? std::string() : Failure(kCannotWrite, path, WriteFailureReason(error));
}

// A new file beside target, created with the permissions a new file gets
// (0666 less the umask); its descriptor, or -1 with errno set.
int CreateBeside(const std::string& target, std::string& name)
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int i = 0; i < kTemporaryNameTries; ++i) {
        name = target + "." + std::to_string(random() % 1000000000u) + ".part";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the finished file beside its name; 0 or errno. link() never
// replaces: whatever took the name meanwhile stays. File systems without
// hard links (FAT memory cards) get a rename that refuses to replace, or
// one after a last look where even that is missing.
int LinkWithoutReplacing(const std::string& part, const std::string& path)
{
    if (::link(part.c_str(), path.c_str()) == 0)
        return 0;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0)
        return EEXIST;
    return ::rename(part.c_str(), path.c_str()) == 0 ? 0 : errno;
}

std::string ReplaceRegular(const std::string& path, const struct stat* existing, const char* data, std::size_t size)
{
    // A link to a file is followed: the file it names is replaced, the link stays.
    std::string target = path;
    if (existing != nullptr) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) == nullptr)
            return Failure(kCannotCreate, path, WriteFailureReason(errno));
        target = resolved;
        if (::access(target.c_str(), W_OK) != 0)
            return Failure(kCannotCreate, path, WriteFailureReason(errno));
    }
    std::string partName;
    const int fd = CreateBeside(target, partName);
    if (fd < 0)
        return Failure(kCannotCreate, path, WriteFailureReason(errno));
    int error = WriteAll(fd, data, size, -1);
    if (error == 0 && existing != nullptr && ::fchmod(fd, existing->st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Only a regular file (or nothing) is replaced, even if the path changed meanwhile.
    struct stat now {};
    if (error == 0 && ::lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(partName.c_str());
        return Failure(kCannotCreate, path, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)");
    }
    if (error == 0 && ::rename(partName.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(partName.c_str());
        return Failure(kCannotWrite, path, WriteFailureReason(error));
    }
    return "";
}

}  // namespace

std::string WriteNewOutputFile(const std::string& path, const char* data, std::size_t size)
{
    if (path.empty())
        return Failure(kCannotCreate, path, "kein Dateiname");
    std::string partName;
    const int fd = CreateBeside(path, partName);
    if (fd < 0)
        return Failure(kCannotCreate, path, WriteFailureReason(errno));
    int error = WriteAll(fd, data, size, -1);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = LinkWithoutReplacing(partName, path);
    ::unlink(partName.c_str());
    if (error == EEXIST)
        return Failure(kCannotCreate, path, "gibt es schon");
    return error == 0 ? std::string() : Failure(kCannotWrite, path, WriteFailureReason(error));
}

std::string WriteFailureReason(int error)
{
    switch (error) {
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    case EDQUOT: return "der Speicherplatz des Benutzers ist aufgebraucht";
    case EFBIG: return "die Datei wird zu gross für den Datenträger";
    case EROFS: return "der Datenträger ist schreibgeschützt";
    case EACCES:
    case EPERM: return "keine Schreibberechtigung";
    case ENOENT: return "der Ordner fehlt";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case EISDIR: return "ist ein Ordner";
    case ENAMETOOLONG: return "der Pfad ist zu lang";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case EIO: return "Ein-/Ausgabefehler";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    default: return "Fehler " + std::to_string(error);
    }
}

std::string WriteOutputFile(const std::string& path, const char* data, std::size_t size, PipeTarget pipes)
{
    if (path.empty())
        return Failure(kCannotCreate, path, "kein Dateiname");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return ReplaceRegular(path, nullptr, data, size);
        return Failure(kCannotCreate, path, WriteFailureReason(errno));
    }
    if (S_ISREG(info.st_mode))
        return ReplaceRegular(path, &info, data, size);
    if (S_ISDIR(info.st_mode))
        return Failure(kCannotCreate, path, "ist ein Ordner");
    if (S_ISFIFO(info.st_mode) && pipes == PipeTarget::Stream)
        return StreamIntoPipe(path, data, size);
    return Failure(kCannotCreate, path, "ist keine gewöhnliche Datei (Gerät, Pipe oder Socket)");
}

}  // namespace pixmetra
