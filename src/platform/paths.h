#pragma once
// Paths: one helper joins a root and components, accepts "\" in configured
// values and resolves each component without regard to case when the exact
// spelling is missing.
#include <QString>
#include <QStringList>

namespace tarsel {

// Application folder: TARSEL_APPDIR when set, else the executable's folder.
QString appDir();
void setAppDirOverride(const QString& dir);  // tests and tools

// Joins root and components with "/". Each component may itself hold "/" or
// "\". Existing components are matched case-insensitively when the exact
// name is missing; missing ones keep the given spelling.
QString joinPath(const QString& root, const QStringList& components);
inline QString joinPath(const QString& root, const QString& a) { return joinPath(root, QStringList{a}); }
// Same rule applied to a whole path text (a configured value).
QString resolvePath(const QString& path);
// Turns "\" into "/", drops a trailing separator (but keeps "/").
QString normalizeSeparators(const QString& path);

// Plant keys become folder and INI section names. A key is accepted only as
// one path component: not empty, not "." or "..", no "/", "\", NUL, control
// characters, "[", "]" or "=", and not "default" in any case (the program's
// own template folder data/default).
bool isValidPlantKey(const QString& key);
// <dataRoot>/data/<key>, or "" when the key is refused or the resolved
// folder would not lie directly under <dataRoot>/data.
QString plantFolder(const QString& dataRoot, const QString& key);

// Private per-user work folder (mode 0700) under TEMP, TMPDIR or the user's
// cache folder; the case of the variable's value is kept. "" on failure.
QString privateWorkFolder();
// The user's desktop if it exists, else the home folder.
QString desktopFolder();

// Directory listing sorted by name; `pattern` is a wildcard matched
// without regard to case ("*.bin"). Files only unless `dirs` is set.
// What stands at `path` when it is there but is not a regular file ("a
// folder", "a named pipe", "a socket", "a device"), looked at without
// opening it (links followed); "" for a regular file or nothing at all.
QString notAFileKind(const QString& path);

QStringList listDir(const QString& dir, const QString& pattern = "*", bool dirs = false);

}  // namespace tarsel
