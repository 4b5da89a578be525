#pragma once
// The window system's exposures of the program's windows while the program
// runs no events (its own long writes, see paintturns.h). When a box or
// another window moves off one of them, the window system asks the program
// to paint the part uncovered again; that request waits in the event queue
// with the user's input and the timers, which a write can't run. Under X11
// the program watches its shown windows' exposures on a connection of its
// own for the length of the write (a window's exposures go to every client
// that asked for them), and hands each region uncovered to its window as
// the window system's expose would: the window puts its picture back there,
// and nothing else runs. Elsewhere (another window system, no window) there
// is nothing to watch.
#include <memory>

namespace tarsel {

class Exposures {
public:
    // Starts watching the program's shown windows.
    Exposures();
    // Stops watching; what came meanwhile is left to the event queue.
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
