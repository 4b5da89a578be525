#pragma once
// The window system's exposures of the program's windows while the program
// runs no events (its own long writes, see paintturns.h). When a box or
// another window moves off one of them, the window system asks the program
// to paint the part uncovered again; that request waits in the event queue
// with the user's input and the timers, which a write can't run. Under X11
// the program also asks for its shown windows' exposures on a connection
// of its own to their display (x11display.h; a window's exposures go to
// every client that asked for them), from the first write on: during a write, and in the stretch just
// before it when the event loop did not run, each region uncovered is
// handed to its window as the window system's expose would: the window
// puts its picture back there, and nothing else runs. Between writes the
// event loop reads that connection and lets its exposures go (Qt paints
// them). Elsewhere (another window system, no window) there is nothing to
// watch.
#include <memory>

namespace tarsel {

class Exposures {
public:
    // Starts watching the program's shown windows.
    Exposures();
    // Stops watching; what came since the last delivery is left to the
    // event queue.
    ~Exposures();
    Exposures(const Exposures&) = delete;
    Exposures& operator=(const Exposures&) = delete;

    // Hands the regions uncovered since the last call to their windows.
    void deliver();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace tarsel
