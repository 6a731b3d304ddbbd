#include "picture/control/PictureFileReader.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace pixmetra {

std::optional<QByteArray> PictureFileReader::Read(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        return std::nullopt;
    }
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    if (absolute == m_path && size == m_nSize && modified == m_modified) {
        return m_bytes;
    }
    m_path.clear();
    m_bytes.clear();
    try {
        QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < size) {
            const qint64 n = file.read(bytes.data() + done, size - done);
            if (n <= 0) {
                return std::nullopt;
            }
            done += n;
        }
        m_path = absolute;
        m_nSize = size;
        m_modified = modified;
        m_bytes = bytes;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace pixmetra
