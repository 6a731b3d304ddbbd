#include "app/PictureDrop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

namespace pixmetra {

PictureDrop::PictureDrop(QWidget& window, std::function<bool()> accepting,
                         std::function<void(const QByteArray&)> dropped,
                         std::function<void(const std::vector<std::string>&)> droppedSet)
    : QObject(&window),
      m_accepting(std::move(accepting)),
      m_dropped(std::move(dropped)),
      m_droppedSet(std::move(droppedSet))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // An edit takes drops itself and would paste a file's address as text.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

namespace {

// The percent-encoded path holds the name's bytes; decoding it to text
// would lose a name that is not UTF-8.
QByteArray PathBytes(const QUrl& url)
{
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty())
        path.prepend(QByteArray("//") + url.host(QUrl::FullyEncoded).toLatin1());
    return path;
}

bool IsFolder(const char* path)
{
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<QByteArray> PictureDrop::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QByteArray path = PathBytes(urls.front());
    if (path.isEmpty() || IsFolder(path.constData()))
        return std::nullopt;
    return path;
}

std::optional<std::vector<std::string>> PictureDrop::DroppedSet(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        const QByteArray path = url.isLocalFile() ? PathBytes(url) : QByteArray();
        if (path.isEmpty())
            return std::nullopt;
        paths.push_back(path.toStdString());
    }
    return PrintCheckSet(paths);
}

std::optional<std::vector<std::string>> PictureDrop::PrintCheckSet(const std::vector<std::string>& paths)
{
    if (paths.empty() || (paths.size() == 1 && !IsFolder(paths.front().c_str())))
        return std::nullopt;
    return paths;
}

bool PictureDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const bool overEdit = watched != parent();
    // Text without addresses stays the edit's to take.
    if (overEdit && !drop->mimeData()->hasUrls())
        return false;
    const std::optional<QByteArray> file = DroppedFile(drop->mimeData());
    const std::optional<std::vector<std::string>> set = file ? std::nullopt : DroppedSet(drop->mimeData());
    if ((!file || !m_accepting()) && !set) {
        drop->ignore();
        return true;
    }
    // A copy, never a move: the file stays where it is.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // After the drop has ended: the source waits for its answer, not for the decode.
        if (file) {
            QMetaObject::invokeMethod(
                this, [this, path = *file] { m_dropped(path); }, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(
                this, [this, paths = *set] { m_droppedSet(paths); }, Qt::QueuedConnection);
        }
    }
    return true;
}

}  // namespace pixmetra
