// The help window as the user meets it: opened through the real seam with
// the built help book, links and contents clicked with the mouse.
#include "app/help/HelpWindow.h"

#include "app/CPixmetraApp.h"
#include "app/UserDialogs.h"
#include "app/help/HelpBrowser.h"
#include "app/help/HelpStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

namespace pixmetra::test {
namespace {

using help::HelpWindow;

// Qt's list of top-level widgets holds hidden ones too, so visibility is checked; a closed window
// still awaiting deletion is not counted.
std::vector<HelpWindow*> OpenHelpWindows()
{
    std::vector<HelpWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible())
            windows.push_back(window);
    }
    return windows;
}

// Closing alone leaves the deletion pending. Delivering the deferred deletes here, for all
// objects, destroys the windows before the next test looks for one.
void CloseHelpWindows()
{
    for (HelpWindow* window : OpenHelpWindows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both events are delivered synchronously, so the caller can check the effect on its next line.
// The position is in the target's own coordinates, which for scrolling widgets means passing the
// viewport. The release reports no button held, since that state describes the mouse after the
// event.
void Click(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Clicks the first link to href in the shown page, as the user would.
bool ClickLink(help::HelpBrowser& browser, const QString& href)
{
    // Walks every block and its fragments; href must match the link as written in the page, not
    // the resolved chm:/ address. True means a link was clicked, not that a page opened, so
    // callers check the source themselves.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser.document());
            // Fragment positions count from the start of the document. One further puts the cursor
            // just behind the link's first character.
            cursor.setPosition(fragment.position() + 1);
            browser.ensureCursorVisible();
            // The browser scrolls to its own cursor, so the cursor is set first and the rectangle
            // taken only after scrolling. That rectangle lies at the right edge of the first
            // character; two pixels to the left is inside the link.
            browser.setTextCursor(cursor);
            browser.ensureCursorVisible();
            Click(browser.viewport(), browser.cursorRect(cursor).center() - QPoint(2, 0));
            // Returns at once because the click can replace the document, which would leave the
            // block and fragment iterators dangling.
            return true;
        }
    }
    return false;
}

// Each test opens its window through DesktopDialogs, as the program does, and TearDown closes
// whatever is left, also after a failed assertion.
class HelpWindowTest : public ::testing::Test {
protected:
    void TearDown() override { CloseHelpWindows(); }

    // Opens through the program's seam, noting any modal box that appears
    // besides a form already running.
    HelpWindow* OpenThroughSeam(const QString& path)
    {
        // Remembered so that a form already running is not mistaken for a message box and closed.
        QWidget* running = QApplication::activeModalWidget();
        // The timer fires in whatever event loop runs next: that of a modal box opened inside
        // ShowHelp, or else processEvents below. Closing the box lets ShowHelp return; otherwise
        // the test would wait for a user.
        QTimer::singleShot(0, [this, running] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != running) {
                m_modalSeen = true;
                modal->close();
            }
        });
        DesktopDialogs dialogs;
        dialogs.ShowHelp(path);
        QCoreApplication::processEvents();
        const auto windows = OpenHelpWindows();
        // Null stands for no window as well as for more than one, so a caller's null check also
        // catches a second window.
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // Stays set for the rest of the test once a box was seen.
    bool m_modalSeen = false;
};

TEST_F(HelpWindowTest, BuiltBookOpensAtItsDefaultTopicBesideTheForm)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(m_modalSeen);
    // No parent and no modality: the help stands beside the form instead of belonging to it.
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    help::HelpBrowser& browser = *window->Browser();
    EXPECT_EQ(browser.source(), QUrl("chm:/index.html"));
    EXPECT_EQ(browser.documentTitle(), "Pixmetra-Hilfe");
    EXPECT_EQ(window->windowTitle(), "Pixmetra-Hilfe");
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("Pixmetra plant Fotoabzüge.")));
    EXPECT_FALSE(window->BackAction()->isEnabled());

    // The style sheet comes out of the book too: headings are large.
    const QTextBlock heading = browser.document()->findBlock(browser.toPlainText().indexOf("Pixmetra\n"));
    // The line break in the search text picks the heading; the sentence "Pixmetra plant
    // Fotoabzüge." does not match it.
    EXPECT_EQ(heading.blockFormat().headingLevel(), 1);
    EXPECT_GT(heading.charFormat().font().pointSizeF(), browser.font().pointSizeF());
}

TEST_F(HelpWindowTest, LinksLeadToOtherTopicsAndBackAndForward)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    help::HelpBrowser& browser = *window->Browser();

    ASSERT_TRUE(ClickLink(browser, "arten.html"));
    EXPECT_EQ(browser.source(), QUrl("chm:/arten.html"));
    EXPECT_EQ(browser.documentTitle(), "Die drei Modi der Berechnung");
    // Book title, dash, page title. On the start page both titles are the same and the window
    // shows it once, as the test above checks.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pixmetra-Hilfe – Die drei Modi der Berechnung"));
    EXPECT_TRUE(browser.toPlainText().contains("1772 x 1181 px"));
    ASSERT_TRUE(window->BackAction()->isEnabled());

    window->BackAction()->trigger();
    EXPECT_EQ(browser.source(), QUrl("chm:/index.html"));
    ASSERT_TRUE(window->ForwardAction()->isEnabled());
    window->ForwardAction()->trigger();
    EXPECT_EQ(browser.source(), QUrl("chm:/arten.html"));

    // A page's pictures come out of the book, relative to the page.
    ASSERT_TRUE(ClickLink(browser, "optionen.html"));
    EXPECT_EQ(browser.source(), QUrl("chm:/optionen.html"));
    for (const char* picture : {"bilder/rand.png", "bilder/beschnitt.png", "bilder/gedreht.png"}) {
        // Asked for by the relative address the page uses, so this fails if addresses are not
        // resolved against the page; a picture that cannot be found gives a null image.
        const QImage image = browser.document()->resource(QTextDocument::ImageResource, QUrl(picture)).value<QImage>();
        EXPECT_FALSE(image.isNull()) << picture;
        EXPECT_GT(image.width(), 100) << picture;
    }
}

// Clicks entries by their index below the single root, so the order of the names checked here is
// what the later child numbers rely on: 1 is the CCD page, 4 the inputs, 5 the paper formats, 6
// printing.
TEST_F(HelpWindowTest, ContentsListTheTopicsAndOpenThemWhenClicked)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    QTreeWidget& contents = *window->Contents();
    EXPECT_TRUE(contents.isVisible());
    ASSERT_EQ(contents.topLevelItemCount(), 1);
    QTreeWidgetItem* top = contents.topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("Übersicht"));
    QStringList names;
    for (int i = 0; i < top->childCount(); ++i)
        names << top->child(i)->text(0);
    EXPECT_EQ(names, (QStringList{"Die drei Modi der Berechnung", "Der CCD-Typ", "Die drei Optionen",
                                  "Die Vorschau und ihre Schnittlinien", "Eingaben und Meldungen",
                                  QStringLiteral("Papierformate und Druckprüfung"), "Drucken und Druckvorschau",
                                  QStringLiteral("Druckbogen und Dateien für das Labor")}));

    // The printing page says what the three print entries of "Datei" do.
    QTreeWidgetItem* printing = top->child(6);
    // The item's rectangle is in viewport coordinates and valid only while the entry is unfolded
    // and scrolled into view, so the tree has to open expanded.
    Click(contents.viewport(), contents.visualItemRect(printing).center());
    EXPECT_EQ(window->Browser()->source(), QUrl("chm:/drucken.html"));
    const QString printText = window->Browser()->toPlainText();
    for (const char* word : {"Drucken ...", "Druckvorschau", "Drucker einrichten ...", "Schnittmarken", "PDF",
                             "pixmetra-print", "bedruckbaren Bereich"})
        EXPECT_TRUE(printText.contains(QString::fromUtf8(word))) << word;
    // The check's page names the menu entry that opens it.
    QTreeWidgetItem* check = top->child(5);
    Click(contents.viewport(), contents.visualItemRect(check).center());
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("Druckprüfung ...")));

    QTreeWidgetItem* inputs = top->child(4);
    Click(contents.viewport(), contents.visualItemRect(inputs).center());
    EXPECT_EQ(window->Browser()->source(), QUrl("chm:/eingaben.html"));
    EXPECT_TRUE(window->Browser()->toPlainText().contains("Geben Sie bitte eine Zahl zwischen 0 und 10000 ein."));
    EXPECT_EQ(contents.currentItem(), inputs);

    // Following a link inside the page marks its entry.
    ASSERT_TRUE(ClickLink(*window->Browser(), "ccd.html"));
    // The reverse direction: the page changed without a click in the tree, and the selection has
    // to follow it.
    EXPECT_EQ(contents.currentItem(), top->child(1));
}

// Leaves the start page first, so that the second call has to navigate and not merely raise the
// window. The helper returns null if a second window appeared.
TEST_F(HelpWindowTest, HelpAgainReusesTheWindowAtTheDefaultTopic)
{
    HelpWindow* first = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ClickLink(*first->Browser(), "ccd.html"));
    HelpWindow* second = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->Browser()->source(), QUrl("chm:/index.html"));
}

// The print check's F1: the book at its page, also in a window already open
// at another.
TEST_F(HelpWindowTest, OpensAtTheAskedPage)
{
    DesktopDialogs dialogs;
    dialogs.ShowHelpPage(PIXMETRA_HELP_SOURCE, "druckpruefung.html");
    std::vector<HelpWindow*> windows = OpenHelpWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->Browser()->source(), QUrl("chm:/druckpruefung.html"));
    ASSERT_TRUE(ClickLink(*windows.front()->Browser(), "index.html"));
    dialogs.ShowHelpPage(PIXMETRA_HELP_SOURCE, "drucken.html");
    // Compares the lists of pointers, so both a new window and an additional one fail.
    ASSERT_EQ(OpenHelpWindows(), windows) << "the same window";
    EXPECT_EQ(windows.front()->Browser()->source(), QUrl("chm:/drucken.html"));
    EXPECT_TRUE(windows.front()->Contents()->currentItem() != nullptr);
}

// Escape closes the help, whatever has the focus in it, and never the form
// it was opened beside.
TEST_F(HelpWindowTest, EscapeClosesTheHelpAndNotTheForm)
{
    QWidget* form = nullptr;
    std::vector<std::string> stillOpen;
    bool formStayed = true;
    // Runs inside the form's modal loop, which InitInstance starts further down; only there is the
    // active modal widget the form. The variables are captured by reference and outlive that loop.
    QTimer::singleShot(0, [&] {
        form = QApplication::activeModalWidget();
        for (const char* focus : {"browser", "contents"}) {
            DesktopDialogs().ShowHelp(PIXMETRA_HELP_SOURCE);
            const std::vector<HelpWindow*> windows = OpenHelpWindows();
            if (windows.size() != 1) {
                stillOpen.push_back(std::string(focus) + ": no window");
                continue;
            }
            // A QPointer turns null when its object is destroyed, which tells a deleted window
            // from one that was only hidden.
            QPointer<HelpWindow> help = windows.front();
            QWidget* target = std::string(focus) == "browser" ? static_cast<QWidget*>(help->Browser())
                                                              : static_cast<QWidget*>(help->Contents());
            target->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent straight to the focused pane; a key the pane ignores is passed on by Qt to its
            // parents. Both panes are tried because each may treat Escape differently.
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            // Carries out the pending deletion now, so the check below and the next round do not
            // meet the old window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!help.isNull())
                stillOpen.push_back(focus);
            // Keeps the result of earlier rounds: once the form was gone, the flag stays false.
            formStayed = formStayed && form != nullptr && form->isVisible();
        }
        // Ends the form's modal loop, so that InitInstance returns and the checks below are
        // reached.
        if (form)
            form->close();
    });
    DesktopDialogs dialogs;
    CPixmetraApp(dialogs).InitInstance();
    ASSERT_NE(form, nullptr);
    // The streamed message is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(stillOpen.empty()) << stillOpen.front();
    EXPECT_TRUE(formStayed);
}

// Counts the windows that Qt blocks for a modal one.
class BlockedWindows : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application object, the filter sees the events of every object and
        // picks out those for help windows.
        if (event->type() == QEvent::WindowBlocked && qobject_cast<HelpWindow*>(watched))
            ++blocked;
        // False lets the event go on to its receiver, so watching changes nothing.
        return false;
    }
    int blocked = 0;
};

TEST_F(HelpWindowTest, HelpFromTheRunningFormTakesInputBesideIt)
{
    BlockedWindows watcher;
    // Installed before the form opens, so that a block sent while the help is being shown is
    // counted too.
    qApp->installEventFilter(&watcher);
    QWidget* form = nullptr;
    QWidget* modalWithHelp = nullptr;
    std::vector<HelpWindow*> windows;
    QTimer::singleShot(0, [&] {
        form = QApplication::activeModalWidget();
        DesktopDialogs().ShowHelp(PIXMETRA_HELP_SOURCE);
        windows = OpenHelpWindows();
        // Still the form: the help has not become modal itself. Taken inside the loop, because
        // after it no form is active any more.
        modalWithHelp = QApplication::activeModalWidget();
        if (form)
            form->close();
    });
    DesktopDialogs dialogs;
    CPixmetraApp(dialogs).InitInstance();
    qApp->removeEventFilter(&watcher);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_EQ(modalWithHelp, form);
    // Qt sends WindowBlocked to windows shut out by a modal one, so zero means the help still
    // takes mouse and keys while the form runs.
    EXPECT_EQ(watcher.blocked, 0);
}

TEST_F(HelpWindowTest, UnreadableHelpOpensNothingAndSaysNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file that does not exist, a directory, and no path at all.
    const QString paths[] = {dir.filePath("Help.chm"), dir.path(), QString()};
    for (const QString& path : paths) {
        // Counts hidden widgets as well, so a window that was created but never shown would be
        // noticed.
        const int before = QApplication::topLevelWidgets().size();
        EXPECT_EQ(OpenThroughSeam(path), nullptr) << path.toStdString();
        EXPECT_FALSE(m_modalSeen) << path.toStdString();
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << path.toStdString();
    }
}

TEST_F(HelpWindowTest, OpensWithinMostOfTheScreenAndInsideIt)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Measured with the frame, not just the contents: of an available width of 1000, at most 800.
    EXPECT_LE(frame.width(), available.width() * 0.8);
    EXPECT_LE(frame.height(), available.height() * 0.8);
}

TEST_F(HelpWindowTest, ContentsShowEveryTitleWhole)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    QTreeWidget& contents = *window->Contents();
    // Lets pending layout work finish before the rectangles are read.
    QCoreApplication::processEvents();
    int checked = 0;
    for (QTreeWidgetItemIterator it(&contents); *it; ++it) {
        const QModelIndex index = contents.indexFromItem(*it);
        const QRect rect = contents.visualRect(index);
        // An entry narrower than its size hint would be drawn with its title cut short; the check
        // below catches one that runs out of the viewport to the right.
        EXPECT_GE(rect.width(), contents.sizeHintForIndex(index).width()) << (*it)->text(0).toStdString();
        EXPECT_LE(rect.right(), contents.viewport()->width()) << (*it)->text(0).toStdString();
        ++checked;
    }
    // The root and its eight topics; an empty tree would otherwise pass without a single check.
    EXPECT_EQ(checked, 9);
}

// Where a run of text is drawn in the browser's viewport.
QRect TextRect(help::HelpBrowser& browser, const QTextBlock& block, int from, int to)
{
    // from and to count characters within the block, not the document. The block's rectangle is in
    // document coordinates and the line's position relative to the block, so the two are added.
    const QRectF blockRect = browser.document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(from);
    // A run that wraps is measured only up to the end of its first line. With a line starting at
    // 40 and 30 characters long, a run from 60 to 85 ends at 70.
    const int end = std::min(to, line.textStart() + line.textLength());
    const QRectF rect(blockRect.left() + line.cursorToX(from), blockRect.top() + line.y(),
                      line.cursorToX(end) - line.cursorToX(from), line.height());
    // Rounded outwards to whole pixels, then moved from document to viewport coordinates by the
    // scroll positions.
    return rect.toAlignedRect().translated(-browser.horizontalScrollBar()->value(),
                                           -browser.verticalScrollBar()->value());
}

// The contrast of a drawn text against its background: the most frequent
// colour of its rectangle is the background, the pixel furthest from it is
// the ink (antialiased edges lie between the two).
double DrawnContrast(help::HelpBrowser& browser, const QTextBlock& block, int from, int to)
{
    const QRect first = TextRect(browser, block, from, to);
    // Scrolls the text to 20 pixels below the top edge: at scroll value 100 with the text at 500,
    // the new value is 580. The scroll bar stops at its maximum near the end of a page, so the
    // place is measured again instead of assumed.
    browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->value() + first.top() - 20);
    const QRect rect = TextRect(browser, block, from, to);
    const QImage shot = browser.viewport()->grab().toImage().copy(rect);
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    }
    // Nothing was drawn to measure. Zero lies below every real contrast, so the caller's check
    // fails, and max_element below is never given an empty map.
    if (counts.empty())
        return 0.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    // The contrast of a colour with itself, so text drawn in its background colour yields 1.0.
    double best = 1.0;
    for (const auto& [colour, count] : counts)
        best = std::max(best, help::ContrastRatio(QColor(colour), QColor(background)));
    return best;
}

QPalette LightPalette()
{
    // From this one button colour Qt derives the remaining roles.
    return QPalette(QColor(239, 239, 239));
}

// A dark desktop's palette (Breeze dark): light text on #232629.
QPalette DarkPalette()
{
    QPalette palette(QColor(0x31, 0x36, 0x3b));
    // Base is what text views are painted on. The roles set from here on replace those derived
    // from the button colour, for active, inactive and disabled widgets alike.
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
    return palette;
}

// Holds a function instead of a finished palette, so the palette is built in the test body and not
// while the parameters are registered.
struct PaletteCase {
    const char* name;
    QPalette (*make)();
};

// Found by gtest through the argument's type; without it a failure would print the struct's raw
// bytes.
void PrintTo(const PaletteCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the opening and clean-up from HelpWindowTest and adds the palette as parameter.
class HelpPalette : public HelpWindowTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(HelpPalette, HeadingsAndLinksAreReadableOnEveryPage)
{
    HelpWindow* window = OpenThroughSeam(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    // Set after the window has opened, so the book's colours have to adapt to a change of palette
    // and not only to the one present at the start.
    window->setPalette(GetParam().make());
    help::HelpBrowser& browser = *window->Browser();
    QCoreApplication::processEvents();
    int headings = 0;
    int links = 0;
    for (const char* page :
         {"index.html", "arten.html", "ccd.html", "optionen.html", "vorschau.html", "eingaben.html"}) {
        browser.setSource(QUrl(QStringLiteral("chm:/") + page));
        QCoreApplication::processEvents();
        for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().headingLevel() > 0 && !block.text().isEmpty()) {
                // A block's length includes its closing separator, which is not drawn, hence one
                // less.
                EXPECT_GE(DrawnContrast(browser, block, 0, block.length() - 1), help::kMinContrast)
                    << page << ": " << block.text().toStdString();
                ++headings;
            }
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref().isEmpty())
                    continue;
                // Turns the document position into one within the block, as DrawnContrast expects:
                // a link at 131 in a block starting at 120 begins at 11.
                const int from = fragment.position() - block.position();
                EXPECT_GE(DrawnContrast(browser, block, from, from + fragment.length()), help::kMinContrast)
                    << page << ": link " << fragment.text().toStdString();
                ++links;
            }
        }
    }
    // Lower limits for the whole round of six pages, so that pages which load empty do not pass
    // unchecked.
    EXPECT_GE(headings, 6);
    EXPECT_GE(links, 36);
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Palettes, HelpPalette,
                         ::testing::Values(PaletteCase{"light", LightPalette}, PaletteCase{"dark", DarkPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
