#pragma once
// A database file whose writer ended inside a commit (killed, a power cut)
// keeps its rollback journal beside it, and a connection opened only for
// reading can't roll it back: every read of the file fails until a writer
// opens it. A reader that meets such a journal has it rolled back first,
// when this user may write the file and its folder, so the file reads as
// it was last committed. The database library decides whether the journal
// is one to roll back (not empty, no writer holds the file's write lock),
// so the journal of a writer still under way is never touched. In a plant
// folder (directly under a "data" folder) the rollback holds the plant
// exclusively, as a writer does, unless this process already holds it
// (a view's read, which keeps every writer out).
#include <QString>

namespace tarsel::leftjournal {

// Whether a journal that is not empty stands beside `database`.
bool present(const QString& database);

// Rolls back the journal a writer that ended left beside `database`, when
// there is one and this user may write the file and its folder. True when
// no such journal is left afterwards. `waitMs` bounds the waits for the
// plant's hold and for the file's lock.
bool rollBack(const QString& database, int waitMs);

}  // namespace tarsel::leftjournal
