// The application object: runs the main window modally and ends with it.
#pragma once

#include <QString>

namespace pixmetra {

class UserDialogs;

class CPixmetraApp {
public:
    explicit CPixmetraApp(UserDialogs& dialogs);
    // Names the program's desktop entry, so that a desktop ties the window
    // to its entry (and its icon).
    static void SetDesktopFileName();
    // A picture given on the command line, opened as the window comes up.
    void SetStartPicture(const QString& path) { m_startPicture = path; }
    // Always false: nothing runs after the window has closed.
    bool InitInstance();

private:
    UserDialogs& m_dialogs;
    QString m_startPicture;
};

}  // namespace pixmetra
