// Reads whole picture files into memory and keeps the last one read: the
// Load that learns a photo's size and the LoadScaled that shows it then read
// the file once.
#pragma once

#include "picture/control/LoadResult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace pixmetra {

class PictureFileReader {
public:
    // The file's bytes; none when it is not a regular file, cannot be opened,
    // is empty, is larger than the file limit, or a read fails. A relative
    // path is taken against the current directory. Never waits on a pipe or
    // device.
    std::optional<QByteArray> Read(const QString& path);

    // The same for a file name as the file system holds it (bytes, not
    // necessarily UTF-8); why, when given, gets the reason of a failure.
    std::optional<QByteArray> Read(const QByteArray& name, LoadResult* why);

    // Drops the bytes kept from the last read.
    void Forget();
    bool KeepsBytes() const { return m_identity.has_value(); }

private:
    // Which file, and which version of it, the kept bytes are.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Identity& other) const;
    };

    std::optional<Identity> m_identity;
    QByteArray m_bytes;
};

}  // namespace pixmetra
