/*
 * Keeps at most one current help window, which joins a contents tree to a browser reading from the
 * same archive. Show either reuses that window or builds a new one, whose constructor wires the
 * signals, fills the tree and loads the default topic. Clicks in the tree become addresses for the
 * browser. Each address the browser reports comes back to mark the matching tree entry and renew
 * the title, so links, history and tree stay in step by one path.
 */
#include "app/help/HelpWindow.h"

#include "app/help/BookPath.h"
#include "app/help/HelpBrowser.h"
#include "app/help/HelpLimits.h"
#include "app/help/HhcContents.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pixmetra::help {
namespace {

QPointer<HelpWindow>& OpenWindow()
{
    // Becomes null by itself when the window is deleted, so Show never meets a dangling pointer.
    static QPointer<HelpWindow> window;
    return window;
}

// Where a tree item keeps the address of its page; items without a page have no data here.
constexpr int kTopicRole = Qt::UserRole;

// The size the window asks for, and the share of the screen it never exceeds.
constexpr int kPreferredWidth = 800;
constexpr int kPreferredHeight = 600;
constexpr double kMaxScreenShare = 0.8;
constexpr int kMinContentsWidth = 240;

// Inside the available part of the screen the asking window is on, centred
// there, frame included.
void PlaceOnScreen(QWidget& window, const QWidget* asking)
{
    // Falls back to the primary screen, and without any screen only the size is set. On an
    // available area of 1000 x 700 the window gets 784 x 520, which with the frame allowance makes
    // 800 x 560, placed 100 from the left and 70 from the top.
    QScreen* screen = asking ? asking->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(kPreferredWidth, kPreferredHeight);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame is not known before the window is shown; allow what window
    // managers usually draw.
    const QMargins frame(8, 32, 8, 8);
    const int width =
        std::min(kPreferredWidth, static_cast<int>(available.width() * kMaxScreenShare) - frame.left() - frame.right());
    const int height = std::min(kPreferredHeight,
                                static_cast<int>(available.height() * kMaxScreenShare) - frame.top() - frame.bottom());
    // On a tiny screen the share less the frame can be zero or negative.
    window.resize(std::max(width, 1), std::max(height, 1));
    const int outerWidth = window.width() + frame.left() + frame.right();
    const int outerHeight = window.height() + frame.top() + frame.bottom();
    window.move(available.left() + (available.width() - outerWidth) / 2,
                available.top() + (available.height() - outerHeight) / 2);
}

}  // namespace

HelpWindow* HelpWindow::Show(const QString& path, const QString& page)
{
    // Made absolute so that a relative path finds the window already open for the same file.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    QPointer<HelpWindow>& open = OpenWindow();
    if (open && open->m_path == canonical) {
        open->ShowPage(page);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    // Opened before the old window is closed, so a file that cannot be read leaves that window as
    // it was.
    auto archive = ChmArchive::Open(canonical.toStdString());
    if (!archive)
        return nullptr;
    if (open)
        open->close();
    auto* window = new HelpWindow(std::move(archive), canonical);
    // The form that asked for help lends its icon.
    QWidget* asking = QApplication::activeWindow();
    if (asking)
        window->setWindowIcon(asking->windowIcon());
    PlaceOnScreen(*window, asking);
    // The constructor has already loaded the default topic; a different page is a second
    // navigation on top of it.
    window->ShowPage(page);
    open = window;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(std::unique_ptr<ChmArchive> archive, const QString& path)
    : QWidget(nullptr), m_archive(std::move(archive)), m_path(path)
{
    // Nobody owns the window, so closing it is what frees it and the archive with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);

    auto* toolbar = new QToolBar(this);
    m_back = toolbar->addAction(QStringLiteral("Zurück"));
    m_forward = toolbar->addAction(QStringLiteral("Vorwärts"));
    QAction* home = toolbar->addAction(QStringLiteral("Startseite"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    // Disabled until the browser's history signals, connected below, say otherwise.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_contents = new QTreeWidget(splitter);
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    // The browser keeps only a reference to the archive, which must therefore last as long as
    // pages are loaded.
    m_browser = new HelpBrowser(*m_archive, splitter);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    m_splitter = splitter;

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
    // Activation covers the keyboard. Where a click also activates, both signals arrive, and
    // OpenContentsItem ignores the second because the page is then already the source.
    connect(m_contents, &QTreeWidget::itemActivated, this, &HelpWindow::OpenContentsItem);
    connect(m_contents, &QTreeWidget::itemClicked, this, &HelpWindow::OpenContentsItem);

    // The tree is filled before the first page loads, because the address signal looks for its
    // entry there.
    FillContents();
    resize(kPreferredWidth, kPreferredHeight);
    ShowDefaultTopic();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowDefaultTopic()
{
    m_browser->setSource(TopicUrl(m_archive->DefaultTopic()));
}

void HelpWindow::ShowPage(const QString& page)
{
    if (page.isEmpty()) {
        ShowDefaultTopic();
        return;
    }
    // Names are taken from the book's root, so "index.html" becomes "/index.html". A reference
    // that leads out of the book gives the default topic instead.
    const auto path = ResolveInBook("/", page.toStdString());
    m_browser->setSource(path ? TopicUrl(*path) : TopicUrl(m_archive->DefaultTopic()));
}

// Escape closes the help only; the form it was opened from stays.
void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::FillContents()
{
    std::vector<ContentsEntry> entries;
    if (!m_archive->ContentsFile().empty()) {
        // The contents are read within the same bound as a page.
        if (const auto sitemap = m_archive->Read(m_archive->ContentsFile(), kMaxPageBytes))
            entries = ParseContents(*sitemap);
    }
    AddEntries(nullptr, entries);
    // Expanded before the width is fitted, so that nested titles count too.
    m_contents->expandAll();
    // A book without readable contents shows the browser alone.
    m_contents->setVisible(!entries.empty());
    FitContentsWidth();
}

void HelpWindow::FitContentsWidth()
{
    // Wide enough for the longest title, but never more than half the window.
    m_contents->resizeColumnToContents(0);
    const int frame = m_contents->frameWidth() * 2;
    const int wanted =
        m_contents->header()->sectionSize(0) + frame + m_contents->verticalScrollBar()->sizeHint().width();
    // In a window 800 wide, a wanted width of 500 becomes 400 and one of 180 becomes 240. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires;
    // a window 400 wide thus still gives the tree 240.
    const int width = std::clamp(wanted, kMinContentsWidth, std::max(kMinContentsWidth, this->width() / 2));
    // Short contents may be dragged narrower than their first width, down to what the titles need.
    m_contents->setMinimumWidth(std::min(wanted, width));
    m_splitter->setSizes({width, std::max(this->width() - width, 1)});
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Refits only when the tree has been squeezed below its minimum; otherwise the splitter
    // position is kept.
    if (m_contents->isVisible() && m_contents->width() < m_contents->minimumWidth())
        FitContentsWidth();
}

// Adds the entries in book order and recurses into their children; a null parent means the top
// level.
void HelpWindow::AddEntries(QTreeWidgetItem* parent, const std::vector<ContentsEntry>& entries)
{
    for (const ContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, QString::fromStdString(entry.name));
        // Entries that lead out of the book stay in the tree without a page.
        if (const auto path = ResolveInBook(m_archive->ContentsFile(), entry.local)) {
            QUrl url = TopicUrl(*path);
            // ResolveInBook drops the fragment, so it is put back here: "a.html#b" in a contents
            // file at the root gives the page "/a.html" with the fragment "b".
            const std::size_t hash = entry.local.find('#');
            if (hash != std::string::npos)
                url.setFragment(QString::fromStdString(entry.local.substr(hash + 1)));
            item->setData(0, kTopicRole, url);
        }
        AddEntries(item, entry.children);
    }
}

void HelpWindow::OpenContentsItem(QTreeWidgetItem* item)
{
    // A heading without a page yields an empty address and a click on it does nothing. The
    // comparison includes the fragment, so another section of the shown page still opens.
    const QUrl url = item ? item->data(0, kTopicRole).toUrl() : QUrl();
    if (url.isValid() && !url.isEmpty() && url != m_browser->source())
        m_browser->setSource(url);
}

void HelpWindow::MarkCurrentTopic(const QUrl& topic)
{
    // Fragments are ignored on both sides, so the first entry in tree order that leads to the page
    // is marked. Without a match the previous mark stays.
    const QUrl current = topic.adjusted(QUrl::RemoveFragment);
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        const QUrl url = (*it)->data(0, kTopicRole).toUrl().adjusted(QUrl::RemoveFragment);
        if (url == current) {
            // The mark is moved by the program, so the tree's signals are held back as if nobody
            // had chosen an entry.
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentItem(*it);
            return;
        }
    }
}

void HelpWindow::UpdateTitle()
{
    // Book "Manual" and topic "Printing" give "Manual – Printing"; equal titles appear once, and a
    // missing one leaves the other alone.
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
