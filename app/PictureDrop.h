// Dropping picture files on the window: one local file, taken only while
// the window would take a chosen picture; several local files or a folder,
// handed on for a print check at any time. Anything else is refused, over
// the window and over its edits alike (an edit keeps its own text drops).
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace pixmetra {

class PictureDrop : public QObject {
public:
    // Watches window and every edit in it; dropped gets the file's local path
    // once the drop has ended, from the event loop.
    PictureDrop(QWidget& window, std::function<bool()> accepting, std::function<void(const QByteArray&)> dropped,
                std::function<void(const std::vector<std::string>&)> droppedSet);

    // The one local file the data names, as the file system's bytes (the
    // address's own, so a name that is not UTF-8 stays itself), or nothing:
    // several files, a folder, a remote address or data that names no file.
    static std::optional<QByteArray> DroppedFile(const QMimeData* data);
    // Several local files or folders, or one folder, as the file system's
    // bytes: what a print check reads.
    static std::optional<std::vector<std::string>> DroppedSet(const QMimeData* data);
    // The same for paths named otherwise, as on the command line.
    static std::optional<std::vector<std::string>> PrintCheckSet(const std::vector<std::string>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_accepting;
    std::function<void(const QByteArray&)> m_dropped;
    std::function<void(const std::vector<std::string>&)> m_droppedSet;
};

}  // namespace pixmetra
