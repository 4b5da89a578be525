/*
 * Process-wide slice clocks: every reader asks one shared Clocks for wall time and processor time.
 * Each falls back to the platform's monotonic or thread-CPU clock until setSliceClocks installs
 * replacements.
 */
#include "viewer/sliceclock.h"

#include "platform/clock.h"

namespace tarsel::viewer {
namespace {

struct Clocks {
    std::function<qint64()> clock;
    std::function<qint64()> cpuClock;
};

Clocks& clocks() {
    static Clocks c;
    return c;
}

}  // namespace

qint64 sliceClockMs() {
    const Clocks& c = clocks();
    return c.clock ? c.clock() : monotonicMs();
}

qint64 sliceCpuMs() {
    const Clocks& c = clocks();
    if (c.cpuClock) return c.cpuClock();
    // A test wall clock without a CPU clock gives 0 rather than real thread time, which would not
    // be on the test's time base. sliceCpuKnown reports false in that case.
    return c.clock ? 0 : threadCpuMs();
}

bool sliceCpuKnown() {
    const Clocks& c = clocks();
    return !c.clock || c.cpuClock;
}

void setSliceClocks(std::function<qint64()> clock, std::function<qint64()> cpuClock) {
    clocks() = Clocks{std::move(clock), std::move(cpuClock)};
}

}  // namespace tarsel::viewer
