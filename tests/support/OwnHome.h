// A test process's own home and settings folders: a new temporary folder
// set as HOME and the XDG folders before anything reads them, so that no
// test writes into the user's settings (Qt's file dialog keeps its history
// in ~/.config/QtProject.conf). Removed with everything in it at the end.
#pragma once

#include <string>

namespace pixmetra::test {

class OwnHome {
public:
    OwnHome();
    ~OwnHome();
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The home folder of the user the tests run as, from the password database
// rather than HOME.
std::string UsersOwnHome();

}  // namespace pixmetra::test
