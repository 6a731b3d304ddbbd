#include "picture/control/PictureFileReader.h"

#include "picture/control/PictureLimits.h"
#include "picture/header/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra {
namespace {

bool HasReadableSize(const struct stat& info)
{
    return info.st_size > 0 && info.st_size <= kMaxFileBytes;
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
    const RegularFile file(name.constData());
    if (!file.IsOpen() || !HasReadableSize(file.Info())) {
        return std::nullopt;
    }
    const struct stat& info = file.Info();
    const Identity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                            Nanoseconds(info.st_ctim)};
    if (m_identity && *m_identity == identity) {
        return m_bytes;
    }
    Forget();
    try {
        QByteArray bytes(static_cast<qsizetype>(identity.size), Qt::Uninitialized);
        if (!ReadAll(file.Descriptor(), bytes.data(), identity.size)) {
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
