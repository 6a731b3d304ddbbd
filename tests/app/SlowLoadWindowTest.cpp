// A picture that takes a while to decode (a PNG of 121 Mpx, whose every row
// is walked): the window keeps answering, shows its progress after a
// moment, and "Abbrechen" ends the load as a failed one.
#include "picture/control/CAnimatedPicture.h"
#include "res/ControlIds.h"
#include "tests/app/WindowFixture.h"
#include "tests/picture/support/PngFixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace pixmetra::test {
namespace {

using namespace res;

class SlowLoad : public WindowFixture {
protected:
    QString WriteSlowPicture()
    {
        // An interlaced PNG would not do: its preview reads the first passes only.
        const QString path = dir.filePath("large.png");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodeFlatGreyPng(11000, 11000));
        return path;
    }
};

TEST_F(SlowLoad, WindowAnswersAndAbbrechenEndsTheLoad)
{
    const QString slow = WriteSlowPicture();
    ApplyMode("Papiergrösse und Pixel");

    // A timer stands for every event the window must answer: how long the
    // longest wait between its turns was tells the answer time.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++turns;
    });
    // Presses "Abbrechen" once the dialog is there and the window has
    // answered for a while, as a user would.
    QString shownText;
    QString buttonText;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress == nullptr || !progress->isVisible() || turns < 5)
            return;
        shownText = progress->labelText();
        if (auto* button = progress->findChild<QPushButton*>())
            buttonText = button->text();
        watcher.stop();
        progress->findChild<QPushButton*>()->click();
    });
    // The picture is read into the preview size in a fraction of a second
    // now; the progress shows sooner here so that there is time to press
    // "Abbrechen" before it ends.
    window->Picture().SetLoadProgressDelay(std::chrono::milliseconds(30));
    clock.start();
    ticker.start(20);
    watcher.start(10);
    ChooseImage(slow);
    ticker.stop();
    std::printf("slow load: %d turns of the event loop, longest wait %lld ms, %lld ms in all\n", turns, longestGap,
                clock.elapsed());

    EXPECT_EQ(shownText, QString::fromUtf8("Bild wird geladen ..."));
    EXPECT_EQ(buttonText, QString::fromUtf8("Abbrechen"));
    EXPECT_GE(turns, 5) << "the window did not answer while the picture loaded";
    EXPECT_EQ(window->Picture().LastLoad().failure, LoadFailure::Cancelled);
    EXPECT_EQ(Text(IDC_PIXELS_H), "0") << "the pixel inputs stay 0, as after any failed load";
    EXPECT_EQ(Text(IDC_PIXELS_V), "0");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no second load was started to show it";
}

}  // namespace
}  // namespace pixmetra::test
