#include "graphwindow/commandpresses.h"

#include "platform/runturns.h"

namespace tarsel::viewer {

namespace {

// How often a waiting command looks again whether the window is free (as a
// repaint asked for during a read does).
constexpr int kBusyRetryMs = 20;

}  // namespace

CommandPresses::CommandPresses(std::function<bool()> busy, std::function<void()> run)
    : busy_(std::move(busy)), run_(std::move(run)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { runWhenFree(); });
}

void CommandPresses::press() {
    if (waiting_) return;
    waiting_ = true;
    timer_.start(0);
}

void CommandPresses::cancel() {
    waiting_ = false;
    timer_.stop();
}

void CommandPresses::runWhenFree() {
    if (!waiting_) return;
    // A download of this program under way gets its turn first (runturns.h).
    if ((busy_ && busy_()) || !runturns::commandMayRun()) {
        timer_.start(kBusyRetryMs);
        return;
    }
    // Presses from here on ask for another run.
    waiting_ = false;
    const runturns::Command timed;
    run_();
}

}  // namespace tarsel::viewer
