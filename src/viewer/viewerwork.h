#pragma once
// The viewer's work database: <work folder>/data/tempdata.mdb, a fresh copy
// of the empty template <application folder>/data/default/data.mdb, which
// the table view, the alarm list and the audit trail fill to show their
// grids (tables `data`, `alarms`, `param`).
#include "viewer/graphstate.h"

#include <QString>

namespace tarsel::viewer {

QString workDatabasePath();
QString workDatabaseTemplate();

// CopyDataMdb: copies the template over the work file (creating its
// folder) and marks the table view due. A failing copy is passed over
// without a message and leaves the file of an earlier run. The file is
// not held open: the views build their grids in memory.
void CopyDataMdb(GraphState& state);

}  // namespace tarsel::viewer
