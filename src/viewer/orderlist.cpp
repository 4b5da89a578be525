/*
 * Resolves the paths of the probe order file and of the plant's components.ini, and moves data
 * between those files and GraphState or the component rows. The order list is reread and rebuilt
 * through readOrderFile and buildOrderList each time CargaOrderby runs. Components are read key by
 * key with ReadINI and written back as one ini::Batch. When the plant folder is empty, reading
 * clears the rows and saving fails.
 */
#include "viewer/orderlist.h"

#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/language.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "viewer/viewerload.h"

namespace tarsel::viewer {

QString orderFilePath(int orderBy) {
    // For example, list 2 gives Orderby2.ini and list 0 gives Orderby.ini.
    const QString name = orderBy == 0 ? QStringLiteral("Orderby.ini") : QStringLiteral("Orderby%1.ini").arg(orderBy);
    return joinPath(appDir(), name);
}

void CargaOrderby(GraphState& s) {
    s.plantData.orderList.clear();
    // Read whatever stands there: a missing file gives no lines, and one
    // that can't be read (a loop of links, a pipe) is named by the reader.
    s.plantData.orderList = buildOrderList(readOrderFile(orderFilePath(s.plantData.orderBy)));
}

QString componentsIniPath(const QString& plantId) {
    const QString folder = plantFolder(ctx().gDataPath, plantId);
    // An empty plant folder yields an empty path, which both readers and writers check for.
    return folder.isEmpty() ? QString() : joinPath(folder, QStringLiteral("components.ini"));
}

void CargaComponentes(std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile) {
    const QString path = componentsIniPath(plantId);
    const QString sep = QStringLiteral(">>");
    // Every row is overwritten, even without a path, so no value from another plant or profile
    // survives.
    for (ComponentRow& r : rows) {
        const QString stored = path.isEmpty() ? QString() : ReadINI(path, profile, r.name);
        r.value = GetField(stored, sep, 1);
        r.remark = GetField(stored, sep, 2);
    }
}

bool SaveComponents(const std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile) {
    const QString path = componentsIniPath(plantId);
    if (path.isEmpty()) return false;
    ini::Batch b;
    for (const ComponentRow& r : rows)
        if (!r.name.isEmpty()) b.set(profile, r.name, r.value + QStringLiteral(">>") + r.remark);
    return ini::save(path, b);
}

bool btnSalvaComp_Click(const std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile) {
    // The message is shown in both outcomes, and the save result is returned to the caller.
    const bool ok = SaveComponents(rows, plantId, profile);
    const QString text = ok ? QString::fromLatin1(kComponentsSavedText)
                            : Translate(QStringLiteral("GRAPHIC"), QStringLiteral("322"));
    myMsg(text, 65, QString::fromLatin1(kComponentsTitle));
    return ok;
}

}  // namespace tarsel::viewer
