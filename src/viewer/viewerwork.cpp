#include "viewer/viewerwork.h"

#include "platform/paths.h"
#include "shell/commandline.h"
#include "shell/context.h"

#include <memory>

namespace tarsel::viewer {
namespace {
std::unique_ptr<db::Database>& work() {
    static std::unique_ptr<db::Database> d;
    return d;
}
}  // namespace

void ImportedPlant(const QString& commandLine) {
    if (commandLine.isEmpty()) return;
    const ViewerCommand cmd = parseViewerCommand(commandLine);
    AppContext& c = ctx();
    c.gPlantId = cmd.plant;
    if (cmd.device) c.gCmdDevice = *cmd.device;
    if (cmd.dataPath) c.gDataPath = normalizeSeparators(resolvePath(normalizeSeparators(*cmd.dataPath)));
}

QString workDatabasePath() { return joinPath(ctx().gWorkPath, QStringList{"data", "tempdata.mdb"}); }

QString workDatabaseTemplate() { return joinPath(appDir(), QStringList{"data", "default", "data.mdb"}); }

void CopyDataMdb() {
    closeWorkDatabase();
    db::copyReplace(workDatabaseTemplate(), workDatabasePath());
    auto d = std::make_unique<db::Database>(workDatabasePath(), db::Database::ReadWrite);
    if (d->ok()) work() = std::move(d);
}

db::Database* workDatabase() { return work().get(); }

void closeWorkDatabase() { work().reset(); }

}  // namespace tarsel::viewer
