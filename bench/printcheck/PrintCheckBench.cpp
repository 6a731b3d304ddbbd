// The print check window over a folder of pictures, timed as a user meets
// it: from the drop until every row is listed, while a key is pressed on the
// minimum resolution every few milliseconds and each answer is timed.
//   print_check_bench write FOLDER COUNT   small JPEGs of varied sizes, every third turned by EXIF
//   print_check_bench window FOLDER        opens the window offscreen and reports the times
#include "app/UserDialogs.h"
#include "app/printcheck/PrintCheckWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace pixmetra;

// The window asks nothing in this run.
class NoDialogs : public UserDialogs {
public:
    void Warning(QWidget*, const QString&, const QString&) override {}
    bool Confirm(QWidget*, const QString&, const QString&, const QString&) override { return false; }
    std::optional<QString> OpenFile(QWidget*, const std::vector<FilterEntry>&) override { return std::nullopt; }
    std::vector<QString> ChoosePrintCheckSet(QWidget*, const std::vector<FilterEntry>&) override { return {}; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return std::nullopt; }
    void RunInfoBox(QWidget*) override {}
    void ShowHelp(const QString&) override {}
    void ShowHelpPage(const QString&, const QString&) override {}
    QString ProgramFolder() override { return {}; }
};

int Write(const QString& folder, int count)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> side(16, 320);
    for (int n = 0; n < count; ++n) {
        QImage image(side(random), side(random), QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n % 360, 160, 200));
        QImageWriter writer(folder + QString("/bild%1.jpg").arg(n, 5, 10, QChar('0')), "jpeg");
        if (n % 3 == 0)
            writer.setTransformation(QImageIOHandler::TransformationRotate90);  // EXIF orientation 6
        if (!writer.write(image)) {
            std::fprintf(stderr, "print_check_bench: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}

int Window(const QString& folder)
{
    NoDialogs dialogs;
    QElapsedTimer total;
    total.start();
    PrintCheckWindow window({folder.toStdString()}, dialogs, [](const std::string&) { return false; });
    window.show();
    auto* minDpi = window.findChild<QSpinBox*>("minDpi");
    int keys = 0;
    qint64 slowest = 0;
    qint64 sum = 0;
    QElapsedTimer sinceKey;
    sinceKey.start();
    while (window.Reading()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sinceKey.elapsed() < 5)
            continue;
        QElapsedTimer answer;
        answer.start();
        QKeyEvent press(QEvent::KeyPress, keys % 2 == 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(minDpi, &press);
        QApplication::processEvents();
        const qint64 took = answer.nsecsElapsed() / 1000;
        slowest = std::max(slowest, took);
        sum += took;
        ++keys;
        sinceKey.restart();
    }
    const qint64 ms = total.elapsed();
    std::printf("window: %d rows in %lld ms; %d keys answered meanwhile, slowest %.1f ms, mean %.1f ms\n",
                window.Model().rowCount(), static_cast<long long>(ms), keys, slowest / 1000.0,
                keys > 0 ? sum / 1000.0 / keys : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "write")
        return Write(QString::fromStdString(args[1]), std::atoi(args[2].c_str()));
    if (args.size() == 2 && args[0] == "window")
        return Window(QString::fromStdString(args[1]));
    std::fprintf(stderr, "usage: print_check_bench write FOLDER COUNT | window FOLDER\n");
    return 2;
}
