#pragma once
// The presses of a window command that rebuilds what the window shows (the
// full reload's ▶, the redraw, the range buttons). A press does not run the command inside the click: the
// command waits for the next turn of the event loop, and while the window
// is busy (a reload, a read of rows) until that has ended. A press that
// comes while the command waits is one with it. So however many presses
// come while a build runs, the command runs once more after it: the clicks
// a read's waits held back are delivered together after the read, the
// first finds nothing waiting and makes the command wait, the others join
// it.
#include <QTimer>
#include <functional>

namespace tarsel::viewer {

class CommandPresses {
public:
    // `busy`: the command can't run now; `run`: the command.
    CommandPresses(std::function<bool()> busy, std::function<void()> run);
    CommandPresses(const CommandPresses&) = delete;
    CommandPresses& operator=(const CommandPresses&) = delete;

    void press();
    // A press waits for its run.
    bool waiting() const { return waiting_; }
    // The waiting run is dropped (the window that asked for it went away).
    void cancel();

private:
    void runWhenFree();
    std::function<bool()> busy_;
    std::function<void()> run_;
    QTimer timer_;
    bool waiting_ = false;
};

}  // namespace tarsel::viewer
