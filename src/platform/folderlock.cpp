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
#include <algorithm>
#include <map>
#include <set>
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
    filefault::Reason kind = filefault::Reason::NotRegular;
    if (S_ISDIR(st.st_mode)) kind = filefault::Reason::Folder;
    else if (S_ISFIFO(st.st_mode)) kind = filefault::Reason::Pipe;
    else if (S_ISSOCK(st.st_mode)) kind = filefault::Reason::Socket;
    else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) kind = filefault::Reason::Device;
    else if (st.st_nlink > 1) kind = filefault::Reason::HardLinked;
    else return QString();
    return filefault::text(kind);
}

// Tells once per folder and run that its turn file can't be used.
void tellTurnFault(const Entry& e, const QString& fault) {
    if (toldTurnFaults().contains(e.folder)) return;
    toldTurnFaults() << e.folder;
    const QString path = e.folder + QLatin1Char('/') + QLatin1String(kTurnFile);
    if (turnFaultSink())
        turnFaultSink()(QDir::toNativeSeparators(path) + QStringLiteral(": ") + fault + QStringLiteral("; ") +
                        filefault::text(filefault::Reason::TurnFileUnusable));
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
                tellTurnFault(e, fault);
                return;
            }
        } else if (errno != ENOENT || !writer) {
            if (writer) tellTurnFault(e, filefault::systemText(errno));
            return;
        }
        const int fd = rootowner::openOrCreate(path, flags | O_EXCL, 0444);
        if (fd >= 0) {
            e.turnFd = fd;
            return;
        }
        if (errno != EEXIST) {
            // A folder this user may enter but not write: no turn.
            tellTurnFault(e, filefault::systemText(errno));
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
        if (fd == e.fd) e.lock = Entry::Lock::None;
        if (monotonicMs() >= deadline) return EWOULDBLOCK;
        if (!pauseBetween(betweenTries)) return ECANCELED;
    }
}

// What a reader last found in its way.
enum class InTheWay { Nothing, WriterWaits, Writing, OtherProgram };

// A reader's way in: the turn for a moment (while a writer of another
// process holds it the reader waits, kGateMs at most while no write is
// under way), then the folder shared. A read that let the folder go for a
// writer (`afterYield`) also waits for a writer that gave its turn back,
// until it has written (kGateMs at most). `seen` tells what held it back
// last; `beside` that it went in beside a writer's wait.
int takeShared(Entry& e, qint64 deadline, const BetweenTries& betweenTries, bool afterYield, InTheWay& seen,
               bool& beside) {
    qint64 gateSince = 0;  // since when a writer waits while nothing is written
    // Whether a read that meets a writer waiting without writing goes in
    // beside it now.
    const auto goesInBeside = [&] {
        seen = InTheWay::WriterWaits;
        const qint64 t = monotonicMs();
        if (gateSince == 0) gateSince = t;
        return t - gateSince >= kGateMs || t >= deadline;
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

// The processes other than this one that hold the folder's system lock,
// as the system lists them (/proc/locks); empty where it does not.
std::set<long> otherHolders(const Entry& e) {
    std::set<long> pids;
    struct stat st {};
    if (::fstat(e.fd, &st) != 0) return pids;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return pids;
    // The inode alone: a layered file system lists another device.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    const long self = long(::getpid());
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  READ  4711 08:01:1234 0 EOF"; waiters ("->")
        // hold nothing.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] != "FLOCK" || !f[5].endsWith(inode)) continue;
        const long pid = f[4].toLong();
        if (pid > 0 && pid != self) pids.insert(pid);
    }
    return pids;
}

// Whether the reads a writer gave its turn back for have ended `since`
// ms after: none of the processes that held the folder then holds it now;
// where the system lists no holders, once kGateMs have passed.
bool keepersGone(const Entry& e, const std::set<long>& keepers, qint64 since) {
    if (keepers.empty()) return since >= kGateMs;
    const std::set<long> now = otherHolders(e);
    return std::none_of(keepers.begin(), keepers.end(), [&now](long pid) { return now.count(pid) > 0; });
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
        e.lock = Entry::Lock::Shared;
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
        e.lock = Entry::Lock::None;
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
        e.lock = Entry::Lock::None;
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
    if (r == 0 || unsupportedError(r)) {
        if (r == 0) e.lock = Entry::Lock::Exclusive;
        else e.unsupported = true;
        ++e.writers;
        ++e.changes;
        held_ = true;
        return;
    }
    if (r == ECANCELED) stopped_ = true;
    else error_ = lockFault(folder, r, filefault::Reason::ReadersHold);
    letTurnGo(e);
    // A shared lock the tries let go is taken again for the paused reads.
    if (e.readers > 0 && e.lock == Entry::Lock::None && tryOnce(e.fd, LOCK_SH) == 0) e.lock = Entry::Lock::Shared;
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

// The folder exclusively, once the reads under way have let it go. Reads
// that keep it past kTurnBackMs (a read past its turns, a painting, a
// stopped program) get the turn back until they have ended (as the
// system lists the holders; where it does not, for kGateMs): new reads
// start beside them meanwhile, and the turn is taken again for the reads
// that let go. A turn file removed or replaced meanwhile is made again.
int WriteHold::waitForReads(Entry& e, qint64 deadline, const BetweenTries& between) {
    qint64 turnSince = monotonicMs();
    std::set<long> keepers;  // while the turn is given back: the reads it waits for
    qint64 givenBack = 0;
    for (;;) {
        const int r = tryOnce(e.fd, LOCK_EX);
        if (r == 0) {
            // Written under the turn: the readers it holds back see a write.
            if (!turn_ && !e.turnHeld && e.turnFd >= 0 && tryOnce(e.turnFd, LOCK_EX) == 0) e.turnHeld = turn_ = true;
            return 0;
        }
        if (r != EWOULDBLOCK) return r;
        e.lock = Entry::Lock::None;  // a failed conversion lets the lock go
        const qint64 t = monotonicMs();
        if (t >= deadline) return EWOULDBLOCK;
        bool replaced = false;
        if (e.turnFd >= 0 && (turn_ || !e.turnHeld) && !turnInPlace(e)) {
            letTurnGo(e);
            if (marked_) markKind(e, kind_, marked_ = false);
            ::close(e.turnFd);
            e.turnFd = -1;
            replaced = true;
        }
        if (turn_ && t - turnSince >= kTurnBackMs) {
            keepers = otherHolders(e);
            letTurnGo(e);
            givenBack = t;
        } else if (!turn_ && (replaced || (givenBack != 0 && keepersGone(e, keepers, t - givenBack)))) {
            if (e.turnFd < 0) {
                openTurn(e, true);
                marked_ = markKind(e, kind_, true);
            }
            if (e.turnFd >= 0 && tryOnce(e.turnFd, LOCK_EX) == 0) {
                e.turnHeld = turn_ = true;
                turnSince = t;
            }
        }
        if (!pauseBetween(between)) return ECANCELED;
    }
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
        e.lock = Entry::Lock::None;
    }
    letTurnGo(e);
    if (marked_) markKind(e, kind_, false);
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
