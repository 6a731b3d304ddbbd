#include "app/help/HelpWindow.h"

#include "app/help/HelpBrowser.h"
#include "app/help/HhcContents.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pixmetra::help {
namespace {

QPointer<HelpWindow>& OpenWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

constexpr int kTopicRole = Qt::UserRole;

}  // namespace

HelpWindow* HelpWindow::Show(const QString& path)
{
    const QString canonical = QFileInfo(path).absoluteFilePath();
    QPointer<HelpWindow>& open = OpenWindow();
    if (open && open->m_path == canonical) {
        open->ShowDefaultTopic();
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto archive = ChmArchive::Open(canonical.toStdString());
    if (!archive)
        return nullptr;
    if (open)
        open->close();
    auto* window = new HelpWindow(std::move(archive), canonical);
    // The form that asked for help lends its icon.
    if (QWidget* asking = QApplication::activeWindow())
        window->setWindowIcon(asking->windowIcon());
    open = window;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(std::unique_ptr<ChmArchive> archive, const QString& path)
    : QWidget(nullptr), m_archive(std::move(archive)), m_path(path)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);

    auto* toolbar = new QToolBar(this);
    m_back = toolbar->addAction(QStringLiteral("Zurück"));
    m_forward = toolbar->addAction(QStringLiteral("Vorwärts"));
    QAction* home = toolbar->addAction(QStringLiteral("Startseite"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_contents = new QTreeWidget(splitter);
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    m_browser = new HelpBrowser(*m_archive, splitter);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 560});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, &HelpWindow::ShowDefaultTopic);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // The browser tells the new address before source() returns it.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        MarkCurrentTopic(url);
        UpdateTitle();
    });
    connect(m_contents, &QTreeWidget::itemActivated, this, &HelpWindow::OpenContentsItem);
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::OpenContentsItem);

    FillContents();
    resize(800, 600);
    ShowDefaultTopic();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowDefaultTopic()
{
    m_browser->setSource(TopicUrl(m_archive->DefaultTopic()));
}

void HelpWindow::FillContents()
{
    std::vector<ContentsEntry> entries;
    if (!m_archive->ContentsFile().empty()) {
        if (const auto sitemap = m_archive->Read(m_archive->ContentsFile()))
            entries = ParseContents(*sitemap);
    }
    AddEntries(nullptr, entries);
    m_contents->expandAll();
    m_contents->setVisible(!entries.empty());
}

void HelpWindow::AddEntries(QTreeWidgetItem* parent, const std::vector<ContentsEntry>& entries)
{
    for (const ContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, QString::fromStdString(entry.name));
        if (!entry.local.empty()) {
            const QUrl base = TopicUrl(m_archive->ContentsFile());
            item->setData(0, kTopicRole, base.resolved(QUrl(QString::fromStdString(entry.local))));
        }
        AddEntries(item, entry.children);
    }
}

void HelpWindow::OpenContentsItem(QTreeWidgetItem* item)
{
    const QUrl url = item ? item->data(0, kTopicRole).toUrl() : QUrl();
    if (url.isValid() && !url.isEmpty() && url != m_browser->source())
        m_browser->setSource(url);
}

void HelpWindow::MarkCurrentTopic(const QUrl& topic)
{
    const QUrl current = topic.adjusted(QUrl::RemoveFragment);
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        const QUrl url = (*it)->data(0, kTopicRole).toUrl().adjusted(QUrl::RemoveFragment);
        if (url == current) {
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentItem(*it);
            return;
        }
    }
}

void HelpWindow::UpdateTitle()
{
    const QString book = QString::fromStdString(m_archive->Title());
    const QString topic = m_browser->documentTitle();
    if (book.isEmpty())
        setWindowTitle(topic.isEmpty() ? QStringLiteral("Hilfe") : topic);
    else if (topic.isEmpty() || topic == book)
        setWindowTitle(book);
    else
        setWindowTitle(book + QStringLiteral(" – ") + topic);
}

}  // namespace pixmetra::help
