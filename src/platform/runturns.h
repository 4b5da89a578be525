#pragma once
// Turns between the program's long runs and the window commands that run
// inside their waits. Everything runs on one thread: a download lets the
// program's events run in its waits, and a command of a window (the
// graph's reload, redraw or range) that starts there runs on top of the
// download, which goes on only once the command has ended. A user pressing
// the command again and again would keep the download from ever going on.
// So while a run is under way, a command waits until the run has had, since
// the last such command ended, as much time as that command took: the run
// keeps at least half of the time, and the window still answers.
#include <QtGlobal>

namespace tarsel::runturns {

// Marks a long run of the program (a download) for its whole life.
class Run {
public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
};

// Whether a window command may run now: always outside a run.
bool commandMayRun();

// Marks a view's read of the window that keeps its plant to its end (past
// its yielding time, plantfiles::kYieldForMs): the program's own next run
// (the automatic cycle's download, whose timer runs in the read's waits)
// waits until it has ended instead of overtaking it once more.
class KeptView {
public:
    KeptView();
    ~KeptView();
    KeptView(const KeptView&) = delete;
    KeptView& operator=(const KeptView&) = delete;
};

// Whether a run of the program may start now: not while a kept view reads.
bool runMayStart();

// A window command, timed for the turns.
class Command {
public:
    Command();
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

private:
    qint64 start_;
};

}  // namespace tarsel::runturns
