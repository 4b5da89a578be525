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

// CopyDataMdb: closes the state's work database when open, copies the
// template over the work file and opens the copy into `dbWork`. A failing
// step is skipped without a message and the next one runs: after a failed
// copy the file left from an earlier run is opened; when the open fails
// `dbWork` holds nothing at all (the table view then says so).
void CopyDataMdb(GraphState& state);

}  // namespace tarsel::viewer
