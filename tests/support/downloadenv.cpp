#include "support/downloadenv.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QDir>

namespace tarsel::test {

// Prepares the global context for download tests. resetDownloadContext replaces the whole context
// and makes the data root with its plant list. storeAutoDevices then writes three automatic
// recorders into config.ini and adds two of them to plants.lst of the given root.
QString resetDownloadContext(const TempAppDir& app, bool isNT) {
    const QString dataRoot = app.path() + QStringLiteral("/dataroot");
    QDir().mkpath(dataRoot);
    AppContext& c = ctx();
    // Assigning a fresh AppContext drops every field an earlier test set, so only the fields below
    // differ from their defaults.
    c = AppContext{};
    c.gDataPath = dataRoot;
    c.gWorkPath = app.path();
    c.gIsNT = isNT;
    c.gAutoMode = false;
    c.gLanguage = 44;
    c.gSleep = 0;
    c.gAddr = QStringLiteral("D2");
    // gMode still holds its default value here. On failure "" is returned and the acquisition is
    // not released.
    if (!PlantList(dataRoot).createIfMissing(c.gMode)) return QString();
    // This clears any acquisition an earlier test left held.
    acquisition::release();
    return dataRoot;
}

bool storeAutoDevices(const QString& dataRoot) {
    const QString config = configIniPath();
    // The && chain stops at the first failed write, and later entries are not attempted. Address 5
    // gets now minus one day as its last download.
    const bool written = ini::write(config, "AUTO", "5", "0012 3456") && ini::write(config, "AUTO", "17", "0A1B 2C3D") &&
                         ini::write(config, "AUTO", "210", "???? ????") &&
                         ini::write(config, "IP", "17", "192.168.1.20:45678") &&
                         ini::write(config, "LASTAUTO", "5", db::formatDate(db::naive(now()).addDays(-1))) &&
                         ini::write(config, "LASTAUTO", "17", "2020-01-01 10:00:00");
    PlantList plants(dataRoot);
    const bool listed = plants.addPlant("0012 3456", "Cold room") == PlantListResult::Done &&
                        plants.setNextRev("0012 3456", "2020-03-01") &&
                        plants.addPlant("0A1B 2C3D", "Freezer 2") == PlantListResult::Done;
    // This is set whether or not the writes succeeded.
    ctx().gNumAutoDevices = 3;
    return written && listed;
}

}  // namespace tarsel::test
