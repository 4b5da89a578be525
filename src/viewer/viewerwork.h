#pragma once
// The viewer's start-up services: the plant and options taken from the
// command line, and the work database that the tables fill.
#include "platform/db.h"

#include <QString>

namespace tarsel::viewer {

// ImportedPlant: with a command line, the plant of the viewer switch into
// gPlantId, the /DEV probe into gCmdDevice, and the /PATH: data root into
// gDataPath when not empty. Nothing is reported.
void ImportedPlant(const QString& commandLine);

// <gWorkPath>/data/tempdata.mdb and its template
// <application folder>/data/default/data.mdb.
QString workDatabasePath();
QString workDatabaseTemplate();

// CopyDataMdb: closes the work database when open, copies the template over
// it and opens the copy. A failing step is skipped silently and the next
// one runs: a failed copy opens the file left from an earlier run; a failed
// open leaves the work database closed.
void CopyDataMdb();

// The open work database, or nullptr.
db::Database* workDatabase();
void closeWorkDatabase();

}  // namespace tarsel::viewer
