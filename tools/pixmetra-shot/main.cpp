// pixmetra-shot [--dark] [--shots N] [--interval MS] [--delay MS] PREFIX
//
// Shows the real main window (the start animation comes from the current
// directory, as in the program), waits DELAY ms, then saves N grabs of the
// window INTERVAL ms apart as PREFIX-1.png ... and prints each name as it
// is written, so that a screen grabber can follow. --dark runs the window
// under a dark palette such as a dark desktop hands a program.
#include "app/PixmetraWindow.h"
#include "app/UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

// Started in the program's build folder, the window finds the program's
// files (start animation, help) there rather than beside this tool.
class ShotDialogs : public pixmetra::DesktopDialogs {
public:
    QString ProgramFolder() override { return QDir::currentPath(); }
};

QPalette DarkPalette()
{
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    // Disabled texts keep the dimmed colours the palette derived.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, Qt::white);
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    return palette;
}

int Usage()
{
    std::fputs("usage: pixmetra-shot [--dark] [--shots N] [--interval MS] [--delay MS] PREFIX\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList args = application.arguments();
    args.removeFirst();
    bool dark = false;
    int shots = 1;
    int interval = 500;
    int delay = 500;
    QString prefix;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = true;
        if (arg == QLatin1String("--dark")) {
            dark = true;
        } else if (arg == QLatin1String("--shots") && i + 1 < args.size()) {
            shots = args[++i].toInt(&ok);
        } else if (arg == QLatin1String("--interval") && i + 1 < args.size()) {
            interval = args[++i].toInt(&ok);
        } else if (arg == QLatin1String("--delay") && i + 1 < args.size()) {
            delay = args[++i].toInt(&ok);
        } else if (prefix.isEmpty() && !arg.startsWith(QLatin1Char('-'))) {
            prefix = arg;
        } else {
            ok = false;
        }
        if (!ok) {
            return Usage();
        }
    }
    if (prefix.isEmpty() || shots < 1 || interval < 0 || delay < 0) {
        return Usage();
    }
    if (dark) {
        QApplication::setPalette(DarkPalette());
    }

    ShotDialogs dialogs;
    pixmetra::PixmetraWindow window(dialogs);
    window.show();
    int taken = 0;
    int failed = 0;
    QTimer timer;
    timer.setInterval(interval);
    const auto shoot = [&] {
        const QString name = QStringLiteral("%1-%2.png").arg(prefix).arg(++taken);
        if (window.grab().save(name)) {
            std::printf("%s\n", qPrintable(name));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            ++failed;
        }
        std::fflush(stdout);
        if (taken == shots) {
            timer.stop();
            window.reject();
        }
    };
    QObject::connect(&timer, &QTimer::timeout, shoot);
    QTimer::singleShot(delay, [&] {
        shoot();
        if (taken < shots) {
            timer.start();
        }
    });
    window.exec();
    return failed ? 1 : 0;
}
