#include "app/CPixmetraApp.h"

#include "app/PixmetraWindow.h"

#include <QGuiApplication>
#include <QTimer>

namespace pixmetra {

CPixmetraApp::CPixmetraApp(UserDialogs& dialogs) : m_dialogs(dialogs)
{
}

void CPixmetraApp::SetDesktopFileName()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(PIXMETRA_APP_ID));
}

bool CPixmetraApp::InitInstance()
{
    {
        PixmetraWindow window(m_dialogs);
        // Modal only to its (absent) owner, so the help window beside it
        // takes input while the form runs.
        window.setWindowModality(Qt::WindowModal);
        if (!m_startPicture.isEmpty())
            window.OpenAtStart(m_startPicture);
        if (!m_startPrintCheck.empty()) {
            // Once the form is up, so that the check comes up beside it.
            QTimer::singleShot(0, &window, [&window, paths = m_startPrintCheck] { window.OpenPrintCheck(paths); });
        }
        window.exec();
    }
    return false;
}

}  // namespace pixmetra
