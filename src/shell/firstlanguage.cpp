#include "shell/firstlanguage.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"

#include <QFileInfo>

namespace tarsel {

bool languageShips(int code) {
    if (code == 44) return true;
    return QFileInfo(joinPath(appDir(), QStringList{QStringLiteral("language"), QString::number(code) + ".lan"}))
        .isFile();
}

bool storeFirstLanguage(int code) {
    const bool written = ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("language"),
                                    QString::number(code));
    ctx().gLanguage = static_cast<qint16>(code);
    return written;
}

}  // namespace tarsel
