#include "support/downloadenv.h"

#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QDir>

namespace tarsel::test {

QString resetDownloadContext(const TempAppDir& app, bool isNT) {
    const QString dataRoot = app.path() + QStringLiteral("/dataroot");
    QDir().mkpath(dataRoot);
    AppContext& c = ctx();
    c = AppContext{};
    c.gDataPath = dataRoot;
    c.gWorkPath = app.path();
    c.gIsNT = isNT;
    c.gAutoMode = false;
    c.gLanguage = 44;
    c.gSleep = 0;
    c.gAddr = QStringLiteral("D2");
    if (!PlantList(dataRoot).createIfMissing(c.gMode)) return QString();
    acquisition::release();
    return dataRoot;
}

}  // namespace tarsel::test
