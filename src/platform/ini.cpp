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

namespace detail {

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
    bool transient = false;                // a system error: read again next time
    QList<Section> sections;               // first occurrence of each name only
    QHash<QString, int> index;             // lower-case name -> position in sections
};

}  // namespace detail

namespace {

using detail::Parsed;
using detail::Section;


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

// Test hook TARSEL_READ_FAULT="<stage>:<file name>:<error>[,...]": the
// reader fails at that stage ("open" or "read") of every file of that name
// with that system error ("EIO", "EACCES" or a number), as a failing disk
// or a network share would. Off when the variable is not set.
int injectedFault(const char* stage, const QString& file) {
    const QByteArray spec = qgetenv("TARSEL_READ_FAULT");
    if (spec.isEmpty()) return 0;
    const QString name = QFileInfo(file).fileName();
    for (const QByteArray& item : spec.split(',')) {
        const QList<QByteArray> parts = item.trimmed().split(':');
        if (parts.size() != 3 || parts[0] != stage || QString::fromUtf8(parts[1]) != name) continue;
        if (parts[2] == "EIO") return EIO;
        if (parts[2] == "EACCES") return EACCES;
        bool ok = false;
        const int n = parts[2].toInt(&ok);
        if (ok && n > 0) return n;
    }
    return 0;
}

// Why `file` reads as missing when it is a link whose end is missing (a
// share not mounted): "<file>: a link to <end>, which is missing"; "" when
// it is no such link.
QString missingLinkEnd(const QString& file) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(name.constData(), &st) == 0 ||
        errno != ENOENT)
        return {};
    const QString end = userfile::finalTarget(file);
    return named(file, filefault::naming(filefault::Reason::LinkEndMissing,
                                         end.isEmpty() ? QFileInfo(file).symLinkTarget() : end));
}

// The text of `file`. Only a regular file is opened (and never so that
// the open could wait). A missing file reads as empty; anything else that
// keeps it from being read whole (a pipe or a database in its place, a
// loop of links, no permission, an I/O error) reads as empty too and
// `problem` says why, so no caller takes it for an empty file.
QString readFileText(const QString& file, bool* exists, QString* problem, bool* transient = nullptr) {
    *exists = false;
    const QByteArray name = QFile::encodeName(file);
    // A system error as the problem; such a read is tried again next time.
    const auto systemProblem = [&](int err) {
        *problem = named(file, systemError(err));
        if (transient) *transient = true;
        return QString();
    };
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int err = errno;
        if (err == ELOOP) *problem = named(file, filefault::text(filefault::Reason::LinkLoop));
        else if (err != ENOENT && err != ENOTDIR) return systemProblem(err);
        // A link whose end is missing is no missing file: what it stands
        // for can't be read now. Read again next time (the share may come).
        else if (const QString dangling = missingLinkEnd(file); !dangling.isEmpty()) {
            *problem = dangling;
            if (transient) *transient = true;
        }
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
    if (const int err = injectedFault("open", file)) return systemProblem(err);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return {};  // removed since it was looked at
        return systemProblem(err);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *problem = named(file, filefault::text(filefault::Reason::NotRegular));
        return {};
    }
    // Read by the system's calls, so a read that fails part-way is told.
    QByteArray bytes;
    int err = injectedFault("read", file);
    char buffer[65536];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (err != 0) return systemProblem(err);
    *exists = true;
    return decodeText(bytes);
}

QStringList& unreadable() {
    static QStringList u;
    return u;
}

std::function<void(const QString&)>& unreadableNotifier() {
    static std::function<void(const QString&)> n;
    return n;
}

// The sections and keys of a file's text.
void parseText(const QString& text, Parsed* p) {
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
}

// Names a file a read found unreadable, once per reason.
void tellUnreadable(const QString& problem) {
    if (problem.isEmpty() || unreadable().contains(problem)) return;
    unreadable().append(problem);
    if (unreadableNotifier()) unreadableNotifier()(problem);
}

std::shared_ptr<const Parsed> parse(const QString& file) {
    auto p = std::make_shared<Parsed>();
    bool ex = false;
    const QString text = readFileText(file, &ex, &p->problem, &p->transient);
    p->exists = ex;
    tellUnreadable(p->problem);
    parseText(text, p.get());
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
    if (p->transient) cache().remove(file);
    else cache().insert(file, p);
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
        if (last != Try::Failed) {
            busy_ = true;
            *why = filefault::naming(filefault::Reason::SettingsLocked, path);
        }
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
        const QString lockName = QDir::toNativeSeparators(QFile::decodeName(path_));
        struct stat st {};
        if (::lstat(path_.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            *why = named(lockName, filefault::text(filefault::Reason::NoLockFile));
            return Try::Failed;
        }
        int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        // The system's lock needs no write access: a lock file that another
        // user left (or one on a file this user may only read) is locked
        // as it stands.
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            const int first = errno;
            crashPoint("inilockreopen");
            fd = ::open(path_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                // The lock file another user left went away since the
                // first open (its holder let go): try again, making it.
                if (folderWritable()) return Try::Moved;
                // No lock file there, and none may be made: the folder's
                // refusal is the reason, not the missing file.
                uncreatable_ = true;
                errno = first;
            }
        }
        if (fd < 0) {
            *why = named(lockName, systemError(errno));
            return Try::Failed;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            *why = named(lockName, filefault::text(filefault::Reason::NoLockFile));
            return Try::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK || e == EINTR) return Try::Busy;
            *why = named(lockName, systemError(e));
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

    // Whether this user may make files in the lock file's folder.
    bool folderWritable() const {
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path_)).absolutePath());
        return ::access(folder.constData(), W_OK | X_OK) == 0;
    }

public:
    // The lock failed because its file is missing and its folder lets no
    // one make it (a folder this user can't write, a read-only disk).
    bool uncreatable() const { return uncreatable_; }
    // The lock failed because another process holds it (the reason then
    // names the lock file, not the file it guards).
    bool busy() const { return busy_; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool uncreatable_ = false;
    bool busy_ = false;
};

// Why the lock of `file`'s save could not be had: a lock another process
// holds names the file; a lock file that can't be made or opened names
// itself ("<file>.lock: Permission denied"), as the reason already does.
QString lockFailure(const QString& file, const SettingsLock& lock, const QString& why) {
    return lock.busy() ? named(file, why) : why;
}

// Who the saved file belongs to. A save keeps the file's owner and group
// as it keeps its mode: root sets them on the new file, a member of the
// file's group keeps the group. A new file is the folder's when root makes
// it (see userfile::giveToFolderOwner), with the mode a new file of this
// user gets there (userfile::newFileMode).
struct Owner {
    bool exists = false;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    mode_t mode = 0644;
};

Owner ownerOf(const QString& target) {
    Owner o;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) o = {true, st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
    else o.mode = userfile::newFileMode(target);
    return o;
}

// Gives the temporary file the owner and group of the file it replaces;
// false when either can't be kept: this user is neither root nor the
// owner, or is the owner but no member of the file's group (a shared
// file's group that its other users save through).
bool takeOwner(int fd, const QString& target, const Owner& o) {
    if (!o.exists) {
        userfile::giveToFolderOwner(fd, target);
        return true;
    }
    if (o.uid == ::geteuid() && o.gid == ::getegid()) return true;
    return ::fchown(fd, o.uid, o.gid) == 0;
}

// Writes `bytes` over the file itself, under the save's lock: the save of
// a file whose owner and group this user can't both give the new file
// (another member's file, or the owner's own outside its group). The file
// keeps its owner, group and mode (and so everyone keeps the right to save
// it). Its room is reserved first, so a full disk leaves it as it was;
// where the file system can't reserve room, it is written without. A file
// with other hard links is refused: they would all change.
QString writeInPlace(const QString& target, const QByteArray& bytes) {
    crashPoint("inisaveinplace");
    // Read and write: where the system has no reservation of its own, the
    // C library's reads each block it reserves.
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = filefault::text(filefault::Reason::NotRegular);
    else if (st.st_nlink > 1) why = filefault::text(filefault::Reason::HardLinked);
    else if (bytes.size() > st.st_size) {
        const int err = ::posix_fallocate(fd, 0, bytes.size());
        if (err == ENOSPC || err == EDQUOT || err == EFBIG) why = systemError(err);
    }
    for (qsizetype done = 0; why.isEmpty() && done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = systemError(n < 0 ? errno : EIO);
        else done += n;
    }
    if (why.isEmpty() && ::ftruncate(fd, off_t(bytes.size())) != 0) why = systemError(errno);
    if (why.isEmpty() && ::fsync(fd) != 0) why = systemError(errno);
    ::close(fd);
    return why;
}

// Puts `bytes` in place of `target` (the end of the file's links) through
// a temporary file beside it, synced before the rename, so a crash or a
// full disk leaves the old file or the new one. A temporary file a killed
// writer left beside the same file is removed first. The new file keeps
// the old one's owner, group and mode; another user's file that can't be
// given back to its owner is written in place instead, once the whole
// text has been written beside it.
bool replaceWhole(const QString& file, const QString& target, const QByteArray& bytes) {
    userfile::removeLeftovers(target);
    QTemporaryFile out(userfile::tempPattern(target));
    out.setAutoRemove(false);
    if (!out.open()) return fail(named(file, filefault::systemText(out.errorString())));
    const QString temp = out.fileName();
    const Owner owner = ownerOf(target);
    const bool ownerKept = takeOwner(out.handle(), target, owner);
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
    // The file keeps its mode bits (Qt's permissions would add the
    // writer's own access to them); set after the owner, whose change may
    // clear some of them.
    if (why.isEmpty()) ::fchmod(out.handle(), owner.mode);
    out.close();
    crashPoint("inisave");
    if (why.isEmpty()) {
        // Once more right before the rename: the name may have come to
        // lead elsewhere (onto a database) while the file was written.
        const QString refused = userfile::refusal(file, userfile::Writer::Settings);
        if (!refused.isEmpty()) why = refused.mid(QFileInfo(file).fileName().size() + 2);
        else if (userfile::finalTarget(file) != target) why = filefault::text(filefault::Reason::Changed);
        else if (!ownerKept) {
            QFile::remove(temp);
            why = writeInPlace(target, bytes);
            if (why.isEmpty()) return true;
        } else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            why = systemError(errno);
    }
    if (why.isEmpty()) return true;
    QFile::remove(temp);
    return fail(named(file, why));
}

// The checks before a save of `file`: false when it is a refused target.
// Sets the file the save replaces (the end of its links), and
// `writeProblem` when that file can't be written (write-protected by its
// mode, a read-only disk): such a save may still find it has nothing to
// change.
bool prepare(const QString& file, QString* target, QString* writeProblem) {
    tlsLastError.clear();
    if (file.isEmpty()) return fail(QStringLiteral("no file name"));
    const QString refused = userfile::refusal(file, userfile::Writer::Settings);
    if (!refused.isEmpty()) return fail(named(file, refused.mid(QFileInfo(file).fileName().size() + 2)));
    *target = userfile::finalTarget(file);
    // A link whose end is missing (a share not mounted) is never saved
    // through: its file would be made where the share should be.
    if (const QString dangling = missingLinkEnd(file); !dangling.isEmpty()) return fail(dangling);
    // A file write-protected by its mode (or on a read-only disk) is left
    // as it is: it is replaced whole, which its folder would allow.
    const QByteArray name = QFile::encodeName(*target);
    if (struct stat st {}; ::stat(name.constData(), &st) == 0) {
        if ((st.st_mode & 0222) == 0) *writeProblem = named(file, filefault::systemText(EACCES));
        else if (::access(name.constData(), W_OK) != 0) *writeProblem = named(file, filefault::systemText(errno));
    } else if (::access(QFile::encodeName(QFileInfo(*target).absolutePath()).constData(), W_OK) != 0 &&
               errno == EROFS) {
        *writeProblem = named(file, filefault::systemText(EROFS));
    }
    return true;
}

bool prepare(const QString& file, QString* target) {
    QString writeProblem;
    if (!prepare(file, target, &writeProblem)) return false;
    return writeProblem.isEmpty() || fail(writeProblem);
}

// Edits the file's lines under the lock and saves them at once. Nothing
// is read or written when the target is refused, and nothing is written
// when the file can't be read whole under the lock: a file that failed
// to read is never replaced by the few keys of the save. A save that
// finds nothing to change succeeds without writing, also where it could
// not have written (a write-protected file, a folder that can hold no
// lock file): no one can change such a file while it is read.
template <typename Edit>
bool modify(const QString& file, Edit edit) {
    QString target, cantWrite;
    if (!prepare(file, &target, &cantWrite)) return false;
    crashPoint("inilock");
    SettingsLock lock;
    if (cantWrite.isEmpty()) {
        QString why;
        if (!lock.take(lockPathFor(target), lockWaitMs, &why)) {
            why = lockFailure(file, lock, why);
            if (!lock.uncreatable()) return fail(why);
            cantWrite = why;
        }
    }
    bool ex = false;
    QString problem;
    QStringList lines = splitLines(readFileText(target, &ex, &problem));
    if (!problem.isEmpty()) return fail(problem);
    bool changed = false;
    QString refusedWhy;
    if (!edit(lines, ex, &changed, &refusedWhy)) return fail(named(file, refusedWhy));
    crashPoint("inidecided");
    if (!changed) return true;
    if (!cantWrite.isEmpty()) return fail(cantWrite);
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

View::View(std::shared_ptr<const detail::Parsed> parsed) : parsed_(std::move(parsed)) {}

bool View::exists() const { return parsed_->exists; }

QString View::read(const QString& section, const QString& key) const {
    const Section* s = findSection(*parsed_, section);
    if (!s) return QString("");
    return s->values.value(key.toLower(), QString(""));
}

bool View::hasKey(const QString& section, const QString& key) const {
    const Section* s = findSection(*parsed_, section);
    return s && s->values.contains(key.toLower());
}

QStringList View::sections() const {
    QStringList out;
    for (const Section& s : parsed_->sections) out << s.name;
    return out;
}

QStringList View::keys(const QString& section) const {
    const Section* s = findSection(*parsed_, section);
    return s ? s->keyOrder : QStringList{};
}

View snapshot(const QString& file) { return View(load(file)); }

QString read(const QString& file, const QString& section, const QString& key) {
    return View(load(file)).read(section, key);
}

bool hasKey(const QString& file, const QString& section, const QString& key) {
    return View(load(file)).hasKey(section, key);
}

QStringList sections(const QString& file) { return View(load(file)).sections(); }

QStringList keys(const QString& file, const QString& section) { return View(load(file)).keys(section); }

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

const QString kUnfitChange = QStringLiteral("a name or value that a settings file can't hold");

// Applies `batch` to the lines; false (with `why`) when a change can't be
// held, and then nothing is applied.
bool applyAll(QStringList& lines, const Batch& batch, bool* changed, QString* why) {
    for (const Batch::Change& c : batch.changes())
        if (!acceptable(c)) {
            *why = kUnfitChange;
            return false;
        }
    for (const Batch::Change& c : batch.changes())
        if (apply(lines, c)) *changed = true;
    return true;
}

}  // namespace

bool save(const QString& file, const Batch& batch) {
    tlsLastError.clear();
    for (const Batch::Change& c : batch.changes())
        if (!acceptable(c)) return fail(named(file, kUnfitChange));
    if (batch.isEmpty()) return true;
    return modify(file, [&](QStringList& lines, bool, bool* changed, QString* why) {
        return applyAll(lines, batch, changed, why);
    });
}

bool update(const QString& file, const std::function<void(const View& now, Batch& changes)>& decide) {
    return modify(file, [&](QStringList& lines, bool exists, bool* changed, QString* why) {
        auto p = std::make_shared<Parsed>();
        p->exists = exists;
        parseText(lines.join(QLatin1Char('\n')), p.get());
        Batch changes;
        decide(View(p), changes);
        return applyAll(lines, changes, changed, why);
    });
}

bool canSave(const QString& file) {
    QString target;
    if (!prepare(file, &target)) return false;
    // The file is replaced through its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0) return fail(named(file, filefault::systemText(errno)));
    // A lock another process holds now is a no: the caller is about to do
    // something that can't be undone and asks at once.
    SettingsLock lock;
    QString why;
    if (!lock.take(lockPathFor(target), 0, &why)) return fail(lockFailure(file, lock, why));
    bool ex = false;
    QString problem;
    readFileText(target, &ex, &problem);
    return problem.isEmpty() || fail(problem);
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
    tellUnreadable(problem);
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
