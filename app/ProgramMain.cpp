/*
 * Takes the program from its arguments to its exit status. Arguments that ask only for an answer
 * return that status without a window; otherwise the named files decide what the application
 * object starts with.
 */
#include "app/ProgramMain.h"

#include "app/CPixmetraApp.h"
#include "app/CommandLine.h"
#include "app/PictureDrop.h"
#include "app/QtTranslations.h"
#include "app/UserDialogs.h"
#include "app/heif/HeifWarning.h"

#include <QApplication>
#include <QFile>
#include <QTranslator>

#include <string>
#include <vector>

namespace pixmetra {

int RunProgram(int argc, char** argv, const char* version)
{
    // --help, --version and a wrong call answer before Qt looks for a display.
    const CommandLine early = ParseCommandLine(WithoutQtOptions(std::vector<std::string>(argv + 1, argv + argc)));
    if (const auto status = AnswerWithoutWindow(early, version))
        return *status;
    QApplication application(argc, argv);
    // QApplication has taken its own options out by now, so this list can differ from argv.
    // encodeName gives the file system's bytes, the form decodeName turns back below.
    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(QFile::encodeName(arg).toStdString());
    const CommandLine line = ParseCommandLine(args);
    if (const auto status = AnswerWithoutWindow(line, version))
        return *status;
    CPixmetraApp::SetDesktopFileName();

    // Locals are destroyed in reverse order, so app goes before the dialogs it was constructed
    // with.
    QTranslator qtGerman;
    InstallGermanQtTranslations(qtGerman);
    DesktopDialogs dialogs;
    const HeifWarning heifWarning(dialogs);
    CPixmetraApp app(dialogs);
    if (const auto set = PictureDrop::PrintCheckSet(line.files))
        app.SetStartPrintCheck(*set);
    else if (!line.files.empty())
        app.SetStartPicture(QFile::decodeName(QByteArray::fromStdString(line.files.front())));
    app.InitInstance();
    return 0;
}

}  // namespace pixmetra
