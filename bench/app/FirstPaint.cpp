#include "bench/app/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pixmetra::bench {

std::int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

// Ends the process once the first window has painted: what was posted
// while it painted comes after, so the time is taken before anything the
// program put off until then.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow()) {
            return false;
        }
        m_seen = true;
        auto* window = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, [window] {
            std::printf("painted_ns=%lld size=%dx%d\n", static_cast<long long>(MonotonicNs()), window->width(),
                        window->height());
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

}  // namespace pixmetra::bench

namespace {

void WatchFirstPaint()
{
    qApp->installEventFilter(new pixmetra::bench::FirstPaint);
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)
