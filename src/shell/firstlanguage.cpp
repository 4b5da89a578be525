#include "shell/firstlanguage.h"

#include "platform/ini.h"
#include "shell/context.h"

namespace tarsel {

bool storeFirstLanguage(int code) {
    const bool written = ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("language"),
                                    QString::number(code));
    ctx().gLanguage = static_cast<qint16>(code);
    return written;
}

}  // namespace tarsel
