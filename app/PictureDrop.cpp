#include "app/PictureDrop.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

namespace pixmetra {

PictureDrop::PictureDrop(QWidget& window, std::function<bool()> accepting,
                         std::function<void(const QByteArray&)> dropped)
    : QObject(&window), m_accepting(std::move(accepting)), m_dropped(std::move(dropped))
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // An edit takes drops itself and would paste a file's address as text.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

std::optional<QByteArray> PictureDrop::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QUrl& url = urls.front();
    // The percent-encoded path holds the name's bytes; decoding it to text
    // would lose a name that is not UTF-8.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty())
        path.prepend(QByteArray("//") + url.host(QUrl::FullyEncoded).toLatin1());
    struct stat info {};
    if (path.isEmpty() || (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
        return std::nullopt;
    return path;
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
    if (!file || !m_accepting()) {
        drop->ignore();
        return true;
    }
    // A copy, never a move: the file stays where it is.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        // After the drop has ended: the source waits for its answer, not for the decode.
        QMetaObject::invokeMethod(
            this, [this, path = *file] { m_dropped(path); }, Qt::QueuedConnection);
    }
    return true;
}

}  // namespace pixmetra
