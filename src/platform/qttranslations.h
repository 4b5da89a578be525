#pragma once
// Qt's own texts (the file dialog's "Look in" and "File name", the standard
// buttons "Save", "Cancel", "OK" ...) in the user's language. The program's
// language is a telephone country code (34 Spanish, 44 English); the
// matching catalogue of Qt's translations (qt_<language>.qm, from the
// Debian package qt6-translations-l10n) is installed on the application,
// replacing the one of an earlier choice. English, an unknown code or a
// missing catalogue leave Qt's built-in English texts.
#include <QString>

namespace tarsel::platform {

// The Qt language name of a language code ("es" for 34), "" when the code
// names no language Qt translates.
QString qtLanguageName(int languageCode);

// Installs Qt's translations for the language code; returns whether a
// catalogue is in use afterwards. Needs a QCoreApplication.
bool useQtTranslations(int languageCode);

}  // namespace tarsel::platform
