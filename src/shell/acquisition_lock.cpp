#include "shell/acquisition_lock.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inplace.h"
#include "platform/paths.h"
#include "platform/proclocks.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarsel::acquisition {
namespace {

// What makes the lock file unusable, for what to do about it: the file
// itself, the disk's refusal to lock, or a link on its way.
enum class UnusableCause { File, Locking, Link };

struct State {
    bool running = false;
    QString plantKey;
    QString what;
    int lockFd = -1;  // the data root's lock file, held while running
    QString lockPath;
    // The lock file could only be opened for reading (another member's
    // without the group's write): the note goes to a file of its own
    // beside it, named after this process, made new by this run and
    // written through its own descriptor.
    QString asideNote;
    int noteFd = -1;
    // Why the last run refused could not use the lock file ("" when the
    // lock was held by another run).
    QString unusable;
    UnusableCause unusableCause = UnusableCause::File;
};

State& state() {
    static State s;
    return s;
}

// The lock file of the data root `root` ("" the application folder).
QString lockFileOf(const QString& root) {
    return joinPath(root.isEmpty() ? appDir() : root,
                    QStringList{QStringLiteral("data"), QStringLiteral("acquisition.lock")});
}

// The note of the holder `pid` of the lock file `lock` when that holder
// could not write it into the lock file itself.
QString asideNoteOf(const QString& lock, qint64 pid) { return lock + QLatin1Char('.') + QString::number(pid); }

// The lock file of the data root in use; the data folder is made when
// missing, as start-up makes it.
QString lockFilePath() {
    const QString path = lockFileOf(ctx().gDataPath);
    rootowner::makePath(QFileInfo(path).path());
    return path;
}

// Why what stands at the lock file's name `path` is no lock file (a
// folder, a named pipe, a link ...); nullopt for a regular file or none.
std::optional<filefault::Reason> oddLockFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    filefault::Reason kind = filefault::Reason::NotRegular;
    if (S_ISLNK(st.st_mode)) kind = filefault::Reason::SymbolicLink;
    else filefault::notAFile(path, &kind);
    return kind;
}

// `fd` when it is open on a regular file; else -1 (errno 0 when it was
// open on something else, which is closed).
int regularOnly(int fd) {
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))) return fd;
    ::close(fd);
    errno = 0;
    return -1;
}

// The lock file at `path` opened without waiting on it and without
// following a link (a named pipe in its place would block an open for
// reading until some writer came); -1 when it can't be opened or is no
// regular file.
int openLockFile(const QByteArray& path, int flags) {
    return regularOnly(::open(path.constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
}

// "<file> (owner <name>)" of the file at `path`, or the file alone when it
// is not there.
QString fileAndOwner(const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return file;
    return Translate(QStringLiteral("LOCK"), QStringLiteral("28")).arg(file, filefault::userName(st.st_uid));
}

enum class FileLock { Taken, HeldElsewhere, Unusable };

// Why the lock file can't be used: what stands there, the system's
// refusal to open (`err` of the open) or to lock it, or a link on the way
// another user made.
struct Unusable {
    QString fault;  // "<file> (owner <name>): <reason>"
    UnusableCause cause = UnusableCause::File;
};

// An exclusive lock on the data root's lock file, held by the open file:
// the system gives it back when the process ends, however it ends. A lock
// file that is no regular file, that can't be opened (another member's
// that the group may not read, a folder where none can be made) or that
// the system can't lock (a network mount without locks) refuses the run:
// no run goes on without the lock.
FileLock lockDataRoot(int& fd, Unusable* why, bool* readOnly) {
    const QString name = lockFilePath();
    const QByteArray native = QFile::encodeName(name);
    const auto unusable = [&](const QString& reason, UnusableCause cause = UnusableCause::File) {
        *why = {fileAndOwner(name) + QStringLiteral(": ") + reason, cause};
        return FileLock::Unusable;
    };
    if (const auto odd = oddLockFile(name)) return unusable(filefault::text(*odd));
    // Made with the group's read and write in a data root its users share,
    // whatever the umask: each member of its group opens it for the note.
    struct stat folder {};
    const bool shared = ::stat(QFile::encodeName(QFileInfo(name).path()).constData(), &folder) == 0 &&
                        (folder.st_mode & S_IWGRP);
    QString refused;
    fd = regularOnly(rootowner::openOrCreate(name, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                                             shared ? S_IRGRP | S_IWGRP : 0, &refused));
    // One another member made without the group's write still locks; the
    // note stays the other's. Nothing is opened through a link the rule
    // refused.
    *readOnly = false;
    if (fd < 0 && errno == EACCES && refused.isEmpty()) {
        fd = openLockFile(native, O_RDONLY);
        *readOnly = fd >= 0;
    }
    if (fd < 0) {
        const int err = errno;
        if (const auto odd = oddLockFile(name)) return unusable(filefault::text(*odd));
        if (!refused.isEmpty()) return unusable(refused, UnusableCause::Link);
        return unusable(filefault::systemText(err != 0 ? err : EINVAL));
    }
    // The note is written into it: one with other hard links is some other
    // file too (a plant's database), and one that is no file of this run's
    // users is not ours to write. One opened only to read is locked as it
    // stands (still one name: never some other file's).
    if (const QString unfit = *readOnly ? inplace::shapeFault(fd, name) : inplace::fault(fd, name); !unfit.isEmpty()) {
        ::close(fd);
        fd = -1;
        return unusable(unfit);
    }
    for (;;) {
        int err = injectedFault("lock", name);
        if (err == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) err = errno;
        if (err == 0) return FileLock::Taken;
        if (err == EINTR) continue;
        ::close(fd);
        fd = -1;
        if (err == EWOULDBLOCK) return FileLock::HeldElsewhere;
        return unusable(filefault::systemText(err), UnusableCause::Locking);
    }
}

// The note of this process beside the lock file, made new: what stands at
// its name (a leftover of an ended run that had this process's number, or
// anything put there) is removed by its name, never opened, and the note
// is made exclusively, never through a link. -1 when it can't be made
// (the run goes on without a note).
int makeAsideNote(const QString& note) {
    const QByteArray name = QFile::encodeName(note);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return -1;
    return rootowner::openOrCreate(note, O_WRONLY | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRGRP | S_IROTH);
}

// Notes in the held lock file what holds it, for the refusals of others:
// the run, its plant and the process, one per line. A holder that may only
// read the lock file notes it in its own file beside it, readable by all.
// Written through the descriptor held, once it is still fit to be written.
void noteHolder(const State& s) {
    const bool aside = !s.asideNote.isEmpty();
    const int fd = aside ? s.noteFd : s.lockFd;
    if (fd < 0 || !inplace::fault(fd, aside ? s.asideNote : s.lockPath).isEmpty()) return;
    const QByteArray text = (s.what + QLatin1Char('\n') + s.plantKey + QLatin1Char('\n') +
                             QString::number(::getpid()) + QLatin1Char('\n'))
                                .toUtf8();
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
    }
}

// Removes the notes beside the lock file `lock` that holders which have
// ended left there (a killed run's).
void removeEndedNotes(const QString& lock) {
    const QFileInfo info(lock);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QLatin1Char('.');
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        bool number = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
        if (number && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(folder.filePath(name));
    }
}

// A run's name as the lock file notes it (the same in every language),
// shown in the user's language ([LOCK] of the language files); a name the
// program does not know is shown as it stands.
QString runName(const QString& what) {
    static const struct {
        const char* noted;
        const char* key;
    } kRuns[] = {
        {"download", "2"},       {"connect", "3"},        {"port scan", "4"},       {"KRVT card", "5"},
        {"SD card", "6"},        {"Tarsel NT download", "7"}, {"firmware upgrade", "8"}, {"NT import", "9"},
        {"block decoding", "10"}, {"data deletion", "11"},  {"plant deletion", "12"},
    };
    if (what.isEmpty()) return Translate(QStringLiteral("LOCK"), QStringLiteral("1"));
    for (const auto& r : kRuns)
        if (what == QLatin1String(r.noted)) return Translate(QStringLiteral("LOCK"), QString::fromLatin1(r.key));
    return what;
}

QString describe(const QString& what, const QString& plantKey, qint64 pid) {
    QString t = runName(what);
    if (!plantKey.isEmpty()) t = Translate(QStringLiteral("LOCK"), QStringLiteral("20")).arg(t, plantKey);
    if (pid > 0) t = Translate(QStringLiteral("LOCK"), QStringLiteral("21")).arg(t, QString::number(pid));
    return t;
}

bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The name of a living process ("tarselctl"), "" when unknown.
QString processName(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(256)).trimmed() : QString();
}

// What another process noted in the lock file at `path`: the run, its
// plant and the process, one a line (a released lock's file is empty).
struct Note {
    QString what, plantKey;
    qint64 pid = 0;
};
Note readNote(const QString& path) {
    QByteArray text(4096, '\0');
    const int fd = openLockFile(QFile::encodeName(path), O_RDONLY);
    ssize_t got = -1;
    if (fd >= 0) {
        do got = ::pread(fd, text.data(), size_t(text.size()), 0);
        while (got < 0 && errno == EINTR);
        ::close(fd);
    }
    text.truncate(got > 0 ? int(got) : 0);
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    Note n;
    if (lines.size() < 3 || lines[0].isEmpty()) return n;
    n.what = lines[0];
    n.plantKey = lines[1];
    n.pid = lines[2].trimmed().toLongLong();
    return n;
}

// A note is believed while the process that wrote it lives (a killed run's
// note stays in the file) and, when the system names the lock's holder, is
// that process.
bool believed(const Note& n, std::optional<qint64> holder) {
    return !n.what.isEmpty() && processAlive(n.pid) && (holder.value_or(0) <= 0 || *holder == n.pid);
}

}  // namespace

bool tryAcquire(const QString& plantKey, const QString& what) {
    State& s = state();
    if (s.running) return false;
    int fd = -1;
    Unusable why;
    bool readOnly = false;
    const FileLock taken = lockDataRoot(fd, &why, &readOnly);
    s.unusable = why.fault;
    s.unusableCause = why.cause;
    if (taken != FileLock::Taken) return false;
    s.running = true;
    s.plantKey = plantKey;
    s.what = what;
    s.lockFd = fd;
    s.lockPath = lockFilePath();
    crashPoint("lockheld");
    const QString& lock = s.lockPath;
    removeEndedNotes(lock);
    if (readOnly) {
        s.asideNote = asideNoteOf(lock, ::getpid());
        s.noteFd = makeAsideNote(s.asideNote);
    }
    noteHolder(s);
    return true;
}

void release() {
    State& s = state();
    if (s.noteFd >= 0) {
        // Its name goes only while it is still this note.
        if (inplace::stillAt(s.noteFd, s.asideNote)) ::unlink(QFile::encodeName(s.asideNote).constData());
        ::close(s.noteFd);
    }
    if (s.lockFd >= 0) {
        if (s.asideNote.isEmpty() && inplace::fault(s.lockFd, s.lockPath).isEmpty()) {
            [[maybe_unused]] const int cleared = ::ftruncate(s.lockFd, 0);
        }
        ::flock(s.lockFd, LOCK_UN);
        ::close(s.lockFd);
    }
    s = State{};
}

void setPlantKey(const QString& plantKey) {
    if (!state().running) return;
    state().plantKey = plantKey;
    noteHolder(state());
}

bool isRunning() { return state().running; }

bool isRunningFor(const QString& plantKey) {
    const State& s = state();
    if (!s.running) return false;
    return s.plantKey.isEmpty() || s.plantKey.compare(plantKey, Qt::CaseInsensitive) == 0;
}

QString runningWhat() { return state().what; }

QString heldBy() {
    const State& s = state();
    if (s.running) return describe(s.what, s.plantKey, ::getpid());
    if (const QString fault = lockFileFault(); !fault.isEmpty())
        return Translate(QStringLiteral("LOCK"), QStringLiteral("25")).arg(fault);
    const QString path = lockFilePath();
    // Another process: its note names the run and its plant.
    const Note note = readNote(path);
    const qint64 holder = proclocks::holder(path).value_or(0);
    if (believed(note, holder)) return describe(note.what, note.plantKey, note.pid);
    // A holder that could only read the lock file noted itself beside it.
    if (holder > 0) {
        const Note aside = readNote(asideNoteOf(path, holder));
        if (aside.pid == holder && believed(aside, holder)) return describe(aside.what, aside.plantKey, aside.pid);
    }
    if (holder > 0 && processAlive(holder)) {
        const QString name = processName(holder);
        return describe(name.isEmpty() ? QString() : Translate(QStringLiteral("LOCK"), QStringLiteral("22")).arg(name),
                        QString(), holder);
    }
    return Translate(QStringLiteral("LOCK"), QStringLiteral("23"));
}
QString runningPlantKey() { return state().plantKey; }

QString lockFileFault() {
    const State& s = state();
    if (!s.unusable.isEmpty()) return s.unusable;
    // What stands there and is no regular file is told without a run.
    const QString path = lockFilePath();
    const auto odd = oddLockFile(path);
    return odd ? fileAndOwner(path) + QStringLiteral(": ") + filefault::text(*odd) : QString();
}

QString unusableLockText() {
    const QString fault = lockFileFault();
    if (fault.isEmpty()) return {};
    // The file, its owner and why, between what it stops and what to do.
    const UnusableCause cause = state().unusableCause;
    const bool locking = cause == UnusableCause::Locking;
    const QString advice = locking                         ? QStringLiteral("30")
                           : cause == UnusableCause::Link ? QStringLiteral("31")
                                                          : QStringLiteral("29");
    return Translate(QStringLiteral("LOCK"), locking ? QStringLiteral("27") : QStringLiteral("26")) + QLatin1Char('\n') +
           fault + QLatin1Char('\n') + Translate(QStringLiteral("LOCK"), advice);
}

QString refusalOr(const QString& busy) {
    const QString unusable = unusableLockText();
    return unusable.isEmpty() ? busy : unusable;
}

QString refusal() {
    return refusalOr(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("311")) + QStringLiteral(" (") + heldBy() +
                     QLatin1Char(')'));
}

}  // namespace tarsel::acquisition
