#pragma once
// The box that tells a settings file the program could not read (a pipe
// or a folder where config.ini should be, ...): a sentence in the user's
// language, then the file and why ("<file>: <reason>").
#include <QString>
#include <QStringList>

namespace tarsel {

QString unreadableSettingsText(const QString& fault);

// The faults of `faults` not told before in this run, each once: a file
// that stays unreadable is told once per file and reason, whichever read
// finds it (the start-up, the menu, a window), in a box or in the log.
QStringList untoldSettingsFaults(const QStringList& faults);

}  // namespace tarsel
