/*
 * Counts live runs, window commands and kept views in one shared static Turns that the RAII
 * classes change as they are built and destroyed. The end time and length of the last command
 * during a run decide when the next may start.
 */
#include "platform/runturns.h"

#include "platform/clock.h"

namespace tarsel::runturns {

namespace {

struct Turns {
    int runs = 0;
    int commands = 0;
    qint64 lastEnd = 0;   // when the last command inside a run ended
    qint64 lastTook = 0;  // how long it took
    int keptViews = 0;
};

Turns& turns() {
    static Turns t;
    return t;
}

}  // namespace

Run::Run() { ++turns().runs; }

Run::~Run() {
    Turns& t = turns();
    if (--t.runs == 0) t.lastEnd = t.lastTook = 0;
}

bool commandMayRun() {
    const Turns& t = turns();
    if (t.runs == 0 || t.commands > 0) return true;
    return monotonicMs() - t.lastEnd >= t.lastTook;
}

KeptView::KeptView() { ++turns().keptViews; }

KeptView::~KeptView() { --turns().keptViews; }

bool runMayStart() { return turns().keptViews == 0; }

Command::Command() : start_(monotonicMs()) { ++turns().commands; }

Command::~Command() {
    Turns& t = turns();
    --t.commands;
    // Only the outermost command during a run is timed; a 300 ms command blocks further commands
    // until 300 ms after it ends.
    if (t.runs == 0 || t.commands > 0) return;
    t.lastEnd = monotonicMs();
    t.lastTook = t.lastEnd - start_;
}

}  // namespace tarsel::runturns
