#include "app/CPixmetraApp.h"

#include "app/PictureDrop.h"
#include "app/PixmetraWindow.h"

#include <QCoreApplication>
#include <QTimer>

namespace pixmetra {

CPixmetraApp::CPixmetraApp(UserDialogs& dialogs) : m_dialogs(dialogs)
{
}

bool CPixmetraApp::InitInstance()
{
    {
        PixmetraWindow window(m_dialogs);
        // Several pictures or a folder named on the command line get a print check beside the form.
        QStringList paths = QCoreApplication::arguments();
        paths.removeFirst();
        if (const std::optional<QStringList> set = PictureDrop::PrintCheckSet(paths))
            QTimer::singleShot(0, &window, [&window, files = *set] { window.OpenPrintCheck(files); });
        // Modal only to its (absent) owner, so the help window beside it
        // takes input while the form runs.
        window.setWindowModality(Qt::WindowModal);
        window.exec();
    }
    return false;
}

}  // namespace pixmetra
