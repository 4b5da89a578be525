#pragma once
// Test hook TARSEL_CRASH_AT="<point>:<n>[,<point>:<n> ...]": the process
// kills itself (SIGKILL, as a power cut or a killed program would end it)
// the n-th time it reaches the named point. Off when the variable is not
// set; the crash tests use it to stop a download at moments that no
// request marks: inside a database transaction that added rows
// ("precommit"), after the commit of such a transaction ("commit"), after
// the decoder saved a block's states ("statesaved"), before the resume
// point is written ("resume"), a view's read with its query open after a
// batch of rows ("samplerows"), a flush that found its plant held by reads
// of another program and waits for them, first in line ("flushwaits"), a
// writer that has just taken its plant exclusively ("plantheld"), a
// card import's probe file after the commit of its chunk ("cardcommit"), an
// NT text import between two chunks ("ntchunk"), inside a database file's
// commit as its journal is about to go ("incommit" or "incommit:<file
// name>", platform/commitcrash.h), a journal found beside a database
// settled before the database's open goes on ("journalsettled",
// platform/leftjournal.h).
//
// Test hook TARSEL_PAUSE_AT, same form: the n-th time the process reaches
// the point it writes "paused at <point>" on its standard error and waits
// there (at most 60 s, or until it gets SIGUSR1), so a test can look at
// what it holds, signal it at that moment or let it go on (also at
// "lockheld": the acquisition lock just taken, before its holder's note).
//
// Test hook TARSEL_READ_FAULT="<stage>:<file name>:<error>[,...]": the
// stage ("open" or "read" of a settings file, "lock" of a lock file,
// "tmpfile": the making of a new file without a name for that name) of
// every file of that name fails with that system error ("EIO", "EACCES",
// "ENOLCK" or a number), as a failing disk, a network share, a mount
// without a lock service or a file system that can't make a file without a
// name would. Off when the variable is not set.
#include <QString>
#include <functional>

namespace tarsel {

void crashPoint(const char* point);

// Tests in this process: `observer` (none: off) is called at every point
// reached, before the hooks above.
void setPointObserver(std::function<void(const char* point)> observer);

// The error TARSEL_READ_FAULT names for `stage` of `file`, 0 for none.
int injectedFault(const char* stage, const QString& file);

}  // namespace tarsel
