#include "platform/clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tarsel {
namespace {

struct ClockState {
    double scale = -1;  // unread
    QDateTime fixed;
};

ClockState& state() {
    static ClockState s;
    return s;
}

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// One pass of the nested loop: let queued events run, sleeping until the
// next event arrives or a short step (bounded by the deadline) has passed,
// so a wait wakes as soon as what it waits for has happened.
void pump(qint64 leftMs) {
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (leftMs <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(static_cast<int>(std::min<qint64>(leftMs, 20)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } else if (leftMs > 0) {
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(leftMs, 2)));
    }
}

}  // namespace

QDateTime now() {
    const auto& f = state().fixed;
    return f.isValid() ? f : QDateTime::currentDateTime();
}

void setFixedNow(const QDateTime& fixed) { state().fixed = fixed; }

// Never 0, not even at the process's first reading: its readers take 0 for
// "not set" (a read's `since`, a last wait).
qint64 monotonicMs() { return monotonic().elapsed() + 1; }

qint64 machineMonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 threadWaitedMs() {
    // The second field of the thread's scheduler statistics: nanoseconds
    // spent ready on a run queue.
    char text[128] = {};
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2) return 0;
    return static_cast<qint64>(waiting / 1000000);
}

double waitScale() {
    auto& s = state();
    if (s.scale < 0) {
        bool ok = false;
        double v = qEnvironmentVariable("TARSEL_WAIT_SCALE").toDouble(&ok);
        s.scale = (ok && v >= 0) ? v : 1.0;
    }
    return s.scale;
}

void setWaitScale(double scale) { state().scale = scale < 0 ? 0 : scale; }

int scaledMs(int ms) {
    if (ms <= 0) return 0;
    double v = std::ceil(ms * waitScale());
    return v > 2e9 ? 2000000000 : static_cast<int>(v);
}

int scaledTimeoutMs(int ms) {
    int s = scaledMs(ms);
    if (waitScale() < 1.0) s = std::max(s, std::min(ms, 250));
    return s;
}

namespace {
bool waitUntilDeadline(const std::function<bool()>& done, qint64 deadline) {
    for (;;) {
        if (done()) return true;
        qint64 left = deadline - monotonicMs();
        if (left <= 0) return done();
        pump(left);
    }
}
}  // namespace

void waitMs(int ms) {
    waitUntilDeadline([] { return false; }, monotonicMs() + scaledMs(ms));
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    return waitUntilDeadline(done, monotonicMs() + scaledTimeoutMs(timeoutMs));
}

}  // namespace tarsel
