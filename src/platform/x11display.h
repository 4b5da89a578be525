#pragma once
// The X display the program's windows are on: the one Qt opened, from its
// -display argument or else DISPLAY. A connection of the program's own
// to the window system (exposures.h) opens this one, never DISPLAY as it
// stands: a program started with -display shows its windows elsewhere.
#include <QByteArray>

namespace tarsel {

// The display's name (":1", "host:0.0"); empty when the program shows no
// X11 windows or the name can't be learnt.
QByteArray x11DisplayName();

}  // namespace tarsel
