#include "picture/control/PictureFileReader.h"

#include "picture/control/PictureLimits.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra {
namespace {

// A file descriptor closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool IsReadablePicture(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxFileBytes;
}

std::int64_t Nanoseconds(const struct timespec& time)
{
    return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

bool ReadAll(int fd, char* out, std::int64_t size)
{
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool PictureFileReader::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs;
}

std::optional<QByteArray> PictureFileReader::Read(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // Checked before opening, since opening a FIFO waits for a writer and
    // opening a device may have effects of its own.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !IsReadablePicture(info)) {
        return std::nullopt;
    }
    // Without blocking, and checked again on what was opened: the path may
    // have been replaced in between.
    const OpenFile file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !IsReadablePicture(info)) {
        return std::nullopt;
    }
    const Identity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                            Nanoseconds(info.st_ctim)};
    if (m_identity && *m_identity == identity) {
        return m_bytes;
    }
    Forget();
    try {
        QByteArray bytes(static_cast<qsizetype>(identity.size), Qt::Uninitialized);
        if (!ReadAll(file.fd(), bytes.data(), identity.size)) {
            return std::nullopt;
        }
        m_identity = identity;
        m_bytes = bytes;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void PictureFileReader::Forget()
{
    m_identity.reset();
    m_bytes = QByteArray();
}

}  // namespace pixmetra
