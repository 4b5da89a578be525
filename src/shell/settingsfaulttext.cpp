/*
 * Builds the unreadable-settings message, and filters fault texts so that each one is told once
 * per run.
 */
#include "shell/settingsfaulttext.h"

#include "shell/language.h"

#include <QSet>

namespace tarsel {

QString unreadableSettingsText(const QString& fault) {
    return Translate(QStringLiteral("GENERAL"), QStringLiteral("102")) + QLatin1Char('\n') + fault;
}

QStringList untoldSettingsFaults(const QStringList& faults) {
    // The static set lives for the whole run and is shared by every caller, so duplicates within
    // one call are dropped as well.
    static QSet<QString> told;
    QStringList untold;
    for (const QString& f : faults) {
        if (told.contains(f)) continue;
        told.insert(f);
        untold << f;
    }
    return untold;
}

}  // namespace tarsel
