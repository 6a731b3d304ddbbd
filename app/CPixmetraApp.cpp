#include "app/CPixmetraApp.h"

#include "app/PixmetraWindow.h"

namespace pixmetra {

CPixmetraApp::CPixmetraApp(UserDialogs& dialogs) : m_dialogs(dialogs)
{
}

bool CPixmetraApp::InitInstance()
{
    {
        PixmetraWindow window(m_dialogs);
        window.exec();
    }
    return false;
}

}  // namespace pixmetra
