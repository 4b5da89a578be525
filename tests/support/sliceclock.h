#pragma once
// The slice clock of a test, put back to the monotonic one at its end.
// Tests of slices count on a clock of their own, never on the machine's
// speed: one that stands still (no slice ends by the clock), one that
// ticks at every reading, or the sources' own count of work.
//
//   const test::TestSliceClock clock(test::TestSliceClock::sourceWork());
#include "viewer/readpacing.h"

#include <functional>

namespace tarsel::test {

struct TestSliceClock {
    explicit TestSliceClock(std::function<qint64()> clock, long rowsPerReading = 0,
                            std::function<qint64()> cpuClock = {}) {
        viewer::setSliceClock(std::move(clock), rowsPerReading, std::move(cpuClock));
    }
    ~TestSliceClock() { viewer::setSliceClock({}); }
    TestSliceClock(const TestSliceClock&) = delete;
    TestSliceClock& operator=(const TestSliceClock&) = delete;

    // A clock that never moves.
    static std::function<qint64()> still() {
        return [] { return qint64(1000); };
    }
    // The work the sample readers have done: a row read, an opening.
    static std::function<qint64()> sourceWork() {
        return [] { return viewer::sourceWork(); };
    }
};

}  // namespace tarsel::test
