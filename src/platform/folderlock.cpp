#include "platform/folderlock.h"

#include "platform/clock.h"
#include "platform/filefaults.h"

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

// One folder's lock in this process: one descriptor, one system lock.
struct Entry {
    int fd = -1;
    enum class Lock { None, Shared, Exclusive } lock = Lock::None;
    int readers = 0;
    int writers = 0;
    bool unsupported = false;          // the file system offers no such lock
    unsigned long long writes = 0;     // writer holds begun in this process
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
    } else {
        ::close(fd);
    }
    return &e;
}

// Drops the entry once nothing of this process holds it.
void forget(Entry* e) {
    if (!e || e->readers > 0 || e->writers > 0) return;
    for (auto it = entries().begin(); it != entries().end(); ++it) {
        if (&it->second != e) continue;
        if (e->fd >= 0) ::close(e->fd);  // closing lets the system lock go
        entries().erase(it);
        return;
    }
}

// Whether a lock error means the file system has no such lock.
bool unsupportedError(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == EBADF; }

// Tries `op` (LOCK_SH or LOCK_EX) until it is granted or `timeoutMs` has
// passed; 0, or the error that ended the tries (EWOULDBLOCK: timed out).
int tryLock(Entry& e, int op, int timeoutMs, const std::function<void()>& betweenTries) {
    const qint64 deadline = monotonicMs() + timeoutMs;
    for (;;) {
        if (::flock(e.fd, op | LOCK_NB) == 0) return 0;
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EWOULDBLOCK) return err;
        // A failed conversion lets the lock the descriptor had go.
        if (e.lock != Entry::Lock::None) e.lock = Entry::Lock::None;
        if (monotonicMs() >= deadline) return EWOULDBLOCK;
        if (betweenTries) betweenTries();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
}

QString lockFault(const QString& folder, int err, bool writer) {
    if (err == EWOULDBLOCK)
        return filefault::named(folder, writer ? filefault::Reason::ReadersHold : filefault::Reason::WriterHolds);
    return filefault::named(folder, filefault::systemText(err));
}

}  // namespace

// ---- ReadHold ------------------------------------------------------------

ReadHold::ReadHold(const QString& folder, int timeoutMs) : folder_(folder) { held_ = take(timeoutMs); }

ReadHold::~ReadHold() { let(); }

bool ReadHold::take(int timeoutMs) {
    int err = 0;
    entry_ = entryOf(folder_, err);
    if (!entry_) {
        if (err == ENOENT || err == ENOTDIR) return true;  // nothing there to read
        error_ = filefault::named(folder_, filefault::systemText(err));
        return false;
    }
    Entry& e = *entry_;
    since_ = e.writes;
    ++e.readers;
    // Inside a writer of this process (see the header): no wait for itself,
    // and the read counts as overtaken from the start (its count differs).
    if (e.writers > 0) {
        --since_;
        return true;
    }
    if (e.unsupported || e.lock == Entry::Lock::Shared) return true;
    const int r = tryLock(e, LOCK_SH, timeoutMs, {});
    if (r == 0) {
        e.lock = Entry::Lock::Shared;
        return true;
    }
    if (unsupportedError(r)) {
        e.unsupported = true;
        return true;
    }
    error_ = lockFault(folder_, r, false);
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

bool ReadHold::overtaken() const { return entry_ && entry_->writes != since_; }

bool ReadHold::retake(int timeoutMs) {
    let();
    error_.clear();
    held_ = take(timeoutMs);
    return held_;
}

// ---- WriteHold -----------------------------------------------------------

WriteHold::WriteHold(const QString& folder, int timeoutMs, const std::function<void()>& betweenTries)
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
    if (e.readers > 0) ++e.writes;
    if (e.writers > 0 || e.unsupported) {
        ++e.writers;
        ++e.writes;
        held_ = true;
        return;
    }
    const int r = tryLock(e, LOCK_EX, timeoutMs, betweenTries);
    if (r == 0 || unsupportedError(r)) {
        if (r == 0) e.lock = Entry::Lock::Exclusive;
        else e.unsupported = true;
        ++e.writers;
        ++e.writes;
        held_ = true;
        return;
    }
    error_ = lockFault(folder, r, true);
    // A shared lock the tries let go is taken again for the paused reads.
    if (e.readers > 0 && e.lock == Entry::Lock::None && ::flock(e.fd, LOCK_SH | LOCK_NB) == 0)
        e.lock = Entry::Lock::Shared;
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
    forget(entry_);
}

// ---- tests ---------------------------------------------------------------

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
