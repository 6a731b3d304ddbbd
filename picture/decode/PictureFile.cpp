/*
 * Opens a picture file, refuses what cannot be decoded within the file limit, and records its
 * identity from the same stat data that the size checks use. Reads go through pread with an
 * explicit position, so they neither use nor move the descriptor's offset. The Qt device passes
 * its reads on to the same path and adds the check for cancellation.
 */
#include "picture/decode/PictureFile.h"

#include "picture/decode/Operation.h"
#include "picture/decode/PictureLimits.h"
#include "picture/decode/QuietDecoders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmetra {
namespace {

std::int64_t Nanoseconds(const struct timespec& time)
{
    // The seconds are widened before the multiplication so that it runs in 64 bits: 2 s and 5 ns
    // give 2000000005.
    return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& info)
{
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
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

// A kernel's pseudo file tells no size but may still give bytes or fail:
// the reason is what reading it does.
LoadResult SizelessFailure(int fd)
{
    char probe = 0;
    ssize_t n = 0;
    // A signal can interrupt the read before any byte arrives; that says nothing about the file,
    // so it is tried again.
    do {
        n = ::pread(fd, &probe, 1, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return LoadFailed(LoadFailure::ReadFailed, ReadFailureReason(errno));
    }
    if (n > 0) {
        return LoadFailed(LoadFailure::NotRegularFile, "ist keine Bilddatei (eine Datei des Systems ohne Grösse)");
    }
    return LoadFailed(LoadFailure::Empty);
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const
{
    // The change time also catches a rewrite that keeps the size and sets the modification time
    // back. A mere change of permissions moves it too, and so counts as another file.
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
           changedNs == other.changedNs;
}

PictureFile::PictureFile(std::unique_ptr<RegularFile> file, PictureOrigin origin)
    : m_file(std::move(file)), m_origin(std::move(origin))
{
}

std::unique_ptr<PictureFile> PictureFile::Open(const QByteArray& name, LoadResult* why)
{
    // Every decode of a picture starts here.
    QuietDecoders();
    LoadResult ignored;
    LoadResult& failure = why ? *why : ignored;
    failure = LoadResult();
    // A null byte would end the name early once it is used as a C string, and a different file
    // could be opened.
    if (name.isEmpty() || name.contains('\0')) {
        failure = LoadFailed(LoadFailure::CannotOpen, OpenFailureReason(ENOENT));
        return nullptr;
    }
    auto file = std::make_unique<RegularFile>(name.constData());
    if (!file->IsOpen()) {
        failure = OpenFailure(*file);
        return nullptr;
    }
    const struct stat& info = file->Info();
    // This comes before the limit check because a size of 0 has several causes, which only a trial
    // read tells apart.
    if (info.st_size == 0) {
        failure = SizelessFailure(file->Descriptor());
        return nullptr;
    }
    if (info.st_size < 0 || info.st_size > kMaxFileBytes) {
        failure = LoadFailed(LoadFailure::FileTooLarge);
        return nullptr;
    }
    PictureOrigin origin{name, IdentityOf(info)};
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<PictureFile>(new PictureFile(std::move(file), std::move(origin)));
}

std::unique_ptr<PictureFile> PictureFile::Reopen(const PictureOrigin& origin)
{
    std::unique_ptr<PictureFile> file = Open(origin.name, nullptr);
    if (!file || file->Origin().identity != origin.identity) {
        return nullptr;
    }
    return file;
}

long long PictureFile::ReadAt(std::uint64_t pos, void* out, std::size_t count) const
{
    for (;;) {
        const ssize_t n = ::pread(m_file->Descriptor(), out, count, static_cast<off_t>(pos));
        if (n >= 0) {
            return n;
        }
        if (errno != EINTR) {
            // A later success does not clear this, so the value means something only right after a
            // read returned -1.
            m_nLastError = errno;
            return -1;
        }
    }
}

long long PictureFile::ReadUpTo(std::uint64_t pos, void* out, std::size_t count) const
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count) {
        // Each round asks only for the rest: of 10 bytes with 6 read, the next asks for 4 at pos +
        // 6. A failure discards the count, although out may already be partly filled.
        const long long n = ReadAt(pos + done, bytes + done, count - done);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += std::size_t(n);
    }
    return static_cast<long long>(done);
}

// Only a reference and a pointer are kept, so the file and the operation must outlive the device.
PictureFileDevice::PictureFileDevice(const PictureFile& file, const Operation* operation)
    : m_file(file), m_pOperation(operation)
{
    open(QIODevice::ReadOnly);
}

qint64 PictureFileDevice::readData(char* data, qint64 maxSize)
{
    if (Cancelled(m_pOperation)) {
        return -1;
    }
    const long long n = m_file.ReadAt(static_cast<std::uint64_t>(pos()), data, static_cast<std::size_t>(maxSize));
    return n < 0 ? -1 : n;
}

}  // namespace pixmetra
