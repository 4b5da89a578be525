/*
 * Path helpers: the program's folder, separator cleanup, and case-insensitive matching of path
 * components against what is on disk. Also checked plant folders, a private per-user work folder,
 * the desktop, folder listings and naming of non-regular files. resolvePath and joinPath split
 * text with splitComponents and look up each missing component with findCaseInsensitive. The one
 * shared state is the app-folder override, which appDir consults first.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace tarsel {
namespace {

// A function-local static, so it exists before any caller; empty means no override.
QString& appDirOverride() {
    static QString s;
    return s;
}

// Backslashes count as separators and empty pieces are dropped, so "a\\\\b//c" gives a, b, c.
QStringList splitComponents(const QString& text) {
    QString t = text;
    t.replace('\\', '/');
    return t.split('/', Qt::SkipEmptyParts);
}

// The entry of `dir` spelled like `name` without regard to case; "" when
// there is none. Sorted so the choice is stable when several spellings exist.
QString findCaseInsensitive(const QString& dir, const QString& name) {
    QDir d(dir.isEmpty() ? QStringLiteral(".") : dir);
    QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return QString();
}

// lstat, so a dangling link still counts as present and is not swapped for a differently cased
// entry.
bool exists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

// Order: override, TARSEL_APPDIR, the running application's folder, then the executable's folder
// through /proc/self/exe with its last component cut off.
QString appDir() {
    if (!appDirOverride().isEmpty()) return appDirOverride();
    QString env = qEnvironmentVariable("TARSEL_APPDIR");
    if (!env.isEmpty()) return normalizeSeparators(env);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

void setAppDirOverride(const QString& dir) { appDirOverride() = normalizeSeparators(dir); }

// Trailing slashes go but a lone "/" stays, so "x\\y\\" becomes "x/y".
QString normalizeSeparators(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    return p;
}

// Each missing component is replaced by its differently cased twin on disk. Example: root "/srv"
// with "Data/a" where disk has "data" gives "/srv/data/a" once "a" matches. After the first
// component with no match, resolving stops and the rest is appended as written. ".." is appended
// without lookup.
QString joinPath(const QString& root, const QStringList& components) {
    QString cur = normalizeSeparators(root);
    bool resolving = true;
    for (const QString& comp : components) {
        for (const QString& part : splitComponents(comp)) {
            if (part == ".") continue;
            // A root of "/" gives an empty base so the candidate is "/part", not "//part".
            QString base = cur.isEmpty() ? QString() : (cur == "/" ? QString() : cur);
            QString candidate = base + "/" + part;
            if (cur.isEmpty()) candidate = part;
            if (resolving && part != ".." && !exists(candidate)) {
                QString found = findCaseInsensitive(cur.isEmpty() ? QStringLiteral(".") : cur, part);
                if (!found.isEmpty())
                    candidate = (cur.isEmpty() ? QString() : base + "/") + found;
                else
                    resolving = false;  // nothing below a missing folder exists either
            }
            cur = candidate;
        }
    }
    return cur;
}

QString resolvePath(const QString& path) {
    QString p = normalizeSeparators(path);
    // An absolute path is resolved from "/"; a relative one keeps its first component as written
    // and resolves only the rest.
    if (p.startsWith('/')) return joinPath(QStringLiteral("/"), QStringList{p.mid(1)});
    QStringList parts = splitComponents(p);
    // Only an empty or separator-only relative text reaches here; it is returned as it is.
    if (parts.isEmpty()) return p;
    QString first = parts.takeFirst();
    return joinPath(first, parts);
}

bool isValidPlantKey(const QString& key) {
    if (key.isEmpty() || key == "." || key == "..") return false;
    // The program's own folder under data (the database templates) is
    // never a plant: neither registered nor deleted as one.
    if (key.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) return false;
    for (QChar c : key) {
        char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == '[' || u == ']' || u == '=')
            return false;
    }
    return true;
}

QString plantFolder(const QString& dataRoot, const QString& key) {
    // Refuses an invalid key or an empty root.
    if (!isValidPlantKey(key) || dataRoot.isEmpty()) return QString();
    const QString dataDir = joinPath(dataRoot, QStringLiteral("data"));
    const QString folder = joinPath(dataDir, key);
    // The folder itself may be a link (never followed here); its parent must
    // be the data folder.
    QFileInfo parent(QFileInfo(folder).path());
    QFileInfo expected(dataDir);
    // Canonical paths when they resolve, else cleaned absolute ones, so a missing folder still
    // compares; the plant folder itself stays unresolved.
    QString a = parent.canonicalFilePath().isEmpty() ? QDir::cleanPath(parent.absoluteFilePath())
                                                      : parent.canonicalFilePath();
    QString b = expected.canonicalFilePath().isEmpty() ? QDir::cleanPath(expected.absoluteFilePath())
                                                        : expected.canonicalFilePath();
    if (a != b) return QString();
    return folder;
}

QString privateWorkFolder() {
    // TEMP, then TMPDIR, then the cache location.
    QString base = qEnvironmentVariable("TEMP");
    if (base.isEmpty()) base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) return QString();
    base = normalizeSeparators(base);
    QDir().mkpath(base);
    const QString folder = base + "/tarsel-" + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // An existing entry is accepted only if lstat shows a real folder owned by this user; its mode
    // is then forced to 0700.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) return QString();
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();  // a link or someone else's
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return QString();
    return folder;
}

QString desktopFolder() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!d.isEmpty() && QFileInfo(d).isDir()) return normalizeSeparators(d);
    return normalizeSeparators(QDir::homePath());
}

QStringList listDir(const QString& dir, const QString& pattern, bool dirs) {
    QDir d(resolvePath(dir));
    if (!d.exists()) return {};
    // Hidden entries are included, dot entries are excluded, and names are sorted.
    QDir::Filters f = (dirs ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden;
    return d.entryList(QStringList{pattern}, f, QDir::Name);
}

QString notAFileKind(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a folder reports "a folder". An empty path, a missing path
    // or a regular file gives "".
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("a socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

}  // namespace tarsel
