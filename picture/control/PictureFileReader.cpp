/*
 * Turns a file name into the file's bytes, and answers a repeated request from memory while the
 * file on disk is still the one last read. Read opens the file on every call, turns away names,
 * file types and sizes it cannot take, and compares identities before it loads the content.
 * m_identity and m_bytes are set together after a complete read, so bytes from a read that broke
 * off are not kept.
 */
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

LoadResult SizeFailure(const struct stat& info)
{
    return LoadFailed(info.st_size <= 0 ? LoadFailure::Empty : LoadFailure::FileTooLarge);
}

// A kernel's pseudo file tells no size but may still give bytes or fail:
// the reason is what reading it does.
LoadResult SizelessFailure(int fd)
{
    char probe = 0;
    ssize_t n = 0;
    // A signal may interrupt the read before it gives a byte; that is no failure of the file, so
    // the probe is repeated.
    do {
        n = ::read(fd, &probe, 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(errno));
    }
    if (n > 0) {
        return LoadFailed(LoadFailure::NotRegularFile, "ist keine Bilddatei (eine Datei des Systems ohne Grösse)");
    }
    return LoadFailed(LoadFailure::Empty);
}

LoadResult OpenFailure(const RegularFile& file)
{
    switch (file.Why()) {
    case RegularFile::Failure::None: break;
    case RegularFile::Failure::CannotOpen: return LoadFailed(LoadFailure::CannotOpen, OpenFailureReason(file.Error()));
    case RegularFile::Failure::NotRegular: return LoadFailed(LoadFailure::NotRegularFile);
    case RegularFile::Failure::ReadFailed: return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(file.Error()));
    }
    return LoadResult();
}

std::int64_t Nanoseconds(const struct timespec& time)
{
    // One number makes the times easy to compare: 2 s and 5 ns give 2000000005. The multiplication
    // runs in 64 bits, enough for about 292 years either side of 1970.
    return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

// errno of the failed read, or 0 when the file ended early.
int ReadAll(int fd, char* out, std::int64_t size)
{
    std::int64_t done = 0;
    while (done < size) {
        // One read may return less than asked for: of 10 bytes the first may give 4, and the next
        // then asks for 6 at out + 4.
        const ssize_t n = ::read(fd, out + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return errno;
        }
        if (n == 0) {
            return EIO;  // shorter than it said: changed while read
        }
        done += n;
    }
    return 0;
}

}  // namespace

bool PictureFileReader::Identity::operator==(const Identity& other) const
{
    // The change time catches a rewrite of equal length whose modification time was set back
    // afterwards.
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs;
}

std::optional<QByteArray> PictureFileReader::Read(const QString& path)
{
    return Read(QFile::encodeName(path), nullptr);
}

std::optional<QByteArray> PictureFileReader::Read(const QByteArray& name, LoadResult* why)
{
    LoadResult ignored;
    LoadResult& failure = why ? *why : ignored;
    failure = LoadResult();
    // The name goes on as a C string, which ends at its first zero byte: "a\0b" would open the
    // file "a".
    if (name.isEmpty() || name.contains('\0')) {
        failure = LoadFailed(LoadFailure::CannotOpen, OpenFailureReason(ENOENT));
        return std::nullopt;
    }
    const RegularFile file(name.constData());
    if (!file.IsOpen()) {
        failure = OpenFailure(file);
        return std::nullopt;
    }
    const struct stat& info = file.Info();
    if (info.st_size == 0) {
        failure = SizelessFailure(file.Descriptor());
        return std::nullopt;
    }
    if (info.st_size < 0 || info.st_size > kMaxFileBytes) {
        failure = SizeFailure(info);
        return std::nullopt;
    }
    const Identity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                            Nanoseconds(info.st_ctim)};
    if (m_identity && *m_identity == identity) {
        return m_bytes;
    }
    // Dropped before the new buffer is allocated, so that this reader does not hold two files of
    // up to 512 MiB each at once.
    Forget();
    try {
        QByteArray bytes(static_cast<qsizetype>(identity.size), Qt::Uninitialized);
        if (const int error = ReadAll(file.Descriptor(), bytes.data(), identity.size)) {
            failure = LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(error));
            return std::nullopt;
        }
        m_identity = identity;
        m_bytes = bytes;
        return bytes;
    } catch (const std::bad_alloc&) {
        failure = LoadFailed(LoadFailure::OverLimits);
        return std::nullopt;
    }
}

void PictureFileReader::Forget()
{
    m_identity.reset();
    // Callers that still hold the array keep their bytes, since QByteArray shares its data by
    // reference count.
    m_bytes = QByteArray();
}

}  // namespace pixmetra
