// The program's own help window: the compiled help book with its table of
// contents, back and forward. It has no owner, so the form stays usable.
#pragma once

#include "app/help/ChmArchive.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace pixmetra::help {

class HelpBrowser;
struct ContentsEntry;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the book at page, or at its default topic when page is empty,
    // reusing the open window of the same file. Returns nothing, and shows
    // nothing, when the file cannot be read as a help book.
    static HelpWindow* Show(const QString& path, const QString& page = {});
    ~HelpWindow() override;

    HelpBrowser* Browser() const { return m_browser; }
    QTreeWidget* Contents() const { return m_contents; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }
    void ShowDefaultTopic();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HelpWindow(std::unique_ptr<ChmArchive> archive, const QString& path);
    void FillContents();
    void FitContentsWidth();
    void AddEntries(QTreeWidgetItem* parent, const std::vector<ContentsEntry>& entries);
    void OpenContentsItem(QTreeWidgetItem* item);
    void MarkCurrentTopic(const QUrl& topic);
    void UpdateTitle();
    void ShowPage(const QString& page);

    std::unique_ptr<ChmArchive> m_archive;
    QString m_path;
    HelpBrowser* m_browser;
    QTreeWidget* m_contents;
    QSplitter* m_splitter;
    QAction* m_back;
    QAction* m_forward;
};

}  // namespace pixmetra::help
