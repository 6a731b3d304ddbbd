#include "app/CPixmetraApp.h"
#include "app/UserDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    pixmetra::DesktopDialogs dialogs;
    pixmetra::CPixmetraApp app(dialogs);
    app.InitInstance();
    return 0;
}
