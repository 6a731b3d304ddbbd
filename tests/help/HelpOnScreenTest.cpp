// The help window on a real X screen under a window manager, at the scale
// ctest sets: it opens with its frame inside the available screen and no
// larger than 80 % of it.
#include "app/help/HelpWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace pixmetra::test {
namespace {

bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(HelpOnScreen, OpensWithinMostOfTheScreenFrameIncluded)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through UnderXvfb.sh";
    help::HelpWindow* window = help::HelpWindow::Show(PIXMETRA_HELP_SOURCE);
    ASSERT_NE(window, nullptr);
    // The window manager's frame arrives after the window is mapped.
    ASSERT_TRUE(WaitFor([window] { return window->isVisible() && window->frameGeometry() != window->geometry(); }))
        << "no frame from the window manager";
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    std::printf("scale %s: available %dx%d, help window frame %d,%d %dx%d\n", qgetenv("QT_SCALE_FACTOR").constData(),
                available.width(), available.height(), frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(available.contains(frame));
    EXPECT_LE(frame.width(), available.width() * 0.8);
    EXPECT_LE(frame.height(), available.height() * 0.8);
    window->close();
}

}  // namespace
}  // namespace pixmetra::test
