/*
 * Starts the program: it answers calls that need no window, sets up Qt, and hands the start files
 * to the application object. The command line is read twice, first from raw argv without Qt's
 * options, then from the arguments left once QApplication has taken its own.
 */
#include "app/CPixmetraApp.h"
#include "app/CommandLine.h"
#include "app/PictureDrop.h"
#include "app/QtTranslations.h"
#include "app/UserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTranslator>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // --help, --version and a wrong call answer before Qt looks for a display.
    const pixmetra::CommandLine early =
        pixmetra::ParseCommandLine(pixmetra::WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)));
    if (const auto status = pixmetra::AnswerWithoutWindow(early, PIXMETRA_VERSION))
        return *status;
    QApplication application(argc, argv);
    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(QFile::encodeName(arg).toStdString());
    const pixmetra::CommandLine line = pixmetra::ParseCommandLine(args);
    if (const auto status = pixmetra::AnswerWithoutWindow(line, PIXMETRA_VERSION))
        return *status;
    pixmetra::CPixmetraApp::SetDesktopFileName();

    // Translator and dialogs are declared before app and so outlive it.
    QTranslator qtGerman;
    pixmetra::InstallGermanQtTranslations(qtGerman);
    pixmetra::DesktopDialogs dialogs;
    pixmetra::CPixmetraApp app(dialogs);
    // A print check set takes precedence; otherwise only the first file is opened.
    if (const auto set = pixmetra::PictureDrop::PrintCheckSet(line.files))
        app.SetStartPrintCheck(*set);
    else if (!line.files.empty())
        app.SetStartPicture(QFile::decodeName(QByteArray::fromStdString(line.files.front())));
    app.InitInstance();
    return 0;
}
