#pragma once
// The program's own long writes (a block's flush, which holds its plant)
// run no events, so nothing starts inside them: no click, no timer, no
// read of a view. The windows still repaint: a write calls step() as it
// goes, and once kPaintEveryMs have passed since the last turn the paints
// queued meanwhile are delivered, and the parts of the windows that the
// window system uncovered meanwhile (a box or a window moved off them) are
// painted again (exposures.h); nothing else.
#include "platform/exposures.h"

#include <QtGlobal>

namespace tarsel {

class PaintTurns {
public:
    static constexpr int kPaintEveryMs = 50;
    PaintTurns();
    // Counts one step of the write (a row); now and then reads the clock
    // and, when a turn is due, delivers the queued paints.
    void step() {
        if (++steps_ < kStepsPerCheck) return;
        steps_ = 0;
        turnIfDue();
    }
    // Between two files: the clock is read at once.
    void turnIfDue();
    // Delivers the paints queued now and the exposures (no other event).
    void paintsOnly();

private:
    static constexpr int kStepsPerCheck = 64;
    int steps_ = 0;
    qint64 last_;
    Exposures exposures_;
};

}  // namespace tarsel
