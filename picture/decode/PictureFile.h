// A picture file opened for one decode: its name, which version of it it is,
// and bounded reads at any place, so that a decoder costs what it needs and
// never the whole file. Nothing of it is kept once the decode has ended: a
// later decode opens the name again and checks that it is the same file.
#pragma once

#include "picture/decode/LoadResult.h"
#include "picture/header/RegularFile.h"

#include <QByteArray>
#include <QIODevice>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace pixmetra {

// Which file, and which version of it: a file replaced or rewritten under
// the same name is another one.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Where a decoded picture came from, to decode it again.
struct PictureOrigin {
    QByteArray name;  // the file system's bytes
    FileIdentity identity;
};

struct Operation;

class PictureFile {
public:
    // Opens a regular file whose size is within the file limit, without
    // waiting on a pipe or device; null with the reason in why otherwise.
    static std::unique_ptr<PictureFile> Open(const QByteArray& name, LoadResult* why);

    // Opens origin's name again; null when it is gone or is another file now.
    static std::unique_ptr<PictureFile> Reopen(const PictureOrigin& origin);

    const PictureOrigin& Origin() const { return m_origin; }
    // For a library that reads through a descriptor of its own.
    int Descriptor() const { return m_file->Descriptor(); }
    std::int64_t Size() const { return m_origin.identity.size; }

    // Up to count bytes from pos: the number read, 0 at the end, or -1 on a
    // failure, whose errno LastError() keeps.
    long long ReadAt(std::uint64_t pos, void* out, std::size_t count) const;
    int LastError() const { return m_nLastError; }

    // The same, reading again after a short read until count bytes are in
    // or the file ends.
    long long ReadUpTo(std::uint64_t pos, void* out, std::size_t count) const;

private:
    PictureFile(std::unique_ptr<RegularFile> file, PictureOrigin origin);

    std::unique_ptr<RegularFile> m_file;
    PictureOrigin m_origin;
    mutable int m_nLastError = 0;
};

// A read-only device over a picture file for Qt's image readers. Its reads
// fail once the operation it reads for is cancelled, which ends the decode.
class PictureFileDevice : public QIODevice {
public:
    PictureFileDevice(const PictureFile& file, const Operation* operation);
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.Size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const PictureFile& m_file;
    const Operation* m_pOperation;
};

}  // namespace pixmetra
