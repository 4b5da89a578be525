#include "devicelink/linkwait.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tarsel {

bool linkWait(const std::function<bool()>& done, int timeoutMs) {
    if (!QCoreApplication::instance()) return waitUntil(done, timeoutMs);
    const qint64 deadline = monotonicMs() + scaledTimeoutMs(timeoutMs);
    QTimer wake;  // bounds each blocking pass by the deadline
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (done()) return true;
        const qint64 left = deadline - monotonicMs();
        if (left <= 0) return done();
        wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace tarsel
