#pragma once
// Long reads in slices, so the window keeps answering while a year of rows
// is read: the graph's curves, the table build and the statistics ask
// due() at every row; once a slice has run for `sliceMs` they release their
// sources (no statement and no file stays open across a wait) and call
// pause(), which runs the cooperative wait the window gave: queued events
// run and the window repaints. The wait answers false when the read is to
// stop (the window that asked for it is gone); the reader then returns at
// once, touching nothing more of the window's state.
//
// The readers share one slice clock: a read that starts right after
// another one, before the event loop turned (the table rebuilt after the
// graph's reload), counts its first slice from the other's last wait, and
// waits before it opens anything (begin()), so no two slices of different
// readers run back to back.
#include "viewer/sliceclock.h"

#include <QtGlobal>
#include <functional>

namespace tarsel::viewer {

class PlantRead;

struct ReadPacing {
    // The cooperative wait between slices; none (tarselctl, the printouts):
    // the read runs in one piece.
    std::function<bool()> wait;
    // Length of a slice. The program's own work between two turns of the
    // event loop is one slice and one step (a batch read from a source with
    // its opening, and the rows before the clock is read again), so the
    // window answers within a tenth of a second on a quiet machine. What a
    // busy machine adds can't be bounded here: while the thread had under
    // kStarvedShare of the processor in its last slice, slices are half as
    // long, so a stretch the machine lengthens has room to grow.
    int sliceMs = 40;
    // Tests: a wait after every `sliceRows` rows instead of by the clock.
    long sliceRows = 0;
    // When the window's work began (sliceClockMs; 0: when the read began):
    // the first slice is counted from it, so the work before the first row
    // (frames, opening the files) is part of it.
    qint64 since = 0;
    // When the view first tried to read (sliceClockMs; 0: when this read
    // began): a view that starts over with a new read (the graph's
    // painting) counts its time of letting the plant go for flushes from
    // its first try (plantread.h).
    qint64 firstTry = 0;
};

// Tests: a clock of their own for the slices (none: the monotonic clock)
// and how many rows pass between two readings of it, and the thread's
// processor time on that clock (none with a clock of their own: slices
// keep their length); either way the readers' shared record of the last
// wait starts afresh.
void setSliceClock(std::function<qint64()> clock, long rowsPerReading = 0, std::function<qint64()> cpuClock = {});

// Below this share of the processor in a slice, the thread is starved.
inline constexpr double kStarvedShare = 0.6;

// The work the sample readers have done (every source's): one for each
// row read from a source and kOpenWork for each opening of one. Tests make
// a slice clock of it, so a slice's length counts what was read, whatever
// the machine's speed.
inline constexpr long kOpenWork = 100;
void chargeSourceWork(long units);
qint64 sourceWork();

class ReadPacer {
public:
    explicit ReadPacer(const ReadPacing& pacing);
    ~ReadPacer();
    ReadPacer(const ReadPacer&) = delete;
    ReadPacer& operator=(const ReadPacer&) = delete;

    bool active() const { return bool(pacing_.wait); }
    // The plant the read holds (plantread.h): a wait after which it was
    // overtaken stops the read as a stop of the window does, and
    // overtaken() says the read is to start over.
    void watch(PlantRead& plant);
    bool overtaken() const { return overtaken_; }
    // Before the read starts over: slices go on, waits are allowed again.
    void startOver() { stopped_ = overtaken_ = false; }
    // Before the first source is opened: waits first when the read follows
    // another one without a turn of the event loop between them, or when
    // the work before it has used the slice. False: stop reading.
    bool begin();
    // Counts `rows` rows (one merged row, or a batch read from a source);
    // true when the slice has run its time. The clock is read once the
    // rows counted since its last reading make a check's worth. A read
    // without waits (tarselctl, the printouts) has slices too, but ends
    // one only when a flush of another program waits for its plant.
    bool due(long rows = 1) {
        if ((!active() && !plant_) || (rows_ += rows) < checkEvery_) return false;
        rows_ = 0;
        if (active() && pacing_.sliceRows > 0) return true;
        if (clockMs() - sliceStart_ < sliceMs()) return false;
        return active() || flushWaits();
    }
    // The length of the slices now: halved while the thread is starved.
    int sliceMs() const;
    // The wait between two slices; false: stop reading. Once false, stays
    // false. A read whose plant a flush overtook (of this program, in the
    // wait; of another program, waiting for the plant, which the read then
    // lets go) stops so, and overtaken() says so.
    bool pause();
    bool stopped() const { return stopped_; }
    int pauses() const { return pauses_; }

private:
    static qint64 clockMs();
    // A read without waits: whether a flush of another program waits for
    // its plant (asked once a slice; the next slice counts from now).
    bool flushWaits();
    static qint64 cpuMs();
    // Tells from the slice that ends whether the thread is starved.
    void weighSlice();
    const ReadPacing& pacing_;
    long checkEvery_;
    long rows_ = 0;
    qint64 sliceStart_;
    qint64 cpuStart_;          // the thread's processor time when the slice began
    bool sliceFromWait_ = false;  // the slice began at one of this read's waits
    bool follows_ = false;  // another read ended, the event loop not turned since
    int pauses_ = 0;
    bool stopped_ = false;
    PlantRead* plant_ = nullptr;
    bool overtaken_ = false;
};

// Counts a read with waits as running for its life (GraphState::readsRunning).
class ReadingScope {
public:
    explicit ReadingScope(int& running) : running_(running) { ++running_; }
    ~ReadingScope() { --running_; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    int& running_;
};

}  // namespace tarsel::viewer
