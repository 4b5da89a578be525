#pragma once
// The box that tells a settings file the program could not read (a pipe
// or a folder where config.ini should be, ...): a sentence in the user's
// language, then the file and why ("<file>: <reason>").
#include <QString>

namespace tarsel {

QString unreadableSettingsText(const QString& fault);

}  // namespace tarsel
