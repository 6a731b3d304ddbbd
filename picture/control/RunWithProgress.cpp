#include "picture/control/RunWithProgress.h"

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
constexpr int kProgressSteps = 1000;

void RunHere(const std::function<void(Operation&)>& work, Operation& operation)
{
    work(operation);
}

}  // namespace

void RunWithProgress(QWidget* owner, const ProgressShown& shown, const std::function<void(Operation&)>& work,
                     Operation& operation)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        RunHere(work, operation);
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
            RunHere(work, operation);
            done = true;
            QCoreApplication::postEvent(&poll, wake);
        });
    } catch (const std::system_error&) {
        delete wake;
        RunHere(work, operation);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<QProgressDialog> progress;
    while (!done) {
        if (!progress && std::chrono::steady_clock::now() - started >= shown.delay) {
            progress = std::make_unique<QProgressDialog>(shown.text, QString::fromUtf8(kLoadCancelText), 0,
                                                         shown.fraction ? kProgressSteps : 0,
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
            operation.Cancel();
        }
        if (progress && shown.fraction) {
            progress->setValue(int(operation.Fraction() * kProgressSteps));
        }
        // Until the dialog shows, clicks and keys wait: the form's handlers
        // run one at a time. Once it shows, it takes them, and keeps every
        // other window from getting any.
        QCoreApplication::processEvents((progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
                                        QEventLoop::WaitForMoreEvents);
    }
    if (progress && progress->wasCanceled()) {
        operation.Cancel();
    }
    worker.join();
}

}  // namespace pixmetra
