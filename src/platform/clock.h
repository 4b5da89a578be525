#pragma once
// The one place where the program reads the clock and waits.
//
// Everything runs on the GUI thread; a wait lets queued events run (nested
// event processing) until its deadline. Tests shorten long pauses through
// setWaitScale() so a 1000 ms pause of the protocol costs them a few ms.
#include <QDateTime>
#include <functional>

namespace tarsel {

// Wall-clock time of the machine (local time).
QDateTime now();
// Monotonic milliseconds, for deadlines.
qint64 monotonicMs();
// Monotonic milliseconds since the machine started: the same clock in every
// process, so programs can tell which of two moments came first.
qint64 machineMonotonicMs();
// The processor time the calling thread has had (its own work and the
// system's for it), in milliseconds: beside monotonicMs it tells how much
// of a stretch the machine's other work took.
qint64 threadCpuMs();
// The time the calling thread has waited for a processor while it was ready
// to run (the machine's other work ahead of it), in milliseconds; 0 where
// the system does not tell.
qint64 threadWaitedMs();

// Lets pending events run for `ms` milliseconds (scaled), then returns.
void waitMs(int ms);
// Lets pending events run until `done` returns true or `timeoutMs`
// (scaled) has passed. Returns the last value of `done`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Multiplies every pause of waitMs / waitUntil; 1.0 by default. Also read
// from the environment variable TARSEL_WAIT_SCALE at first use.
void setWaitScale(double scale);
double waitScale();
int scaledMs(int ms);
// A time-out (a wait for something to happen) scaled like a pause, but
// never below 250 ms (or the unscaled value when smaller) while the scale
// shortens waits: a busy test machine must not turn a slow answer into a
// missing one.
int scaledTimeoutMs(int ms);

// Test hook: makes now() return `fixed` (invalid = real clock again).
void setFixedNow(const QDateTime& fixed);

}  // namespace tarsel
