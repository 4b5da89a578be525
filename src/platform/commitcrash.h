#pragma once
// Test hook inside a database commit: when TARSEL_CRASH_AT or
// TARSEL_PAUSE_AT names the point "incommit" (any file) or
// "incommit:<file name>" (one database file, e.g. "incommit:probe3.mdb:1"),
// the database library's file layer is wrapped so that the point is
// reached when a rollback journal is about to be removed: the journal is
// complete and synced and the database file written, so a kill there
// leaves the journal of a commit that did not end. Nothing is wrapped when
// neither variable names the point.
namespace tarsel {

// Installs the wrapper once, when the hook is asked for; called before the
// first database opens.
void installCommitCrashHook();

}  // namespace tarsel
