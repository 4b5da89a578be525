#pragma once
// The events a window's wait runs. A view of a plant (the graph, the table,
// the statistics) waits between the slices of its read, and for a plant
// another program holds, with the program's events running: the window
// repaints, its timers run. The user's input waits for the end of the read,
// since a click or a key would start a command inside it; but not the ways
// out of the window: the window system's close of it (the close button,
// Alt+F4) and a press of its Back button are delivered at once, so the
// window goes, and its read ends at that wait.
//
// Input held back is delivered after the wait in the order it came (it
// comes again at each wait until the read has ended). Inside a nested
// event loop that the way out opened (a box) every event is delivered.
#include <QWidget>

namespace tarsel::ui {

// Runs the events due now for a wait of `window`, whose Back button is
// `back` (may be null: the close alone).
void runWaitEvents(QWidget* window, QWidget* back);

}  // namespace tarsel::ui
