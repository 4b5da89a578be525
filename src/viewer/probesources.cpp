/*
 * Turns the window's plant, data source and the application's folders into the file paths the
 * probe list builders open. fromState gathers the values. Each path method returns an empty string
 * when it cannot build a path, for example when the plant key is refused or a folder is empty, so
 * callers test for emptiness before opening.
 */
#include "viewer/probesources.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "viewer/graphstate.h"

namespace tarsel::viewer {

ProbeSources ProbeSources::fromState(const GraphState& state) {
    const AppContext& c = ctx();
    return {c.gDataPath, state.plantData.plantId, state.plantData.dataSource, c.gClientPath, c.gPathZhq};
}

QString ProbeSources::configPath() const {
    // An empty folder from plantFolder, such as for a refused key, gives an empty path.
    const QString folder = plantFolder(dataRoot, plantId);
    return folder.isEmpty() ? QString() : joinPath(folder, QStringLiteral("config.mdb"));
}

QString ProbeSources::minaroDataPath() const {
    // The key is checked before it becomes a path part.
    if (!isValidPlantKey(plantId) || dataRoot.isEmpty()) return QString();
    return joinPath(dataRoot, QStringList{QStringLiteral("database"), plantId, QStringLiteral("data.mdb")});
}

QString ProbeSources::zhqSetupPath() const {
    if (!isValidPlantKey(plantId) || clientPath.isEmpty()) return QString();
    return joinPath(clientPath, QStringList{QStringLiteral("CLIENT"), plantId, QStringLiteral("setup.zqt")});
}

QString ProbeSources::wncSetupPath() const {
    if (!isValidPlantKey(plantId) || pathZhq.isEmpty()) return QString();
    return joinPath(pathZhq, QStringList{plantId, QStringLiteral("mdb"), QStringLiteral("setup.mdb")});
}

}  // namespace tarsel::viewer
