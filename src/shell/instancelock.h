#pragma once
// The single-instance lock: one per user and application folder, a file in
// the user's runtime folder (else the private work folder) locked with the
// system's lock (flock), held until the process ends. The system drops the
// lock with its holder however it ends, so a lock whose process is gone is
// stale whatever stands at its name, also a file this user can't read or
// remove (who holds it is asked of the system, proclocks.h). Only another
// running instance holds it.
//  - Made by the one rule (rootowner.h): run as root with another user's
//    runtime folder (sudo -E), the file is that user's, so it never stays
//    there as root's.
//  - Checked on its descriptor before it is locked (inplace.h); what is
//    unfit (a link, a file with other hard links, one of another user),
//    and held by nobody, is removed by its name and made anew. Nothing is
//    ever written into it. A stale file that can't be removed (another
//    user's, in a sticky folder) sends every start on to the next of a
//    few names beside it (".1", ".2", ...), so starts still meet at one.
//  - Its name goes when the holder lets it go, ends normally, or is ended
//    by SIGTERM or SIGINT (tempcleanup.h).
#include <QString>

namespace tarsel {

// False only when another running instance holds the lock of
// `appFolder`; true when this process holds it now (also when it already
// did) or when no lock can be had at all (no folder to make it in, a file
// system without locks, stale files stuck at every name): such a start
// goes on.
bool acquireInstanceLock(const QString& appFolder);
// Lets the lock go and removes its file (tests; the end of the process).
void releaseInstanceLock();
// The lock file's path for an application folder.
QString instanceLockPath(const QString& appFolder);

}  // namespace tarsel
