#pragma once
// The clock of the slices a long read is cut into (readpacing.h), which a
// plant's read hold counts its time by too (plantread.h): monotonic
// milliseconds and the thread's processor time, or a test's own clocks.
#include <QtGlobal>
#include <functional>

namespace tarsel::viewer {

// The slice clock (monotonic milliseconds), the one ReadPacing's `since`
// is taken from.
qint64 sliceClockMs();
// The thread's processor time on the slice clock; 0 when a test's clock
// has none.
qint64 sliceCpuMs();
// Whether the processor time on the slice clock is known: the monotonic
// clock's, or a test's clock with a processor clock of its own.
bool sliceCpuKnown();
// Tests: a clock of their own (none: the monotonic clock) and the thread's
// processor time on it. setSliceClock (readpacing.h) sets them and starts
// the readers' shared record afresh.
void setSliceClocks(std::function<qint64()> clock, std::function<qint64()> cpuClock);

}  // namespace tarsel::viewer
