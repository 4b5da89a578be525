#pragma once
// The viewer's work file: <work folder>/data/tempdata.mdb, a fresh copy of
// the empty template <application folder>/data/default/data.mdb made at
// start-up. The table view writes its `data` table there only on request
// (TableView::fillWorkTable) and resets the file when it grows too large;
// nothing holds it open.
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
