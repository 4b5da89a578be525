#pragma once
// Subcommands of tarselctl. Each source file of this folder registers its
// own commands with a static Registrar, so adding a command touches no
// other file. A command prints one result per line and returns the exit
// code: 0 done, 1 failed, 2 refused argument.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace tarselctl {

using Handler = std::function<int(const QStringList& args)>;

struct Registrar {
    Registrar(const char* name, const char* usage, Handler handler);
};

QTextStream& out();
QTextStream& err();
// Prints "usage: tarselctl <usage>" to stderr and returns 2.
int usage(const QString& usageText);
// The "--name value" pairs of args[first..]: every name among `allowed`,
// each given once and followed by its value; false when one is not.
bool namedOptions(const QStringList& args, int first, const QStringList& allowed, QHash<QString, QString>& out);
// The application context for a command that works on the data root
// config.ini names (or by config.ini's other settings). False, with
// config.ini and the reason on stderr, when config.ini exists but can't be
// read: its defaults would send the work to another data root, so the
// command does nothing and exits 1.
bool loadSettings();
// Whether the folder `folder` of plant `plant` can be entered, and every
// folder on its way; false after naming on stderr the first that can't be
// and why (the plant's files are there, this user can't reach them: the
// command fails with exit 1, its arguments were right).
bool plantFolderOpen(const QString& plant, const QString& folder);
// The folder of plant `plant` under the loaded data root, entered; "" after
// a message when the key is refused (`code` 2) or the folder can't be
// entered (`code` 1, see plantFolderOpen).
QString enterPlant(const QString& plant, int* code);
// A box a command printed (its presenter calls it): what it told is not
// told again.
void toldInBox(const QString& text);
// After a download or card import: when the acquisition lock file could not
// be used, its refusal (the file, its owner, what to do) on stderr, unless a
// printed box told it (under TARSEL_AUTOANSWER no box is printed).
void tellUnusableLock();
// Prints `text` on stderr; `fault`, an unreadable settings file's "<file>:
// <reason>" that it tells, is not told again at the command's end.
int failedOn(const QString& text, const QString& fault);

}  // namespace tarselctl
