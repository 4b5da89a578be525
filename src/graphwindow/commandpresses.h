#pragma once
// The presses of the window commands that rebuild what the window shows
// (the full reload's ▶, the redraw, the range buttons). A press does not
// run its command inside the click: the command waits for the next turn of
// the event loop, and while the window is busy (a reload, a read of rows)
// until that has ended. A press that comes while a command waits is one
// with it, whatever its kind. So however many presses come while a build
// runs, one run follows it: the clicks a read's waits held back are
// delivered together after the read, the first finds nothing waiting and
// makes the run wait, the others join it.
#include <QTimer>
#include <functional>
#include <optional>

namespace tarsel::viewer {

// What the presses joined in one run asked for. The run does the most of
// it: a reload when ▶ or a range was pressed (with the range pressed last),
// which also covers a redraw's repaint; a redraw alone otherwise.
struct PressedCommands {
    bool reload = false;       // ▶
    bool redraw = false;       // the redraw button
    std::optional<int> range;  // the range button pressed last
    bool reloads() const { return reload || range.has_value(); }
};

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
