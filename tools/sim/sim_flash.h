#pragma once
// The Tarsel 1000's program flash and programming mode in the simulated
// recorder.
//
// Programming mode is the named variable "FLSPRG": written 1.0 it is
// requested, and reads show 1.0 for `confirmAfterReads` reads (never
// when negative), then 2.0 while the recorder is in programming mode;
// written 3.0 in programming mode it ends. Flash writes and erases of the
// program blocks (those below the storage ring, variable "FBS") are refused
// (exception frame) outside programming mode.
//
// The flash behaves like NOR flash: an erase sets bytes to FF, a write can
// only clear bits (the stored byte becomes old AND new). A write that needs
// a bit set again (a write without an erase) is counted, so a test sees it.
//
// "CF" written 1.0 resets the storage counter: counted, passed on to
// `onCounterReset` when set, and stored like any variable.
#include <QByteArray>
#include <functional>
#include <set>

namespace tarsel::sim {

class OperationTable;

struct ProgramFlash {
    enum class Mode { Normal, Requested, Programming };
    Mode mode = Mode::Normal;
    int confirmAfterReads = 0;  // FLSPRG reads showing 1.0 before 2.0; < 0: never
    int pendingReads = 0;

    int erases = 0;                  // erase requests done
    int framesWritten = 0;           // flash write frames done
    int unerasedWrites = 0;          // frames that needed a bit set again
    std::set<int> unerasedBlocks;    // blocks they hit
    int refusedOutsideProgramming = 0;
    bool validityWritten = false;    // the end-of-programming byte of block 0
    int completedUpgrades = 0;       // programming ended with 3.0

    int counterResets = 0;           // "CF" := 1.0
    std::function<void()> onCounterReset;
};

// Replaces the Tarsel 1000 handlers of programming mode, flash writes,
// erases and the counter reset in `table`; other requests go to the
// handlers the table held before.
void addProgramFlash(OperationTable& table);

}  // namespace tarsel::sim
