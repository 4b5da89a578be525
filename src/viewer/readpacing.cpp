#include "viewer/readpacing.h"

#include "platform/clock.h"

namespace tarsel::viewer {

// The clock is read once every so many rows: a row costs well under a
// microsecond, so a slice overruns its time by a fraction of a millisecond.
constexpr long kRowsPerClockCheck = 1024;

ReadPacer::ReadPacer(const ReadPacing& pacing)
    : pacing_(pacing),
      checkEvery_(pacing.sliceRows > 0 ? pacing.sliceRows : kRowsPerClockCheck),
      sliceStart_(pacing.since > 0 ? pacing.since : clockMs()) {}

qint64 ReadPacer::clockMs() { return monotonicMs(); }

bool ReadPacer::pause() {
    if (stopped_) return false;
    ++pauses_;
    if (pacing_.wait && !pacing_.wait()) stopped_ = true;
    sliceStart_ = clockMs();
    rows_ = 0;
    return !stopped_;
}

}  // namespace tarsel::viewer
