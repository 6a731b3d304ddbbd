#include "app/CPixmetraApp.h"
#include "app/QtTranslations.h"
#include "app/UserDialogs.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTranslator qtGerman;
    pixmetra::InstallGermanQtTranslations(qtGerman);
    pixmetra::DesktopDialogs dialogs;
    pixmetra::CPixmetraApp app(dialogs);
    app.InitInstance();
    return 0;
}
