#include "app/PictureDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace pixmetra {

PictureDrop::PictureDrop(QWidget& window, std::function<bool()> accepting, std::function<void(const QString&)> dropped,
                         std::function<void(const QStringList&)> droppedSet)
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

std::optional<QString> PictureDrop::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

std::optional<QStringList> PictureDrop::DroppedSet(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return std::nullopt;
        paths << url.toLocalFile();
    }
    return PrintCheckSet(paths);
}

std::optional<QStringList> PictureDrop::PrintCheckSet(const QStringList& paths)
{
    if (paths.isEmpty() || (paths.size() == 1 && !QFileInfo(paths.front()).isDir()))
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
    const std::optional<QString> file = DroppedFile(drop->mimeData());
    const std::optional<QStringList> set = file ? std::nullopt : DroppedSet(drop->mimeData());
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
