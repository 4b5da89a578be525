#pragma once
// The settings of the control panel without its widgets: the three CSV
// separators of every export and the language of the user interface.
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarsel::controlpanel {

struct Separators {
    QString dec;   // gSepDec
    QString mil;   // gSepMil
    QString list;  // gSepList
};

// LoadExportConfig: the separators of the context.
Separators current();
// The separators of `locale` (btnGetDefaultCSV).
Separators localeDefaults(const QLocale& locale = QLocale::system());
// The decimal and the list separator pass the exports' one check
// (csv::separatorFault: one character each, no double quote, CR or LF,
// the two different, a list separator found in no exported number or
// date); the thousands separator may be empty or longer.
bool valid(const Separators& s);
// Why `s` is refused, in the user's language; empty when valid.
QString refusal(const Separators& s);

enum class SaveResult { Invalid, Saved, Failed };
// btnSave_Click: checks, writes config.ini [CONFIG] constSepDec,
// constSepMil, constSepList and, when all three were stored, sets the
// context's separators. Nothing is stored for Invalid; nothing reaches the
// context for Failed.
SaveResult saveSeparators(const Separators& s);

// The language list of languages.lan and the position of gLanguage in it
// (-1 when absent).
QStringList languageNames();
int currentLanguageIndex();

enum class LanguageResult { Unchanged, Applied, AppliedNotStored };
// ApplyChosenLanguage: the entry named `chosen` (the later one when two
// carry that name) becomes gLanguage and gCharset and is written to
// config.ini [CONFIG] language. No entry of that name: nothing changes.
LanguageResult applyChosenLanguage(const QString& chosen);

// What a failed save of the separators or of the language shows, asked
// right after it: CONTROLPANEL/102 and, on a line of its own, the file and
// the reason ("<file>: <reason>").
QString storeFailureText();

}  // namespace tarsel::controlpanel
