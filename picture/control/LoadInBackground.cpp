#include "picture/control/LoadInBackground.h"

#include "picture/decode/LoadCancel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace pixmetra {
namespace {

// How often the waiting loop looks whether the work has ended.
constexpr std::chrono::milliseconds kPollInterval{10};

void RunHere(const std::function<void()>& work, std::atomic<bool>& cancel)
{
    const LoadCancelScope scope(cancel);
    work();
}

}  // namespace

void LoadInBackground(QWidget* owner, const std::function<void()>& work, std::atomic<bool>& cancel,
                      std::chrono::milliseconds progressDelay)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        RunHere(work, cancel);
        return;
    }
    std::atomic<bool> done{false};
    // Wakes the loop below while nothing else happens, and, by an event
    // posted to it, as soon as the work has ended. The event is made here, so
    // that it is made and freed on this thread; once posted the loop owns it.
    QTimer poll;
    poll.start(kPollInterval);
    auto* wake = new QEvent(QEvent::User);
    std::thread worker;
    try {
        worker = std::thread([&] {
            RunHere(work, cancel);
            done = true;
            QCoreApplication::postEvent(&poll, wake);
        });
    } catch (const std::system_error&) {
        delete wake;
        RunHere(work, cancel);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<QProgressDialog> progress;
    while (!done) {
        if (!progress && std::chrono::steady_clock::now() - started >= progressDelay) {
            progress = std::make_unique<QProgressDialog>(QString::fromUtf8(kLoadProgressText),
                                                         QString::fromUtf8(kLoadCancelText), 0, 0,
                                                         owner ? owner->window() : nullptr);
            progress->setWindowModality(Qt::ApplicationModal);
            if (owner) {
                progress->setWindowTitle(owner->window()->windowTitle());
            }
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->show();
        }
        if (progress && progress->wasCanceled()) {
            cancel = true;
        }
        // Until the dialog shows, clicks and keys wait: the form's handlers
        // run one at a time. Once it shows, it takes them, and keeps every
        // other window from getting any.
        QCoreApplication::processEvents((progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
                                        QEventLoop::WaitForMoreEvents);
    }
    if (progress && progress->wasCanceled()) {
        cancel = true;
    }
    worker.join();
}

}  // namespace pixmetra
