#include "shell/settingsfaulttext.h"

#include "shell/language.h"

namespace tarsel {

QString unreadableSettingsText(const QString& fault) {
    return Translate(QStringLiteral("GENERAL"), QStringLiteral("102")) + QLatin1Char('\n') + fault;
}

}  // namespace tarsel
