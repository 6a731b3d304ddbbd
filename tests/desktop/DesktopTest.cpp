// The real window on a real X server under a window manager (run through
// UnderXvfb.sh): keys typed through the server as a keyboard types them,
// the frame the window manager puts around the window, and the window's
// class as docks see it.
#include "app/CPixmetraApp.h"
#include "app/PixmetraWindow.h"
#include "app/help/HelpWindow.h"
#include "app/printcheck/PrintCheckWindow.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace pixmetra::test {
namespace {

// Handles events until done() holds, for at most twenty seconds: a loaded
// machine can take seconds to map, frame and focus a window.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// One key press (with its modifiers) through the X server's test extension.
void Press(const QString& key)
{
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", key}), 0) << key.toStdString();
}

class OnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through UnderXvfb.sh";
        ASSERT_TRUE(programDir.isValid());
        dialogs.programFolder = programDir.path();
        window = std::make_unique<PixmetraWindow>(dialogs);
        window->show();
        ASSERT_TRUE(WaitFor([this] { return window->isActiveWindow(); })) << "the window never got the focus";
    }
    void TearDown() override
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        window.reset();
    }
    QMenu* Menu(int index) const { return window->Built().menuBar->actions().at(index)->menu(); }

    QTemporaryDir programDir;
    FakeDialogs dialogs;
    std::unique_ptr<PixmetraWindow> window;
};

// What a row of keys leads to.
enum class Outcome { DateiOpen, OptionenOpen, QuestionOpen, HelpShown, InfoShown, PrintCheckAsked, WindowClosed };

struct KeyCase {
    const char* name;
    std::vector<QString> keys;  // pressed one after the other
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c)
{
    return out << c.name;
}

class Keyboard : public OnScreen, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keyboard, ReachesTheMenusAndTheHelp)
{
    const KeyCase& c = GetParam();
    QMenuBar* bar = window->Built().menuBar;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        // A person types the next key once the menu bar has answered the last.
        if (i > 0) {
            ASSERT_TRUE(WaitFor([bar] { return QApplication::activePopupWidget() != nullptr || bar->activeAction(); }))
                << "nothing answered " << c.keys[i - 1].toStdString();
        }
        Press(c.keys[i]);
    }
    switch (c.outcome) {
    case Outcome::DateiOpen:
        EXPECT_TRUE(WaitFor([this] { return QApplication::activePopupWidget() == Menu(0); }));
        break;
    case Outcome::OptionenOpen:
        EXPECT_TRUE(WaitFor([this] { return QApplication::activePopupWidget() == Menu(1); }));
        break;
    case Outcome::QuestionOpen:
        EXPECT_TRUE(WaitFor([this] { return QApplication::activePopupWidget() == Menu(2); }));
        break;
    case Outcome::HelpShown:
        EXPECT_TRUE(WaitFor([this] { return !dialogs.opened.empty(); }));
        ASSERT_EQ(dialogs.opened.size(), 1u);
        EXPECT_EQ(dialogs.opened[0], programDir.filePath("Help.chm"));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        break;
    case Outcome::InfoShown: EXPECT_TRUE(WaitFor([this] { return dialogs.infoBoxes == 1; })); break;
    case Outcome::PrintCheckAsked:
        // The fake file dialog answers nothing, so no check opens.
        EXPECT_TRUE(WaitFor([this] { return dialogs.filtersAsked.size() == 1; }));
        EXPECT_TRUE(window->isVisible());
        break;
    case Outcome::WindowClosed:
        EXPECT_TRUE(WaitFor([this] { return !window->isVisible(); }));
        EXPECT_EQ(window->result(), QDialog::Rejected);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeysOfADesktopProgram, Keyboard,
    ::testing::Values(KeyCase{"F10OpensTheFirstMenu", {"F10"}, Outcome::DateiOpen},
                      KeyCase{"AltAloneThenDownOpensTheFirstMenu", {"alt", "Down"}, Outcome::DateiOpen},
                      KeyCase{"AltDOpensDatei", {"alt+d"}, Outcome::DateiOpen},
                      KeyCase{"AltOOpensOptionen", {"alt+o"}, Outcome::OptionenOpen},
                      KeyCase{"AltQuestionMarkOpensTheHelpMenu", {"alt+question"}, Outcome::QuestionOpen},
                      KeyCase{"F1OpensTheHelp", {"F1"}, Outcome::HelpShown},
                      KeyCase{"HilfeByItsLetter", {"alt+question", "h"}, Outcome::HelpShown},
                      KeyCase{"InfoByItsLetter", {"alt+question", "i"}, Outcome::InfoShown},
                      KeyCase{"DruckpruefungByItsLetter", {"alt+d", "p"}, Outcome::PrintCheckAsked},
                      KeyCase{"BeendenByItsLetter", {"alt+d", "b"}, Outcome::WindowClosed},
                      KeyCase{"BeendenFromF10", {"F10", "b"}, Outcome::WindowClosed}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Escape typed on the X server into the print check or the help window
// closes that window; the form stays open behind it.
TEST_F(OnScreen, EscapeClosesThePrintCheckAndTheHelpButNotTheForm)
{
    QTemporaryDir pictures;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(pictures.filePath("bild.png")));
    // One after the other, each as it comes up, as a user opens them.
    const std::function<QWidget*()> opens[] = {
        [&]() -> QWidget* { return window->OpenPrintCheck({pictures.path().toStdString()}); },
        [] { return static_cast<QWidget*>(help::HelpWindow::Show(QStringLiteral(PIXMETRA_HELP_SOURCE))); },
    };
    for (const auto& open : opens) {
        QPointer<QWidget> shown = open();
        ASSERT_FALSE(shown.isNull());
        ASSERT_TRUE(WaitFor([shown] { return shown && shown->isActiveWindow(); }))
            << shown->windowTitle().toStdString() << " never got the focus";
        Press("Escape");
        EXPECT_TRUE(WaitFor([shown] { return shown.isNull() || !shown->isVisible(); })) << "Escape left it open";
        EXPECT_TRUE(window->isVisible()) << "the form stays";
    }
}

// Run at QT_SCALE_FACTOR 1 and 2: the frame the window manager draws lies
// centred on the screen, title bar included.
TEST_F(OnScreen, WindowIsCentredOnItsScreenWithItsFrame)
{
    ASSERT_TRUE(WaitFor([this] { return window->frameGeometry() != window->geometry(); }))
        << "the window manager put no frame around the window";
    const QRect available = window->screen()->availableGeometry();
    const auto centredInside = [&] {
        const QRect frame = window->frameGeometry();
        return std::abs(frame.center().x() - available.center().x()) <= 1 &&
               std::abs(frame.center().y() - available.center().y()) <= 1 && available.contains(frame);
    };
    const bool placed = WaitFor(centredInside);
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(placed) << "frame at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                        << " (window at " << window->geometry().x() << "," << window->geometry().y() << ") on "
                        << available.width() << "x" << available.height();
    EXPECT_EQ(available.size() * window->devicePixelRatio(), QSize(1920, 1080));
}

// The class Qt gives the real program's window is the one its desktop entry
// names, so docks tie the two together; the program names the entry too.
TEST(RealProgram, WindowClassAndDesktopFileNameMatchTheDesktopEntry)
{
    QFile entry(QStringLiteral(PIXMETRA_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString wmClass;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
        if (line.startsWith("StartupWMClass="))
            wmClass = line.mid(int(qstrlen("StartupWMClass=")));
    }
    ASSERT_FALSE(wmClass.isEmpty());

    QTemporaryDir elsewhere;
    QProcess program;
    program.setWorkingDirectory(elsewhere.path());
    program.start(QStringLiteral(PIXMETRA_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())});
    const bool found = search.waitForFinished(10000);
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split('\n').value(0).trimmed();
    QProcess xprop;
    xprop.start("xprop", {"-id", window, "WM_CLASS"});
    xprop.waitForFinished();
    const QString classes = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(found && !window.isEmpty()) << "the program's window did not appear";
    // WM_CLASS(STRING) = "instance", "class"
    EXPECT_TRUE(classes.endsWith(", \"" + wmClass + "\"")) << classes.toStdString();

    CPixmetraApp::SetDesktopFileName();
    EXPECT_EQ(QGuiApplication::desktopFileName() + ".desktop", QFileInfo(entry.fileName()).fileName());
}

// The visible windows of a process, by title, once their count has held
// still for a second.
QStringList WindowTitles(qint64 pid)
{
    QStringList titles;
    QElapsedTimer clock;
    clock.start();
    int steady = 0;
    while (clock.elapsed() < 20000 && steady < 5) {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
        search.waitForFinished(10000);
        QStringList now;
        for (const QString& id : QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            QProcess name;
            name.start("xdotool", {"getwindowname", id.trimmed()});
            name.waitForFinished(10000);
            now << QString::fromUtf8(name.readAllStandardOutput()).trimmed();
        }
        now.sort();
        steady = !now.isEmpty() && now == titles ? steady + 1 : 0;
        titles = now;
        QThread::msleep(200);
    }
    return titles;
}

struct OpenCase {
    const char* name;
    int files;
    QStringList titles;  // of the one process's windows, sorted
};

std::ostream& operator<<(std::ostream& out, const OpenCase& c)
{
    return out << c.name;
}

class OpenedFromTheDesktop : public ::testing::TestWithParam<OpenCase> {};

// A file manager runs the entry's Exec line once, its %F given every chosen
// file: one picture opens in the form, several in one print check beside it.
TEST_P(OpenedFromTheDesktop, OneProcessWithTheWindowsForTheFiles)
{
    QFile entry(QStringLiteral(PIXMETRA_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList exec;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n')) {
        if (line.startsWith("Exec="))
            exec = line.mid(int(qstrlen("Exec="))).split(' ', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(exec, QStringList({"pixmetra", "%F"}));

    QTemporaryDir pictures;
    QStringList files;
    for (int i = 0; i < GetParam().files; ++i) {
        QImage image(300 + 100 * i, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        files << pictures.filePath(QString("bild%1.png").arg(i));
        ASSERT_TRUE(image.save(files.back()));
    }
    QProcess program;
    program.setWorkingDirectory(pictures.path());
    program.start(QStringLiteral(PIXMETRA_PROGRAM_PATH), files);
    ASSERT_TRUE(program.waitForStarted());
    const QStringList titles = WindowTitles(program.processId());
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(titles, GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenedFromTheDesktop,
                         ::testing::Values(OpenCase{"OnePicture", 1, {"Pixmetra"}},
                                           OpenCase{"TwoPictures", 2, {QStringLiteral("Druckprüfung"), "Pixmetra"}}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
