/*
 * Looks up user-facing texts in per-language INI files under the application folder. A missing
 * text falls back to the fallback language, then to a visible "SEC:key" marker. Two
 * namespace-scope constants run at static initialisation and hand text callbacks to the platform
 * layer. Because of them, file-error reasons and the "more lines" closing line follow the language
 * read at each call. languageList and charsetFor read languages.lan.
 */
#include "shell/language.h"

#include "platform/boxtext.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"

namespace tarsel {

QString languageFile(const QString& fileName) {
    return joinPath(appDir(), QStringList{"language", fileName});
}

namespace {
// The writers' reasons (platform/filefaults.h) come from [FILES] of the
// language files; a text missing there leaves the English one.
const bool kFileTextsInPlace = [] {
    // The callback reads gLanguage on every call, so a later language change takes effect without
    // installing it again. Unlike Translate, it returns "" when both files lack the key.
    filefault::setTextSource([](const QString& key) {
        const int language = ctx().gLanguage;
        QString text = ini::read(languageFile(QString::number(language) + ".lan"), QStringLiteral("FILES"), key);
        if (text.isEmpty() && language != kFallbackLanguage)
            text = ini::read(languageFile(QString::number(kFallbackLanguage) + ".lan"), QStringLiteral("FILES"), key);
        return text;
    });
    return true;
}();
// The closing line of a box's text cut to the screen ("... and 12 more").
const bool kMoreLinesInPlace = [] {
    setMoreLinesSource([] {
        // "" where the language files lack it: the English text then.
        const QString text = Translate(QStringLiteral("GENERAL"), QStringLiteral("150"));
        // Translate never gives "": a missing key comes back as "GEN:150", which has no "%1". This
        // test turns that into "", so the English text is used.
        return text.contains(QLatin1String("%1")) ? text : QString();
    });
    return true;
}();
}  // namespace

QString Translate(const QString& section, const QString& key, int language) {
    QString text = ini::read(languageFile(QString::number(language) + ".lan"), section, key);
    if (text.isEmpty() && language != kFallbackLanguage)
        text = ini::read(languageFile(QString::number(kFallbackLanguage) + ".lan"), section, key);
    // For section "GENERAL" and key "101", a text absent from both files becomes "GEN:101".
    if (text.isEmpty()) text = section.left(3) + QLatin1Char(':') + key;
    return text;
}

QString Translate(const QString& section, const QString& key) {
    return Translate(section, key, ctx().gLanguage);
}

QList<LanguageEntry> languageList() {
    const QString file = languageFile("languages.lan");
    const qint64 num = numericSetting(ini::read(file, "LANGUAGES", "Num"), 0, 0, 32767);
    QList<LanguageEntry> list;
    for (qint64 i = 1; i <= num; ++i) {
        const QString k = QString::number(i);
        const qint64 code = numericSetting(ini::read(file, "CODES", k), 0, 1, 32767);
        // A code that numericSetting gives as 0, the fallback passed to it here, drops the entry;
        // the others keep their index order.
        if (code == 0) continue;
        list.append(LanguageEntry{ini::read(file, "LANGUAGES", k), int(code)});
    }
    return list;
}

qint16 charsetFor(int languageCode, const QString& appFolder) {
    // Reads from the given folder rather than appDir(), so another application folder's table can
    // be asked.
    const QString file = joinPath(appFolder, QStringList{"language", "languages.lan"});
    const QString v = ini::read(file, "TABLES", QString::number(languageCode));
    return qint16(numericSetting(v, 0, -32768, 32767));
}

QString tr_(const char* section, const char* key) {
    return Translate(QString::fromLatin1(section), QString::fromLatin1(key));
}

}  // namespace tarsel
