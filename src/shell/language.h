#pragma once
// Texts shown to the user, by section and numeric key, from the language
// files in <application folder>/language/: <code>.lan per language, 44.lan
// (English) as the fallback, languages.lan listing the languages and their
// character sets. Files are read through the INI cache, so asking for one
// text per call costs no file parse.
#include "platform/paths.h"

#include <QList>
#include <QString>

namespace tarsel {

inline constexpr int kFallbackLanguage = 44;

// The text of [section] key: from <language>.lan, else from 44.lan, else
// the first three characters of section, ":" and key ("GEN:100"), which
// makes a missing text visible. The value is returned as it stands.
QString Translate(const QString& section, const QString& key, int language);
// Same, in the language of the context (gLanguage).
QString Translate(const QString& section, const QString& key);
// Translate(section, key) for the literal SECTION/key pairs of the windows.
QString tr_(const char* section, const char* key);

// <application folder>/language/<file>.
QString languageFile(const QString& fileName);

// languages.lan
struct LanguageEntry {
    QString name;  // [LANGUAGES] i
    int code = 0;  // [CODES] i
};
// Entries 1 to [LANGUAGES] Num in order; an entry without a usable code is
// skipped.
QList<LanguageEntry> languageList();
// [TABLES] <code> of <appFolder>/language/languages.lan: the character-set
// number of a language, 0 when missing or not a 16-bit number.
qint16 charsetFor(int languageCode, const QString& appFolder = appDir());

}  // namespace tarsel
