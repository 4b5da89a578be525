/*
 * Builds the paths of the work database and its template, and resets the work file by copying the
 * template over it.
 */
#include "viewer/viewerwork.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/context.h"

#include <QDir>
#include <QFileInfo>

namespace tarsel::viewer {

QString workDatabasePath() { return joinPath(ctx().gWorkPath, QStringList{"data", "tempdata.mdb"}); }

QString workDatabaseTemplate() { return joinPath(appDir(), QStringList{"data", "default", "data.mdb"}); }

void CopyDataMdb(GraphState& state) {
    const QString target = workDatabasePath();
    // The copy needs the target's folder to exist first.
    rootowner::makePath(QFileInfo(target).path());
    db::copyReplace(workDatabaseTemplate(), target);
    state.probes.setTableStale(true);
}

}  // namespace tarsel::viewer
