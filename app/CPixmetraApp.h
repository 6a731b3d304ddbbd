// The application object: runs the main window modally and ends with it.
#pragma once

#include <QString>

#include <string>
#include <vector>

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
    // Several pictures or a folder given on the command line, checked in a
    // "Druckprüfung" window beside the form.
    void SetStartPrintCheck(const std::vector<std::string>& paths) { m_startPrintCheck = paths; }
    // Always false: nothing runs after the window has closed.
    bool InitInstance();

private:
    UserDialogs& m_dialogs;
    QString m_startPicture;
    std::vector<std::string> m_startPrintCheck;
};

}  // namespace pixmetra
