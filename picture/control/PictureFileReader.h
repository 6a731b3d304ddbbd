// Reads whole picture files into memory and keeps the last one read: the
// Load that learns a photo's size and the LoadScaled that shows it then read
// the file once.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pixmetra {

class PictureFileReader {
public:
    // The file's bytes; none when it cannot be opened, is empty or a read
    // fails. A relative path is taken against the current directory.
    std::optional<QByteArray> Read(const QString& path);

private:
    QString m_path;
    qint64 m_nSize = -1;
    QDateTime m_modified;
    QByteArray m_bytes;
};

}  // namespace pixmetra
