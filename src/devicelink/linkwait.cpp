#include "devicelink/linkwait.h"

#include "platform/clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tarsel {

namespace {

// At most this many passes take what is ready once the time is up (an
// answer the simulated recorder of a test gives needs two: its request
// read, then its reply).
constexpr int kLastLooks = 8;

// What has arrived by now, before the wait gives up: passes that do not
// wait, as long as they find events to deliver.
bool lastLook(const std::function<bool()>& done) {
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    for (int k = 0; k < kLastLooks && !done(); ++k)
        if (!events || !events->processEvents(QEventLoop::AllEvents)) break;
    return done();
}

}  // namespace

bool linkWait(const std::function<bool()>& done, int timeoutMs) {
    if (!QCoreApplication::instance()) return waitUntil(done, timeoutMs);
    const qint64 window = scaledTimeoutMs(timeoutMs);
    const qint64 start = monotonicMs(), heldBefore = threadWaitedMs();
    QTimer wake;  // bounds each blocking pass by the time left
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        if (done()) return true;
        const qint64 own = monotonicMs() - start - (threadWaitedMs() - heldBefore);
        const qint64 left = window - own;
        if (left <= 0) return lastLook(done);
        wake.start(static_cast<int>(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace tarsel
