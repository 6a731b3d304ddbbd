// Dropping picture files on the window: one local file, taken only while
// the window would take a chosen picture; several local files or a folder,
// handed on for a print check at any time. Anything else is refused, over
// the window and over its edits alike (an edit keeps its own text drops).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace pixmetra {

class PictureDrop : public QObject {
public:
    // Watches window and every edit in it; dropped gets the file's local path
    // once the drop has ended, from the event loop.
    PictureDrop(QWidget& window, std::function<bool()> accepting, std::function<void(const QString&)> dropped,
                std::function<void(const QStringList&)> droppedSet);

    // The one local file the data names, or nothing: several files, a folder,
    // a remote address or data that names no file at all.
    static std::optional<QString> DroppedFile(const QMimeData* data);
    // Several local files or folders, or one folder: what a print check reads.
    static std::optional<QStringList> DroppedSet(const QMimeData* data);
    // The same for paths named otherwise, as on the command line.
    static std::optional<QStringList> PrintCheckSet(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_accepting;
    std::function<void(const QString&)> m_dropped;
    std::function<void(const QStringList&)> m_droppedSet;
};

}  // namespace pixmetra
