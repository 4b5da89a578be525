#include "viewer/readpacing.h"

#include "viewer/plantread.h"

#include <QCoreApplication>
#include <algorithm>

namespace tarsel::viewer {

namespace {

// The clock is read once every so many rows: a row costs well under a
// microsecond, so a slice overruns its time by a fraction of a millisecond
// even on a machine busy with other work.
constexpr long kRowsPerClockCheck = 256;

qint64 sourceWorkDone = 0;

// What the readers with waits know of the window's stretch without an
// event-loop turn (all of them run on the GUI thread): when the last wait
// ended (or the last read's first slice began), and when the last read
// ended if the event loop has not turned since (0: it has, or none yet).
struct SharedSlices {
    bool starved = false;  // the last slice weighed had too little of the processor
    long rowsPerReading = kRowsPerClockCheck;
    qint64 stretchStart = 0;
    qint64 readEnd = 0;
    qint64 lastWait = 0;  // when the last wait ended
};

SharedSlices& shared() {
    static SharedSlices s;
    return s;
}

}  // namespace

void chargeSourceWork(long units) { sourceWorkDone += units; }

qint64 sourceWork() { return sourceWorkDone; }

void setSliceClock(std::function<qint64()> clock, long rowsPerReading, std::function<qint64()> cpuClock) {
    setSliceClocks(std::move(clock), std::move(cpuClock));
    SharedSlices& s = shared();
    s.starved = false;
    s.rowsPerReading = rowsPerReading > 0 ? rowsPerReading : kRowsPerClockCheck;
    s.stretchStart = 0;
    s.readEnd = 0;
    s.lastWait = 0;
}

qint64 ReadPacer::clockMs() { return sliceClockMs(); }

qint64 ReadPacer::cpuMs() { return sliceCpuMs(); }

int ReadPacer::sliceMs() const { return shared().starved ? pacing_.sliceMs / 2 : pacing_.sliceMs; }

// A slice that ran its length with under kStarvedShare of the processor
// was lengthened by the machine's other work: the next ones are shorter
// until a slice has its share again. Only slices that began at one of the
// read's own waits are weighed (the first one holds the window's work
// before the read, whose processor time is not known here), and short
// ones (a wait right after an opening) tell nothing.
void ReadPacer::weighSlice() {
    SharedSlices& s = shared();
    if (!sliceFromWait_ || !sliceCpuKnown()) return;
    const qint64 wall = clockMs() - sliceStart_;
    if (wall < pacing_.sliceMs / 2) return;
    s.starved = double(cpuMs() - cpuStart_) < kStarvedShare * double(wall);
}

ReadPacer::ReadPacer(const ReadPacing& pacing)
    : pacing_(pacing),
      checkEvery_(pacing.sliceRows > 0 ? pacing.sliceRows : shared().rowsPerReading),
      sliceStart_(pacing.since > 0 ? pacing.since : clockMs()),
      cpuStart_(cpuMs()) {
    // Slices by rows (tests) keep to their rows.
    if (!active() || pacing_.sliceRows > 0) return;
    // A read that follows another one without a wait between them goes on
    // with the other's slice.
    const SharedSlices& s = shared();
    if (s.readEnd > 0) {
        follows_ = true;
        sliceStart_ = std::min(sliceStart_, s.stretchStart);
    }
    // A wait that ended since the work began began the stretch.
    sliceStart_ = std::max(sliceStart_, s.lastWait);
}

ReadPacer::~ReadPacer() {
    if (!active() || pacing_.sliceRows > 0) return;
    SharedSlices& s = shared();
    s.readEnd = clockMs();
    s.stretchStart = sliceStart_;
    // The next turn of the event loop (a wait, or the window's own loop)
    // ends the stretch: a read after it starts afresh.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { shared().readEnd = 0; }, Qt::QueuedConnection);
}

void ReadPacer::watch(PlantRead& plant) {
    plant_ = &plant;
    plant.countFrom(pacing_.firstTry);
}

bool ReadPacer::begin() {
    if (!active() || stopped_) return !stopped_;
    if (pacing_.sliceRows > 0) return true;
    if (follows_ || clockMs() - sliceStart_ >= sliceMs()) return pause();
    return true;
}

bool ReadPacer::flushWaits() {
    sliceStart_ = clockMs();
    return plant_ && plant_->flushWaits();
}

bool ReadPacer::pause() {
    if (stopped_) return false;
    ++pauses_;
    if (pacing_.sliceRows == 0 && active()) weighSlice();
    follows_ = false;
    // A flush of another program waits for the plant: the read lets it go
    // now, before its own wait, and starts over after the flush. Then a
    // flush of this program that ran in the wait changed the plant, or one
    // of another program began to wait meanwhile: what was read no longer
    // goes with what is there.
    PlantRead* plant = plant_;
    if (plant && plant->yieldToFlush()) stopped_ = overtaken_ = true;
    if (!stopped_ && pacing_.wait && !pacing_.wait()) stopped_ = true;
    if (!stopped_ && plant && (plant->overtaken() || plant->yieldToFlush())) stopped_ = overtaken_ = true;
    sliceStart_ = clockMs();
    cpuStart_ = cpuMs();
    sliceFromWait_ = true;
    // The wait turned the event loop: no read ended since.
    shared().stretchStart = shared().lastWait = sliceStart_;
    shared().readEnd = 0;
    rows_ = 0;
    return !stopped_;
}

}  // namespace tarsel::viewer
