#include "platform/folderlock.h"

#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inplace.h"
#include "platform/rootowner.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tarsel::folderlock {

// One folder's lock in this process: one descriptor, one system lock, and
// the turn file's descriptor.
struct Entry {
    QString folder;
    int fd = -1;
    int turnFd = -1;                   // -1: no turn file could be opened (yet)
    enum class Lock { None, Shared, Exclusive } lock = Lock::None;
    int readers = 0;
    int writers = 0;
    bool turnHeld = false;             // a writer of this process holds the turn
    bool readMarked = false;           // this process's read mark is on the folder
    qint64 readMarkAt = 0;             // its moment
    bool unsupported = false;          // the file system offers no such lock
    unsigned long long changes = 0;    // writer holds begun, lets-go for writers
};

namespace {

using Key = std::pair<dev_t, ino_t>;

std::map<Key, Entry>& entries() {
    static std::map<Key, Entry> all;
    return all;
}

// How often a waiting side tries again.
constexpr int kRetryMs = 5;

// The process's entry of `folder`, made when missing; nullptr when the
// folder can't be opened (`err` says why: ENOENT for a missing folder).
Entry* entryOf(const QString& folder, int& err) {
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return nullptr;
    }
    Entry& e = entries()[Key{st.st_dev, st.st_ino}];
    if (e.fd < 0) {
        e.fd = fd;
        e.folder = folder;
    } else {
        ::close(fd);
    }
    return &e;
}

// Drops the entry once nothing of this process holds it.
void forget(Entry* e) {
    if (!e || e->readers > 0 || e->writers > 0 || e->turnHeld) return;
    for (auto it = entries().begin(); it != entries().end(); ++it) {
        if (&it->second != e) continue;
        // Closing lets the system locks go.
        if (e->turnFd >= 0) ::close(e->turnFd);
        if (e->fd >= 0) ::close(e->fd);
        entries().erase(it);
        return;
    }
}

std::function<void(const QString&)>& turnFaultSink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// The folders whose turn fault this run has told.
QStringList& toldTurnFaults() {
    static QStringList told;
    return told;
}

// What is wrong with the thing at the turn file's name (`st` from lstat),
// or "" when it is a turn file this process may use.
QString turnFileFault(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return filefault::text(filefault::Reason::SymbolicLink);
    if (!S_ISREG(st.st_mode)) return filefault::text(filefault::kindOf(st.st_mode));
    return st.st_nlink > 1 ? filefault::text(filefault::Reason::HardLinked) : QString();
}

// Tells once per folder and run that its turn file can't be used, what is
// wrong and what to do (none: remove it, or let a user who may write the
// folder download).
void tellTurnFault(const Entry& e, const QString& fault, const QString& whatToDo = QString()) {
    if (toldTurnFaults().contains(e.folder)) return;
    toldTurnFaults() << e.folder;
    const QString path = e.folder + QLatin1Char('/') + QLatin1String(kTurnFile);
    if (turnFaultSink())
        turnFaultSink()(QDir::toNativeSeparators(path) + QStringLiteral(": ") + fault + QStringLiteral("; ") +
                        (whatToDo.isEmpty() ? filefault::text(filefault::Reason::TurnFileUnusable) : whatToDo));
}

// What to do about another user's turn file that this user may not remove
// (`err`) though it may write the folder: the folder's sticky bit lets only
// the file's owner, the folder's owner or an administrator remove it. ""
// when that is not why.
QString stickyAdvice(const Entry& e, const struct stat& st, int err) {
    struct stat folder {};
    if ((err != EPERM && err != EACCES) || st.st_uid == ::geteuid() || ::fstat(e.fd, &folder) != 0 ||
        (folder.st_mode & S_ISVTX) == 0 || ::faccessat(e.fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return QString();
    return filefault::text(filefault::Reason::TurnFileSticky).replace(QStringLiteral("/*owner*/"), filefault::userName(st.st_uid));
}

// Removes what stands at the turn file's name so a writer can make the
// file again: a file (of any kind, never followed), or an empty folder.
bool removeTurnName(const Entry& e, const struct stat& st) {
    return ::unlinkat(e.fd, kTurnFile, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

// Opens the turn file of the entry's folder once; a writer makes it when
// it is missing, by the one rule for what the program makes (rootowner.h),
// readable by everyone who can read the folder whatever the umask: only
// read access is needed to lock it. Nothing at its name is followed or
// opened blocking. A writer that finds something else at the name (a
// pipe, a folder, a link, a file with other hard links, one it may not
// open, one of another user than this run's, inplace.h) makes the file
// again where it may write the folder, and tells the
// fault once where it may not; the folder is then locked without the turn.
void openTurn(Entry& e, bool writer) {
    if (e.turnFd >= 0) return;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const QString path = e.folder + QLatin1Char('/') + QLatin1String(kTurnFile);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st {};
        QString fault;
        if (::fstatat(e.fd, kTurnFile, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            fault = turnFileFault(st);
            if (fault.isEmpty()) {
                const int fd = ::openat(e.fd, kTurnFile, flags);
                struct stat opened {};
                const int err = fd < 0 ? errno : 0;
                if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)) {
                    ::close(fd);
                    continue;  // replaced meanwhile: looked at again
                }
                // What was opened: a file of one name; for a writer, which
                // makes it again otherwise, also one of this run's users. A
                // reader only locks it as it stands (one that may only read
                // the folder still keeps its turn).
                fault = fd < 0 ? filefault::systemText(err)
                               : writer ? inplace::fault(fd, path) : inplace::shapeFault(fd, path);
                if (fault.isEmpty()) {
                    e.turnFd = fd;
                    return;
                }
                if (fd >= 0) ::close(fd);
            }
            if (!writer) return;
            if (!removeTurnName(e, st)) {
                tellTurnFault(e, fault, stickyAdvice(e, st, errno));
                return;
            }
        } else if (errno != ENOENT || !writer) {
            if (writer) tellTurnFault(e, filefault::systemText(errno));
            return;
        }
        QString refused;
        const int fd = rootowner::openOrCreate(path, flags | O_EXCL, 0444, &refused);
        if (fd >= 0) {
            e.turnFd = fd;
            return;
        }
        if (errno != EEXIST) {
            // A folder this user may enter but not write: no turn.
            tellTurnFault(e, refused.isEmpty() ? filefault::systemText(errno) : refused);
            return;
        }
    }
}

// Whether the entry's turn descriptor is still the file at the turn
// file's name (it may have been removed or replaced while a writer
// waited).
bool turnInPlace(const Entry& e) {
    struct stat at {}, held {};
    return e.turnFd >= 0 && ::fstatat(e.fd, kTurnFile, &at, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(e.turnFd, &held) == 0 &&
           at.st_ino == held.st_ino && at.st_dev == held.st_dev;
}

// The writer's mark of its kind on the turn file: a read lock (the open
// file's own, beside its flock) on the kind's byte, which a reader sees
// without taking it.
bool markKind(const Entry& e, WriterKind kind, bool on) {
    struct flock l {};
    l.l_type = on ? F_RDLCK : F_UNLCK;
    l.l_whence = SEEK_SET;
    l.l_start = int(kind);
    l.l_len = 1;
    return e.turnFd >= 0 && ::fcntl(e.turnFd, F_OFD_SETLK, &l) == 0;
}

// The kind of the writer of another program of ours that marked the turn
// file; 0 when none did.
int markedKind(const Entry& e) {
    if (e.turnFd < 0) return 0;
    for (const WriterKind k : {WriterKind::Flush, WriterKind::Deletion}) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = int(k);
        l.l_len = 1;
        if (::fcntl(e.turnFd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK) return int(k);
    }
    return 0;
}

// The writer's mark that it keeps the turn to its write, beside its kind's.
constexpr off_t kKeptByte = 3;

bool markKept(const Entry& e, bool on) {
    struct flock l {};
    l.l_type = on ? F_RDLCK : F_UNLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kKeptByte;
    l.l_len = 1;
    return e.turnFd >= 0 && ::fcntl(e.turnFd, F_OFD_SETLK, &l) == 0;
}

// Whether a writer of another process keeps the turn to its write.
bool keepsTurn(const Entry& e) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kKeptByte;
    l.l_len = 1;
    return e.turnFd >= 0 && ::fcntl(e.turnFd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

// The read marks: while this process holds the folder shared, a read lock
// of the open file (beside its flock) on one byte of the folder's
// descriptor, at kReadMarks plus the moment the hold began on the machine's
// clock. A test of a write lock over the bytes up to a moment tells whether
// a read of another process that began by then still holds the folder (the
// descriptor's own marks, this process's, are not seen).
constexpr off_t kReadMarks = 4096;

void markRead(Entry& e, bool on) {
    if (on == e.readMarked) return;
    if (on) e.readMarkAt = machineMonotonicMs();
    struct flock l {};
    l.l_type = on ? F_RDLCK : F_UNLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kReadMarks + off_t(e.readMarkAt);
    l.l_len = 1;
    if (::fcntl(e.fd, F_OFD_SETLK, &l) == 0 || !on) e.readMarked = on;
}

// 1 when a read of another process that began by `moment` (the machine's
// clock) holds the folder, 0 when none does, -1 when it can't be told.
int earlierReads(const Entry& e, qint64 moment) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kReadMarks;
    l.l_len = off_t(moment) + 1;
    if (::fcntl(e.fd, F_OFD_GETLK, &l) != 0) return -1;
    return l.l_type != F_UNLCK ? 1 : 0;
}

// What this process holds of the folder's system lock; a shared hold
// carries the read mark.
void setLock(Entry& e, Entry::Lock lock) {
    e.lock = lock;
    markRead(e, lock == Entry::Lock::Shared);
}

// Whether this process may pass through `folder` to its files.
bool enterable(const QString& folder) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) == 0;
}

// Whether a lock error means the file system has no such lock.
bool unsupportedError(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == EBADF; }

// Waits between two tries: the caller's wait, then a short sleep. False
// when the caller's wait says stop.
bool pauseBetween(const BetweenTries& betweenTries) {
    if (betweenTries && !betweenTries()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    return true;
}

// One try of `op` on `fd`: 0, EWOULDBLOCK, or the error.
int tryOnce(int fd, int op) {
    for (;;) {
        if (::flock(fd, op | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// Tries `op` (LOCK_SH or LOCK_EX) until it is granted or `deadline` has
// passed; 0, or the error that ended the tries (EWOULDBLOCK: timed out;
// ECANCELED: the wait between tries said stop).
int tryLock(Entry& e, int fd, int op, qint64 deadline, const BetweenTries& betweenTries) {
    for (;;) {
        const int err = tryOnce(fd, op);
        if (err != EWOULDBLOCK) return err;
        // A failed conversion lets the lock the descriptor had go.
        if (fd == e.fd) setLock(e, Entry::Lock::None);
        if (monotonicMs() >= deadline) return EWOULDBLOCK;
        if (!pauseBetween(betweenTries)) return ECANCELED;
    }
}

// What a reader last found in its way.
enum class InTheWay { Nothing, WriterWaits, Writing, OtherProgram };

// A reader's way in: the turn for a moment (while a writer of another
// process holds it the reader waits, kGateMs at most while no write is
// under way; behind a writer that keeps its turn to its write, first for
// the reads begun before this one, kKeptTurnWaitMs at most), then the
// folder shared. A read that let the folder go for a writer (`afterYield`)
// also waits for a writer that gave its turn back, until it has written
// (kGateMs at most). `seen` tells what held it back last; `beside` that it
// went in beside a writer's wait.
int takeShared(Entry& e, qint64 deadline, const BetweenTries& betweenTries, bool afterYield, InTheWay& seen,
               bool& beside) {
    const qint64 arrived = machineMonotonicMs();
    qint64 gateSince = 0;  // since when a writer waits while nothing is written
    qint64 keptSince = 0;  // since when a writer that keeps its turn waits for reads begun before this one
    bool keptOver = false;  // this read waited for those reads as long as it may
    // Whether a read that meets a writer waiting without writing goes in
    // beside it now.
    const auto goesInBeside = [&] {
        seen = InTheWay::WriterWaits;
        const qint64 t = monotonicMs();
        if (gateSince == 0) gateSince = t;
        return keptOver || t - gateSince >= kGateMs || t >= deadline;
    };
    // Whether the read waits, without trying the folder, for the reads begun
    // before it that a writer keeping its turn waits for: that writer writes
    // once they have ended.
    const auto waitsForEarlierReads = [&] {
        if (keptOver || !keepsTurn(e) || earlierReads(e, arrived) != 1) return false;
        const qint64 t = monotonicMs();
        if (keptSince == 0) keptSince = t;
        keptOver = t - keptSince >= kKeptTurnWaitMs || t >= deadline;
        if (keptOver) return false;
        seen = InTheWay::WriterWaits;
        gateSince = 0;
        return true;
    };
    for (;;) {
        // A writer of this process waits with the turn held: this read runs
        // inside its wait and goes before it, without the turn.
        const bool viaTurn = e.turnFd >= 0 && !e.turnHeld;
        int err = viaTurn ? tryOnce(e.turnFd, LOCK_SH) : 0;
        if (err == 0) {
            const bool givenBack = viaTurn && afterYield && markedKind(e) != 0;
            if (givenBack && !goesInBeside()) {
                ::flock(e.turnFd, LOCK_UN);
                err = EWOULDBLOCK;
            } else {
                err = tryOnce(e.fd, LOCK_SH);
                if (viaTurn) ::flock(e.turnFd, LOCK_UN);
                if (err == 0) {
                    beside = givenBack;
                    return 0;
                }
                if (err == EWOULDBLOCK) {
                    seen = markedKind(e) != 0 ? InTheWay::Writing : InTheWay::OtherProgram;
                    gateSince = 0;
                }
            }
        } else if (err == EWOULDBLOCK && waitsForEarlierReads()) {
            // Nothing is tried meanwhile (a try would hold the writer back).
        } else if (err == EWOULDBLOCK) {
            // A writer of another program holds the turn: it writes (the
            // folder is held exclusively) or waits for reads under way.
            err = tryOnce(e.fd, LOCK_SH);
            if (err == 0) {
                if (goesInBeside()) {
                    beside = true;
                    return 0;
                }
                ::flock(e.fd, LOCK_UN);
                err = EWOULDBLOCK;
            } else if (err == EWOULDBLOCK) {
                seen = InTheWay::Writing;
                gateSince = 0;
            }
        } else if (unsupportedError(err)) {
            // The turn file's system has no such lock: the folder alone.
            ::close(e.turnFd);
            e.turnFd = -1;
            continue;
        }
        if (err != EWOULDBLOCK) return err;
        if (monotonicMs() >= deadline) return EWOULDBLOCK;
        if (!pauseBetween(betweenTries)) return ECANCELED;
    }
}

// Why a reader was refused at its deadline: the write under way of a
// writer of ours (by its mark), or another program's lock.
filefault::Reason readerRefusal(const Entry& e, InTheWay seen) {
    if (seen != InTheWay::Writing) return filefault::Reason::FolderLocked;
    return markedKind(e) == int(WriterKind::Deletion) ? filefault::Reason::DeletionHolds
                                                       : filefault::Reason::WriterHolds;
}

QString lockFault(const QString& folder, int err, filefault::Reason busy) {
    if (err == EWOULDBLOCK) return filefault::named(folder, busy);
    return filefault::named(folder, filefault::systemText(err));
}

}  // namespace

// ---- ReadHold ------------------------------------------------------------

ReadHold::ReadHold(const QString& folder, int timeoutMs, BetweenTries betweenTries)
    : folder_(folder), betweenTries_(std::move(betweenTries)) {
    held_ = take(timeoutMs);
}

ReadHold::~ReadHold() { let(); }

bool ReadHold::take(int timeoutMs) {
    int err = 0;
    entry_ = entryOf(folder_, err);
    if (!entry_) {
        if (err == ENOENT || err == ENOTDIR) return true;  // nothing there to read
        // A folder that may be entered but not listed (another user's, mode
        // 711) can't be opened for its lock, yet every file in it may read:
        // read it unlocked, as on a file system without locks.
        if (err == EACCES && enterable(folder_)) return true;
        error_ = filefault::named(folder_, filefault::systemText(err));
        return false;
    }
    Entry& e = *entry_;
    since_ = e.changes;
    ++e.readers;
    // Inside a writer of this process (see the header): no wait for itself,
    // and the read counts as overtaken from the start (its count differs).
    if (e.writers > 0) {
        --since_;
        return true;
    }
    if (e.unsupported || e.lock == Entry::Lock::Shared) {
        markedAtStart_ = !e.unsupported && markedKind(e) != 0;
        return true;
    }
    openTurn(e, false);
    InTheWay seen = InTheWay::Nothing;
    const int r = takeShared(e, monotonicMs() + timeoutMs, betweenTries_, yielded_, seen, besideWriter_);
    if (r == 0) {
        setLock(e, Entry::Lock::Shared);
        markedAtStart_ = markedKind(e) != 0;
        return true;
    }
    if (unsupportedError(r)) {
        e.unsupported = true;
        return true;
    }
    if (r == ECANCELED) stopped_ = true;
    else error_ = lockFault(folder_, r, readerRefusal(e, seen));
    --e.readers;
    forget(entry_);
    entry_ = nullptr;
    return false;
}

void ReadHold::let() {
    if (!entry_) return;
    Entry& e = *entry_;
    --e.readers;
    if (e.readers == 0 && e.writers == 0 && e.lock == Entry::Lock::Shared) {
        ::flock(e.fd, LOCK_UN);
        setLock(e, Entry::Lock::None);
    }
    forget(entry_);
    entry_ = nullptr;
}

bool ReadHold::overtaken() const { return entry_ && entry_->changes != since_; }

bool ReadHold::writerWaits() const {
    if (!entry_ || !held_) return false;
    Entry& e = *entry_;
    // A turn file the first writer made after this hold began.
    openTurn(e, false);
    // This process's own writers overtake; a folder without the turn can't
    // tell.
    if (besideWriter_ || e.unsupported || e.turnHeld || e.writers > 0 || e.turnFd < 0 || e.lock != Entry::Lock::Shared)
        return false;
    if (tryOnce(e.turnFd, LOCK_SH) != 0) return true;
    ::flock(e.turnFd, LOCK_UN);
    // A writer that gave its turn back for reads that keep the folder still
    // waits: a read that began before it lets go too (one that began
    // beside its wait, once it holds the turn again).
    return !markedAtStart_ && markedKind(e) != 0;
}

void ReadHold::letGoForWriter() {
    if (!entry_) return;
    Entry& e = *entry_;
    yielded_ = true;
    ++e.changes;
    if (e.writers == 0 && e.lock == Entry::Lock::Shared) {
        ::flock(e.fd, LOCK_UN);
        setLock(e, Entry::Lock::None);
    }
}

bool ReadHold::retake(int timeoutMs) {
    let();
    error_.clear();
    stopped_ = besideWriter_ = false;
    held_ = take(timeoutMs);
    yielded_ = false;
    return held_;
}

// ---- WriteHold -----------------------------------------------------------

WriteHold::WriteHold(const QString& folder, int timeoutMs, const BetweenTries& betweenTries, WriterKind kind)
    : folder_(folder), kind_(kind) {
    int err = 0;
    entry_ = entryOf(folder, err);
    if (!entry_) {
        error_ = filefault::named(folder, filefault::systemText(err));
        return;
    }
    Entry& e = *entry_;
    if (joinsThisProcess(e)) return;
    const qint64 deadline = monotonicMs() + timeoutMs;
    // The wait between tries; its first call marks the writer waiting (a
    // test hook can pause there, the turn held).
    bool waited = false;
    const BetweenTries between = [&waited, &betweenTries] {
        if (!waited) {
            waited = true;
            crashPoint("flushwaits");
        }
        return !betweenTries || betweenTries();
    };
    int r = takeTurn(e, deadline, between);
    if (r == 0) r = waitForReads(e, deadline, between);
    if (r != 0 && marked_) markKind(e, kind_, marked_ = false);
    if (r != 0 && kept_) markKept(e, kept_ = false);
    if (r == 0 || unsupportedError(r)) {
        if (r == 0) setLock(e, Entry::Lock::Exclusive);
        else e.unsupported = true;
        ++e.writers;
        ++e.changes;
        held_ = true;
        // Test hook: the plant taken exclusively (a count of them per write).
        if (r == 0) crashPoint("plantheld");
        return;
    }
    if (r == ECANCELED) stopped_ = true;
    else error_ = lockFault(folder, r, filefault::Reason::ReadersHold);
    letTurnGo(e);
    // A shared lock the tries let go is taken again for the paused reads.
    if (e.readers > 0 && e.lock == Entry::Lock::None && tryOnce(e.fd, LOCK_SH) == 0) setLock(e, Entry::Lock::Shared);
    forget(entry_);
    entry_ = nullptr;
}

// Within this process: reads of this process paused below this writer are
// overtaken from now on, whatever happens next (their lock may go with the
// first try); a writer inside another writer, or on a folder without
// locks, holds at once.
bool WriteHold::joinsThisProcess(Entry& e) {
    if (e.readers > 0) ++e.changes;
    if (e.writers == 0 && !e.unsupported) return false;
    ++e.writers;
    ++e.changes;
    held_ = true;
    return true;
}

// First in line: the turn keeps new reads out while this writer waits for
// the reads under way (it waits for another writer's turn too). A turn
// file that can't be had leaves the folder alone; the writer's kind is
// marked on it for the readers it refuses.
int WriteHold::takeTurn(Entry& e, qint64 deadline, const BetweenTries& between) {
    openTurn(e, true);
    if (e.turnFd < 0 || e.turnHeld) return 0;
    marked_ = markKind(e, kind_, true);
    const int r = tryLock(e, e.turnFd, LOCK_EX, deadline, between);
    if (r == 0) {
        e.turnHeld = turn_ = true;
        return 0;
    }
    if (!unsupportedError(r)) return r;
    if (marked_) markKind(e, kind_, marked_ = false);
    ::close(e.turnFd);
    e.turnFd = -1;
    return 0;
}

// The folder exclusively, once the reads under way have let it go. While
// reads that held the folder when this writer began to wait keep it past
// kTurnBackMs (a read past its turns, a painting, a stopped program), the
// turn is given back, once, until they have ended (where the reads' marks
// can't be seen, for kGateMs): new reads start beside them meanwhile. Then
// the turn is taken again and kept to the write: the reads begun meanwhile
// let go at their pause or are waited for, and new reads wait for them too
// (takeShared), so no later read makes this writer wait again. A turn file
// removed or replaced meanwhile is made again.
int WriteHold::waitForReads(Entry& e, qint64 deadline, const BetweenTries& between) {
    const qint64 began = machineMonotonicMs();
    enum class Turn { First, GivenBack, Kept } phase = Turn::First;
    qint64 turnSince = monotonicMs();
    qint64 givenBack = 0;
    for (;;) {
        const int r = tryOnce(e.fd, LOCK_EX);
        if (r == 0) {
            // Written under the turn: the readers it holds back see a write.
            if (!turn_ && !e.turnHeld && e.turnFd >= 0 && tryOnce(e.turnFd, LOCK_EX) == 0) e.turnHeld = turn_ = true;
            return 0;
        }
        if (r != EWOULDBLOCK) return r;
        setLock(e, Entry::Lock::None);  // a failed conversion lets the lock go
        const qint64 t = monotonicMs();
        if (t >= deadline) return EWOULDBLOCK;
        if (e.turnFd >= 0 && (turn_ || !e.turnHeld) && !turnInPlace(e)) {
            letTurnGo(e);
            ::close(e.turnFd);  // its marks go with it
            e.turnFd = -1;
            marked_ = kept_ = false;
            openTurn(e, true);
            marked_ = markKind(e, kind_, true);
            if (phase == Turn::Kept) keepTurn(e);
        }
        const bool mayTake = !turn_ && !e.turnHeld && e.turnFd >= 0;
        if (phase == Turn::First && turn_ && t - turnSince >= kTurnBackMs) {
            if (earlierReads(e, began) != 0) {
                letTurnGo(e);
                phase = Turn::GivenBack;
                givenBack = t;
            } else {
                phase = Turn::Kept;
                keepTurn(e);
            }
        } else if (phase == Turn::GivenBack) {
            const int earlier = mayTake ? earlierReads(e, began) : 1;
            if ((earlier == 0 || (earlier < 0 && t - givenBack >= kGateMs)) && tryOnce(e.turnFd, LOCK_EX) == 0) {
                e.turnHeld = turn_ = true;
                phase = Turn::Kept;
                keepTurn(e);
            }
        } else if (mayTake && tryOnce(e.turnFd, LOCK_EX) == 0) {
            // The turn file made again, or another writer's turn let go.
            e.turnHeld = turn_ = true;
            turnSince = t;
        }
        if (!pauseBetween(between)) return ECANCELED;
    }
}

// From now on this writer keeps the turn to its write, marked so for the
// readers.
void WriteHold::keepTurn(Entry& e) {
    if (!kept_) kept_ = markKept(e, true);
}

void WriteHold::letTurnGo(Entry& e) {
    if (!turn_) return;
    ::flock(e.turnFd, LOCK_UN);
    e.turnHeld = turn_ = false;
}

WriteHold::~WriteHold() {
    if (!entry_) return;
    Entry& e = *entry_;
    --e.writers;
    if (e.writers == 0 && e.lock == Entry::Lock::Exclusive) {
        // Paused reads of this process start over and take the lock again.
        ::flock(e.fd, LOCK_UN);
        setLock(e, Entry::Lock::None);
    }
    letTurnGo(e);
    if (marked_) markKind(e, kind_, false);
    if (kept_) markKept(e, false);
    forget(entry_);
}

void setTurnFaultSink(std::function<void(const QString&)> sink) { turnFaultSink() = std::move(sink); }

// ---- tests ---------------------------------------------------------------

void forgetInheritedHolds() {
    for (auto& [key, e] : entries()) {
        if (e.turnFd >= 0) ::close(e.turnFd);
        if (e.fd >= 0) ::close(e.fd);
    }
    entries().clear();
}

namespace {
const Entry* find(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return nullptr;
    const auto it = entries().find(Key{st.st_dev, st.st_ino});
    return it == entries().end() ? nullptr : &it->second;
}
}  // namespace

int readersIn(const QString& folder) {
    const Entry* e = find(folder);
    return e ? e->readers : 0;
}

bool writerIn(const QString& folder) {
    const Entry* e = find(folder);
    return e && e->writers > 0;
}

}  // namespace tarsel::folderlock
