// The application object: runs the main window modally and ends with it.
#pragma once

namespace pixmetra {

class UserDialogs;

class CPixmetraApp {
public:
    explicit CPixmetraApp(UserDialogs& dialogs);
    // Always false: nothing runs after the window has closed.
    bool InitInstance();

private:
    UserDialogs& m_dialogs;
};

}  // namespace pixmetra
