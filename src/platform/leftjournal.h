#pragma once
// A database file whose writer ended inside a commit (killed, a power cut)
// keeps its rollback journal beside it. Every open of a database, by a
// view as by a writer, settles such a journal first, before the database
// library can play it into the file:
//  - a journal's name that is not one regular file with one name (a fifo, a
//    folder, a link, a file with other hard links) is refused, named with
//    what stands there, and never opened, so no open waits on it; one that
//    can't be read is refused with the system's reason;
//  - the journal of a writer still under way (it holds the file's write
//    lock) is never touched: the open waits for the writer as the library
//    makes it wait;
//  - any other journal that is not empty is rolled back where this user may
//    write the file and its folder, under the library's own locks on the
//    file (taken as a writer takes them) and, in a plant folder (directly
//    under a "data" folder), with the plant held exclusively as a writer
//    holds it, unless this process already holds it; readers that keep
//    the file past the wait leave the journal as it is and the open is
//    refused naming it (never left to the library to play unchecked once
//    they let go). The rollback is tried
//    on copies of the file and its journal in a private folder (mode 0700,
//    beside the file) first, and the file is changed only when the rolled
//    back copy passes the library's integrity check: a journal that is not
//    the file's own (another file's copied beside it, a journal left beside
//    an older copy of the file put back) never damages the file. It is
//    told by the page size and the change counter the journal kept of the
//    file's first page, which must be the file's own or one before, and by
//    the check; the file and the journal are then left as they are, and the
//    open is refused naming both;
//  - a viewer who may not write the file reads a file whose commit across
//    files was complete (its journal names a super-journal that is gone) as
//    it stands (platform/dbfilelayer.h); any other journal makes the library
//    refuse the read as half-written.
#include <QString>

namespace tarsel::leftjournal {

struct Outcome {
    // The open must not go on: `reason` says why, after "<file>: ", in the
    // user's language, naming the journal.
    bool refused = false;
    QString reason;
};

// Settles the journal beside `database` (a regular file with one name,
// named through its folder's resolved path) before it is opened, for
// reading or for writing. `waitMs` bounds the waits for the plant's hold
// and for the file's locks.
Outcome settle(const QString& database, bool forWriting, int waitMs);

}  // namespace tarsel::leftjournal
