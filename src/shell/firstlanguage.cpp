/*
 * Picks the first-run language from the system locale, limited to languages whose file ships, and
 * saves the choice to config.ini and the context.
 */
#include "shell/firstlanguage.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QFileInfo>

namespace tarsel {

bool languageShips(int code) {
    // English needs no file: it is the fallback and counts as shipped.
    if (code == 44) return true;
    return QFileInfo(joinPath(appDir(), QStringList{QStringLiteral("language"), QString::number(code) + ".lan"}))
        .isFile();
}

namespace {

// Maps a Qt language to the same code as kFirstRunLanguages; both Norwegian forms give 47, and any
// other language gives 0.
int codeOf(QLocale::Language language) {
    switch (language) {
    case QLocale::English: return 44;
    case QLocale::Italian: return 39;
    case QLocale::Spanish: return 34;
    case QLocale::German: return 49;
    case QLocale::French: return 33;
    case QLocale::Czech: return 42;
    case QLocale::Portuguese: return 35;
    case QLocale::Finnish: return 358;
    case QLocale::Polish: return 48;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk: return 47;
    case QLocale::Swedish: return 46;
    case QLocale::Dutch: return 31;
    case QLocale::Russian: return 7;
    case QLocale::Slovak: return 386;
    case QLocale::Greek: return 30;
    case QLocale::Turkish: return 90;
    default: return 0;
    }
}

}  // namespace

int systemLanguage(const QLocale& locale) {
    QStringList names = locale.uiLanguages();
    // The locale name is tried last, after every UI language.
    names << locale.name();
    for (const QString& name : names) {
        const int code = codeOf(QLocale(name).language());
        // For UI languages "de-AT" then "en-US", with no language/49.lan present, German is passed
        // over and 44 is returned.
        if (code != 0 && languageShips(code)) return code;
    }
    return kFallbackLanguage;
}

bool storeFirstLanguage(int code) {
    const bool written = ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("language"),
                                    QString::number(code));
    ctx().gLanguage = static_cast<qint16>(code);
    return written;
}

}  // namespace tarsel
