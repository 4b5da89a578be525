#include "platform/ini.h"

#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/textcodec.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::ini {
namespace {

struct Section {
    QString name;
    QStringList keyOrder;                  // first spelling of each key, in file order
    QHash<QString, QString> values;        // lower-case key -> value (first wins)
};

struct Parsed {
    QDateTime stamp;
    qint64 size = -1;
    bool exists = false;
    QString problem;                       // why the file could not be read
    QList<Section> sections;               // first occurrence of each name only
    QHash<QString, int> index;             // lower-case name -> position in sections
};

QHash<QString, std::shared_ptr<const Parsed>>& cache() {
    static QHash<QString, std::shared_ptr<const Parsed>> c;
    return c;
}

QStringList splitLines(const QString& text) {
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(eol);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// "[name]" -> name; a null string when the line is not a section header.
QString sectionOf(const QString& line) {
    QString t = line.trimmed();
    if (!t.startsWith('[')) return QString();
    int close = t.indexOf(']');
    if (close < 0) return QString();
    return t.mid(1, close - 1).trimmed();
}

// Splits "key = value" into its trimmed key and value; false for comments
// and lines without "=".
bool keyValueOf(const QString& line, QString* key, QString* value) {
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('[')) return false;
    int eq = t.indexOf('=');
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty()) return false;
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

QString systemError(int error) { return filefault::systemText(error); }

// "<file>: <reason>".
QString named(const QString& file, const QString& reason) {
    return QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason;
}

// What stands at `file` when it is no regular file, as a reason.
QString notAFile(const QString& file) {
    filefault::Reason kind{};
    return filefault::notAFile(file, &kind) ? filefault::text(kind) : QString();
}

// The text of `file`. Only a regular file is opened (and never so that
// the open could wait); anything else reads as missing and `problem` says
// what stands there.
QString readFileText(const QString& file, bool* exists, QString* problem) {
    *exists = false;
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ELOOP) *problem = named(file, filefault::text(filefault::Reason::LinkLoop));
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *problem = named(file, notAFile(file));
        return {};
    }
    // A database, its journal or its log (also at the end of a link) is no
    // settings file: it reads as missing and is named, never taken for an
    // empty list.
    if (!userfile::refusal(file, userfile::Writer::Settings).isEmpty()) {
        *problem = named(file, filefault::text(filefault::Reason::SettingsReadDatabase));
        return {};
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (!S_ISREG(st.st_mode)) *problem = named(file, filefault::text(filefault::Reason::NotRegular));
        ::close(fd);
        return {};
    }
    *exists = true;
    return decodeText(f.readAll());
}

QStringList& unreadable() {
    static QStringList u;
    return u;
}

std::function<void(const QString&)>& unreadableNotifier() {
    static std::function<void(const QString&)> n;
    return n;
}

std::shared_ptr<const Parsed> parse(const QString& file) {
    auto p = std::make_shared<Parsed>();
    bool ex = false;
    QString text = readFileText(file, &ex, &p->problem);
    p->exists = ex;
    if (!p->problem.isEmpty() && !unreadable().contains(p->problem)) {
        unreadable().append(p->problem);
        if (unreadableNotifier()) unreadableNotifier()(p->problem);
    }
    Section* current = nullptr;
    bool currentIsFirst = false;
    for (const QString& line : splitLines(text)) {
        QString sec = sectionOf(line);
        if (!sec.isNull()) {
            QString low = sec.toLower();
            if (p->index.contains(low)) {
                currentIsFirst = false;  // a repeated section is never read
                current = nullptr;
            } else {
                p->index.insert(low, p->sections.size());
                p->sections.append(Section{sec, {}, {}});
                current = &p->sections.last();
                currentIsFirst = true;
            }
            continue;
        }
        QString k, v;
        if (current && currentIsFirst && keyValueOf(line, &k, &v)) {
            QString low = k.toLower();
            if (!current->values.contains(low)) {
                current->values.insert(low, v);
                current->keyOrder.append(k);
            }
        }
    }
    return p;
}

std::shared_ptr<const Parsed> load(const QString& file) {
    QFileInfo fi(file);
    QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    qint64 size = fi.exists() ? fi.size() : -1;
    auto it = cache().constFind(file);
    if (it != cache().constEnd() && (*it)->stamp == stamp && (*it)->size == size) return *it;
    auto p = parse(file);
    auto mp = std::const_pointer_cast<Parsed>(p);
    mp->stamp = stamp;
    mp->size = size;
    cache().insert(file, p);
    return p;
}

const Section* findSection(const Parsed& p, const QString& section) {
    auto it = p.index.constFind(section.toLower());
    return it == p.index.constEnd() ? nullptr : &p.sections[*it];
}

// ---- writing --------------------------------------------------------

thread_local QString tlsLastError;
int lockWaitMs = 5000;

bool fail(const QString& message) {
    tlsLastError = message;
    return false;
}

// The lock file of `target`: "<name>.lock" beside it, or a hidden shorter
// name when that would pass the 255 bytes a file name may have.
QString lockPathFor(const QString& target) {
    const QFileInfo fi(target);
    const QString name = fi.fileName() + QStringLiteral(".lock");
    if (name.toUtf8().size() <= 255) return fi.absoluteDir().filePath(name);
    QString kept;
    for (const QChar c : fi.fileName()) {
        if ((kept + c).toUtf8().size() > 200) break;
        kept += c;
    }
    if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
    return fi.absoluteDir().filePath(QLatin1Char('.') + kept + QStringLiteral(".~lock"));
}

// The lock of one read-modify-write: flock() on the lock file, which the
// system drops when the holder's process ends however it ends. The holder
// removes the file before it lets go; a waiter that then finds another (or
// no) file at the name tries again on the new one.
class SettingsLock {
public:
    ~SettingsLock() { release(); }

    // Takes the lock, letting events run while another process holds it,
    // up to `waitMs`. False with `why` when it could not be had.
    bool take(const QString& path, int waitMs, QString* why) {
        path_ = QFile::encodeName(path);
        Try last = Try::Busy;
        waitUntil(
            [&] {
                for (int tries = 0; tries < 20; ++tries) {
                    last = tryOnce(why);
                    if (last != Try::Moved) break;
                }
                return last == Try::Taken || last == Try::Failed;
            },
            waitMs);
        if (last == Try::Taken) return true;
        if (last != Try::Failed)
            *why = QStringLiteral("in use by another process, which holds its lock %1")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }

    void release() {
        if (fd_ < 0) return;
        struct stat mine {}, there {};
        if (::fstat(fd_, &mine) == 0 && ::lstat(path_.constData(), &there) == 0 && mine.st_dev == there.st_dev &&
            mine.st_ino == there.st_ino)
            ::unlink(path_.constData());
        ::close(fd_);
        fd_ = -1;
    }

private:
    enum class Try { Taken, Busy, Moved, Failed };

    Try tryOnce(QString* why) {
        struct stat st {};
        if (::lstat(path_.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            *why = QDir::toNativeSeparators(QFile::decodeName(path_)) + QStringLiteral(" is no lock file");
            return Try::Failed;
        }
        const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            *why = systemError(errno);
            return Try::Failed;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            *why = QDir::toNativeSeparators(QFile::decodeName(path_)) + QStringLiteral(" is no lock file");
            return Try::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK || e == EINTR) return Try::Busy;
            *why = systemError(e);
            return Try::Failed;
        }
        struct stat there {};
        if (::lstat(path_.constData(), &there) != 0 || there.st_dev != st.st_dev || there.st_ino != st.st_ino) {
            ::close(fd);  // the holder before removed it: lock the file that stands there now
            return Try::Moved;
        }
        fd_ = fd;
        return Try::Taken;
    }

    QByteArray path_;
    int fd_ = -1;
};

// Puts `bytes` in place of `target` (the end of the file's links) through
// a temporary file beside it, synced before the rename, so a crash or a
// full disk leaves the old file or the new one. A temporary file a killed
// writer left beside the same file is removed first.
bool replaceWhole(const QString& file, const QString& target, const QByteArray& bytes) {
    userfile::removeLeftovers(target);
    QTemporaryFile out(userfile::tempPattern(target));
    out.setAutoRemove(false);
    if (!out.open()) return fail(named(file, filefault::systemText(out.errorString())));
    const QString temp = out.fileName();
    QString why;
    // Written by the system's calls, so a write that fails part-way keeps
    // the system's error (a full disk says so).
    for (qsizetype done = 0; done < bytes.size() && why.isEmpty();) {
        const ssize_t n = ::write(out.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = systemError(n < 0 ? errno : EIO);
        else done += n;
    }
    if (why.isEmpty() && ::fsync(out.handle()) != 0) why = systemError(errno);
    out.close();
    crashPoint("inisave");
    if (why.isEmpty()) {
        // The file keeps its mode bits (Qt's permissions would add the
        // writer's own access to them).
        struct stat old {};
        const mode_t mode = ::stat(QFile::encodeName(target).constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        ::chmod(QFile::encodeName(temp).constData(), mode);
        // Once more right before the rename: the name may have come to
        // lead elsewhere (onto a database) while the file was written.
        const QString refused = userfile::refusal(file, userfile::Writer::Settings);
        if (!refused.isEmpty()) why = refused.mid(QFileInfo(file).fileName().size() + 2);
        else if (userfile::finalTarget(file) != target) why = filefault::text(filefault::Reason::Changed);
        else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            why = systemError(errno);
    }
    if (why.isEmpty()) return true;
    QFile::remove(temp);
    if (why.isEmpty()) why = QStringLiteral("not written");
    return fail(named(file, why));
}

// Edits the file's lines under the lock and saves them at once. Nothing
// is read or written when the target is refused.
template <typename Edit>
bool modify(const QString& file, Edit edit) {
    tlsLastError.clear();
    if (file.isEmpty()) return fail(QStringLiteral("no file name"));
    const QString refused = userfile::refusal(file, userfile::Writer::Settings);
    if (!refused.isEmpty()) return fail(named(file, refused.mid(QFileInfo(file).fileName().size() + 2)));
    const QString target = userfile::finalTarget(file);
    // A file write-protected by its mode is left as it is: it is replaced
    // whole, which its folder would allow.
    if (struct stat st {}; ::stat(QFile::encodeName(target).constData(), &st) == 0 &&
                           ((st.st_mode & 0222) == 0 || ::access(QFile::encodeName(target).constData(), W_OK) != 0))
        return fail(named(file, filefault::systemText(EACCES)));
    SettingsLock lock;
    QString why;
    if (!lock.take(lockPathFor(target), lockWaitMs, &why)) return fail(named(file, why));
    bool ex = false;
    QString problem;
    QStringList lines = splitLines(readFileText(target, &ex, &problem));
    if (!problem.isEmpty()) return fail(problem);
    bool changed = false;
    if (!edit(lines, ex, &changed)) return fail(named(file, QStringLiteral("refused")));
    if (!changed) return true;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    const bool ok = replaceWhole(file, target, bytes);
    cache().remove(file);
    cache().remove(target);
    return ok;
}

// Range [header, end) of the first section named `section`; header -1 when missing.
void sectionRange(const QStringList& lines, const QString& section, int* header, int* end) {
    *header = -1;
    *end = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString sec = sectionOf(lines[i]);
        if (sec.isNull()) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (sec.compare(section, Qt::CaseInsensitive) == 0) *header = i;
    }
}

int findKeyLine(const QStringList& lines, int header, int end, const QString& key, QString* spelled) {
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyValueOf(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            if (spelled) *spelled = k;
            return i;
        }
    }
    return -1;
}

}  // namespace

bool validName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    for (QChar c : name)
        if (c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n' || c == QChar(0)) return false;
    return true;
}

QString read(const QString& file, const QString& section, const QString& key) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    if (!s) return QString("");
    return s->values.value(key.toLower(), QString(""));
}

bool hasKey(const QString& file, const QString& section, const QString& key) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    return s && s->values.contains(key.toLower());
}

QStringList sections(const QString& file) {
    auto p = load(file);
    QStringList out;
    for (const Section& s : p->sections) out << s.name;
    return out;
}

QStringList keys(const QString& file, const QString& section) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    return s ? s->keyOrder : QStringList{};
}

Batch& Batch::set(const QString& section, const QString& key, const QString& value) {
    changes_.append({Change::Set, section, key, value});
    return *this;
}

Batch& Batch::removeKey(const QString& section, const QString& key) {
    changes_.append({Change::RemoveKey, section, key, QString()});
    return *this;
}

Batch& Batch::removeSection(const QString& section) {
    changes_.append({Change::RemoveSection, section, QString(), QString()});
    return *this;
}

namespace {

bool acceptable(const Batch::Change& c) {
    if (c.kind == Batch::Change::RemoveSection) return true;
    if (c.kind == Batch::Change::RemoveKey) return true;
    return validName(c.section) && validName(c.key) && !c.value.contains(QLatin1Char('\r')) &&
           !c.value.contains(QLatin1Char('\n')) && !c.value.contains(QChar(0));
}

// Applies one change to the file's lines; true when they changed.
bool apply(QStringList& lines, const Batch::Change& c) {
    int header, end;
    if (c.kind == Batch::Change::Set) {
        const QString sec = c.section.trimmed(), k = c.key.trimmed();
        sectionRange(lines, sec, &header, &end);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << "[" + sec + "]" << k + "=" + c.value;
            return true;
        }
        QString spelled;
        const int at = findKeyLine(lines, header, end, k, &spelled);
        if (at >= 0) {
            const QString line = spelled + "=" + c.value;
            if (lines[at] == line) return false;
            lines[at] = line;
            return true;
        }
        int insertAt = end;
        while (insertAt - 1 > header && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        lines.insert(insertAt, k + "=" + c.value);
        return true;
    }
    sectionRange(lines, c.section, &header, &end);
    if (header < 0) return false;
    if (c.kind == Batch::Change::RemoveSection) {
        lines.erase(lines.begin() + header, lines.begin() + end);
        return true;
    }
    const int at = findKeyLine(lines, header, end, c.key, nullptr);
    if (at < 0) return false;
    lines.removeAt(at);
    return true;
}

}  // namespace

bool save(const QString& file, const Batch& batch) {
    tlsLastError.clear();
    for (const Batch::Change& c : batch.changes())
        if (!acceptable(c)) return fail(named(file, QStringLiteral("a name or value that a settings file can't hold")));
    if (batch.isEmpty()) return true;
    return modify(file, [&](QStringList& lines, bool, bool* changed) {
        for (const Batch::Change& c : batch.changes())
            if (apply(lines, c)) *changed = true;
        return true;
    });
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    return save(file, Batch().set(section, key, value));
}

bool removeKey(const QString& file, const QString& section, const QString& key) {
    tlsLastError.clear();
    if (!QFileInfo::exists(file)) return true;
    return save(file, Batch().removeKey(section, key));
}

bool removeSection(const QString& file, const QString& section) {
    tlsLastError.clear();
    if (!QFileInfo::exists(file)) return true;
    return save(file, Batch().removeSection(section));
}

QString lastError() { return tlsLastError; }

QString fileText(const QString& file) {
    bool exists = false;
    QString problem;
    const QString text = readFileText(file, &exists, &problem);
    if (!problem.isEmpty() && !unreadable().contains(problem)) {
        unreadable().append(problem);
        if (unreadableNotifier()) unreadableNotifier()(problem);
    }
    return text;
}

QString readProblem(const QString& file) { return load(file)->problem; }

QStringList takeUnreadableFiles() {
    QStringList u;
    u.swap(unreadable());
    return u;
}

void setLockWaitMs(int ms) { lockWaitMs = ms; }

void setUnreadableNotifier(std::function<void(const QString& message)> notifier) {
    unreadableNotifier() = std::move(notifier);
    // The files found before it was set are told now.
    if (unreadableNotifier())
        for (const QString& why : unreadable()) unreadableNotifier()(why);
}

QString encodeLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), kLineBreakMarker);
    t.replace('\n', kLineBreakMarker);
    t.replace('\r', kLineBreakMarker);
    return t;
}

QString decodeLines(const QString& stored) {
    QString t = stored;
    t.replace(kLineBreakMarker, QStringLiteral("\r\n"));
    return t;
}

void clearCache() { cache().clear(); }

}  // namespace tarsel::ini

// ---- whether a save would go through ---------------------------------

namespace tarsel::ini {

bool canSave(const QString& file) {
    tlsLastError.clear();
    if (file.isEmpty()) return fail(QStringLiteral("no file name"));
    const QString refused = userfile::refusal(file, userfile::Writer::Settings);
    if (!refused.isEmpty()) return fail(named(file, refused.mid(QFileInfo(file).fileName().size() + 2)));
    const QString target = userfile::finalTarget(file);
    const QByteArray native = QFile::encodeName(target);
    // The same test as a save: a file write-protected by its mode is left
    // alone; the file is replaced through its folder.
    if (struct stat st {}; ::stat(native.constData(), &st) == 0 &&
                           ((st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0))
        return fail(named(file, filefault::systemText(EACCES)));
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0) return fail(named(file, filefault::systemText(errno)));
    {
        SettingsLock lock;
        QString why;
        if (!lock.take(lockPathFor(target), 0, &why)) return fail(named(file, why));
    }
    bool exists = false;
    QString problem;
    readFileText(target, &exists, &problem);
    if (!problem.isEmpty()) return fail(problem);
    return true;
}

}  // namespace tarsel::ini
