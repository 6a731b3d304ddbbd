// While it lives, a libheif that does not open is told in a warning box
// over the active window, on the thread that made it.
#pragma once

#include <QObject>

#include <memory>

namespace pixmetra {

class UserDialogs;

class HeifWarning {
public:
    explicit HeifWarning(UserDialogs& dialogs);
    ~HeifWarning();
    HeifWarning(const HeifWarning&) = delete;
    HeifWarning& operator=(const HeifWarning&) = delete;

private:
    // Boxes still queued when it ends are dropped with it.
    std::unique_ptr<QObject> m_receiver;
};

}  // namespace pixmetra
