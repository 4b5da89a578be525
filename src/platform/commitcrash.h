#pragma once
// Test hook inside a database commit: when TARSEL_CRASH_AT or
// TARSEL_PAUSE_AT names the point "incommit" (any file) or
// "incommit:<file name>" (one database file, e.g. "incommit:probe3.mdb:1"),
// the point is reached when a rollback journal is about to be removed (the
// program's file layer, platform/dbfilelayer.h, calls in): the journal is
// complete and synced and the database file written, so a kill there
// leaves the journal of a commit that did not end. Nothing happens when
// neither variable names the point.
namespace tarsel {

// The library is about to remove the journal `journal` ("<file>-journal").
void reachJournalRemoval(const char* journal);

}  // namespace tarsel
