#pragma once
// Placing a window of ours into another program's window (the caller of a
// /GX start names its window by number). Only the X11 platform lets one
// program's window hold another's; elsewhere, and for a number that names
// no existing window of another program, the caller's request is refused
// with the reason.
#include <QString>
#include <QtGui/qwindowdefs.h>

namespace tarsel::embed {

enum class HostCheck {
    Ok,
    NotANumber,     // empty, or not digits only
    OutOfRange,     // 0 or above the largest window number
    NotSupported,   // this platform cannot hold a window of ours in a foreign one
    NoSuchWindow,   // no window of that number exists
    OwnWindow,      // the number names one of this program's windows
};

// Checks the host window given as text; on Ok `handle` receives it.
HostCheck checkHostWindow(const QString& handleText, WId* handle);

// A short diagnostic of the reason, for the trace.
QString describe(HostCheck check);

}  // namespace tarsel::embed
