#include "platform/folderlock.h"

#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/rootowner.h"

#include <QFile>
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

// Opens the turn file of the entry's folder once; a writer makes it when
// it is missing, by the one rule for what the program makes (rootowner.h),
// readable by everyone who can read the folder whatever the umask: only
// read access is needed to lock it. A turn file that can't be had (no such
// file and no writer yet, a read-only folder, something else in its place)
// leaves the folder locked without the turn.
void openTurn(Entry& e, bool writer) {
    if (e.turnFd >= 0) return;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::openat(e.fd, kTurnFile, flags);
    if (fd < 0 && errno == ENOENT && writer)
        fd = rootowner::openOrCreate(e.folder + QLatin1Char('/') + QLatin1String(kTurnFile), flags, 0444);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    e.turnFd = fd;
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

// A reader's way in: the turn for a moment (it waits while a writer of
// another process holds it), then the folder shared. `turnBusy` tells
// whether the last refusal came from a writer that holds the turn.
int takeShared(Entry& e, qint64 deadline, const BetweenTries& betweenTries, bool& turnBusy) {
    for (;;) {
        turnBusy = false;
        // A writer of this process waits with the turn held: this read runs
        // inside its wait and goes before it, without the turn.
        const bool viaTurn = e.turnFd >= 0 && !e.turnHeld;
        int err = viaTurn ? tryOnce(e.turnFd, LOCK_SH) : 0;
        if (err == EWOULDBLOCK) {
            turnBusy = true;
        } else if (err == 0) {
            err = tryOnce(e.fd, LOCK_SH);
            if (viaTurn) ::flock(e.turnFd, LOCK_UN);
            if (err == 0) return 0;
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
    if (e.unsupported || e.lock == Entry::Lock::Shared) return true;
    openTurn(e, false);
    bool turnBusy = false;
    const int r = takeShared(e, monotonicMs() + timeoutMs, betweenTries_, turnBusy);
    if (r == 0) {
        e.lock = Entry::Lock::Shared;
        return true;
    }
    if (unsupportedError(r)) {
        e.unsupported = true;
        return true;
    }
    if (r == ECANCELED) stopped_ = true;
    else error_ = lockFault(folder_, r, turnBusy ? filefault::Reason::WriterHolds : filefault::Reason::FolderLocked);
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
    if (e.unsupported || e.turnHeld || e.writers > 0 || e.turnFd < 0 || e.lock != Entry::Lock::Shared) return false;
    if (tryOnce(e.turnFd, LOCK_SH) != 0) return true;
    ::flock(e.turnFd, LOCK_UN);
    return false;
}

void ReadHold::letGoForWriter() {
    if (!entry_) return;
    Entry& e = *entry_;
    ++e.changes;
    if (e.writers == 0 && e.lock == Entry::Lock::Shared) {
        ::flock(e.fd, LOCK_UN);
        e.lock = Entry::Lock::None;
    }
}

bool ReadHold::retake(int timeoutMs) {
    let();
    error_.clear();
    stopped_ = false;
    held_ = take(timeoutMs);
    return held_;
}

// ---- WriteHold -----------------------------------------------------------

WriteHold::WriteHold(const QString& folder, int timeoutMs, const BetweenTries& betweenTries)
    : folder_(folder) {
    int err = 0;
    entry_ = entryOf(folder, err);
    if (!entry_) {
        error_ = filefault::named(folder, filefault::systemText(err));
        return;
    }
    Entry& e = *entry_;
    // Reads of this process paused below this writer are overtaken from now
    // on, whatever happens next: their lock may go with the first try.
    if (e.readers > 0) ++e.changes;
    if (e.writers > 0 || e.unsupported) {
        ++e.writers;
        ++e.changes;
        held_ = true;
        return;
    }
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
    // First in line: the turn keeps new reads out while this writer waits
    // for the reads under way.
    openTurn(e, true);
    int r = 0;
    if (e.turnFd >= 0 && !e.turnHeld) {
        r = tryLock(e, e.turnFd, LOCK_EX, deadline, between);
        if (r == 0) {
            e.turnHeld = turn_ = true;
        } else if (unsupportedError(r)) {
            ::close(e.turnFd);
            e.turnFd = -1;
            r = 0;
        }
    }
    if (r == 0) r = tryLock(e, e.fd, LOCK_EX, deadline, between);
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
    if (turn_) {
        ::flock(e.turnFd, LOCK_UN);
        e.turnHeld = turn_ = false;
    }
    // A shared lock the tries let go is taken again for the paused reads.
    if (e.readers > 0 && e.lock == Entry::Lock::None && tryOnce(e.fd, LOCK_SH) == 0) e.lock = Entry::Lock::Shared;
    forget(entry_);
    entry_ = nullptr;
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
    if (turn_) {
        ::flock(e.turnFd, LOCK_UN);
        e.turnHeld = false;
    }
    forget(entry_);
}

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
