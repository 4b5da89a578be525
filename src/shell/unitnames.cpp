/*
 * Looks up a unit's name in drivers/um.cfg. The key is the code plus one, so code 0 reads [UM] 1.
 */
#include "shell/unitnames.h"

#include "platform/ini.h"
#include "platform/paths.h"

namespace tarsel {

QString GetUnitName(int unitCode) {
    const QString file = joinPath(appDir(), QStringList{QStringLiteral("drivers"), QStringLiteral("um.cfg")});
    const QString unit = ini::read(file, QStringLiteral("UM"), QString::number(unitCode + 1));
    return unit.isEmpty() ? QStringLiteral("C") : unit;
}

}  // namespace tarsel
