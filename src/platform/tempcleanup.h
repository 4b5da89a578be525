#pragma once
// Temporary files that a stopped run removes: a file registered here is
// deleted when SIGTERM or SIGINT ends the process, before it ends with that
// signal. (A killed process leaves it; the next write of the same target
// removes it, privatefiles::removeLeftovers.) The handlers are put in place
// on the first registration, and only for a signal whose action is still
// the default one, so a program's own handling of the signals stays.
#include <QString>
#include <sys/types.h>

namespace tarsel::tempcleanup {

// Registers `path`; returns its slot (-1 when all slots are taken, the
// file then being left to the next write).
int add(const QString& path);
// The same for a name that is removed only while it is still the file
// `dev`/`ino` (another program may have put something else there).
int add(const QString& path, dev_t dev, ino_t ino);
// Forgets the slot (the file was renamed into place or removed).
void forget(int slot);

}  // namespace tarsel::tempcleanup
