#include "platform/leftjournal.h"

#include "platform/crashpoint.h"
#include "platform/dbfilelayer.h"
#include "platform/filefaults.h"
#include "platform/folderlock.h"
#include "platform/rootowner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarsel::leftjournal {
namespace {

using filefault::Reason;

constexpr int kChunk = 1 << 16;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Whether this user may change the file and make and remove names in its
// folder (a rollback rewrites the file and removes the journal).
bool mayWrite(const QString& database) {
    const QString folder = QFileInfo(database).absolutePath();
    return ::access(native(database).constData(), R_OK | W_OK) == 0 &&
           ::access(native(folder).constData(), W_OK | X_OK) == 0;
}

// A plant folder lies directly under the data root's "data" folder.
bool inPlantFolder(const QString& database) {
    const QDir folder = QFileInfo(database).absoluteDir();
    return QFileInfo(folder.absolutePath()).dir().dirName().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0;
}

Outcome refused(Reason r, const QString& journalName, const QString& why = QString()) {
    return Outcome{true, filefault::naming(r, journalName).replace(QStringLiteral("/*why*/"), why)};
}

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// ---- the file, under the library's locks --------------------------------

// A connection to the file that takes the library's locks itself and never
// runs a statement, so the library never looks at the journal through it.
class LockedFile {
public:
    LockedFile(const QByteArray& path, bool forWriting) {
        const int mode = forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(path.constData(), &db_, mode | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            return;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
        if (file_ && !file_->pMethods) file_ = nullptr;
    }
    ~LockedFile() {
        if (file_ && level_ > SQLITE_LOCK_NONE) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
        sqlite3_close(db_);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool ok() const { return file_ != nullptr; }
    QString openFault() const {
        return filefault::databaseText(db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN,
                                       db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString());
    }
    // Whether a writer holds the file's write lock now.
    bool writerUnderWay() const {
        int reserved = 0;
        return file_->pMethods->xCheckReservedLock(file_, &reserved) != SQLITE_OK || reserved != 0;
    }
    // The exclusive lock, taken as a writer takes it: shared, reserved
    // (refused at once while a writer holds it), then exclusive once the
    // readers under way let go, within `waitMs`.
    enum class Exclusive { Taken, WriterUnderWay, NotHad };
    Exclusive lockExclusive(int waitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
            for (;;) {
                const int rc = file_->pMethods->xLock(file_, level);
                if (rc == SQLITE_OK) break;
                if (rc == SQLITE_BUSY && level == SQLITE_LOCK_RESERVED) return Exclusive::WriterUnderWay;
                if (rc != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
                    lockFault_ = rc;
                    return Exclusive::NotHad;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            level_ = level;
        }
        return Exclusive::Taken;
    }
    // Why the exclusive lock was not had (SQLITE_BUSY: readers kept it).
    int lockFault() const { return lockFault_; }
    sqlite3_int64 size() const {
        sqlite3_int64 n = -1;
        return file_->pMethods->xFileSize(file_, &n) == SQLITE_OK ? n : -1;
    }
    int read(void* buffer, int n, sqlite3_int64 at) const { return file_->pMethods->xRead(file_, buffer, n, at); }
    int write(const void* buffer, int n, sqlite3_int64 at) const {
        return file_->pMethods->xWrite(file_, buffer, n, at);
    }
    int truncate(sqlite3_int64 n) const { return file_->pMethods->xTruncate(file_, n); }
    int sync() const { return file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_file* file_ = nullptr;
    int level_ = SQLITE_LOCK_NONE;
    int lockFault_ = SQLITE_OK;
};

// ---- whether the journal is the file's own ------------------------------

// A journal keeps the page size of its file and, once the first page was
// changed, that page as it was: the file's change counter is then the
// kept one, or one more where the commit had written the page. Another
// file's journal, or one beside an older copy of the file, is told where
// they differ; a journal that kept no first page is left to the check of
// the rolled back copy.
bool mayBeItsOwn(const LockedFile& file, int journal) {
    unsigned char head[100];
    unsigned char jhead[28];
    if (file.size() < qint64(sizeof head) || file.read(head, sizeof head, 0) != SQLITE_OK) return true;
    if (::pread(journal, jhead, sizeof jhead, 0) != ssize_t(sizeof jhead) || std::memcmp(jhead, dbfiles::kJournalMagic, 8) != 0)
        return true;  // no header: the library plays nothing of it
    const quint32 records = dbfiles::bigEndian32(jhead + 8);
    const quint32 sector = dbfiles::bigEndian32(jhead + 20);
    const quint32 pageSize = dbfiles::bigEndian32(jhead + 24);
    const quint32 filePageSize = (quint32(head[16]) << 8 | head[17]) == 1 ? 65536u : (quint32(head[16]) << 8 | head[17]);
    if (pageSize != filePageSize) return false;
    if (records == 0 || sector < 32 || pageSize < 512) return true;
    struct stat st {};
    if (::fstat(journal, &st) != 0) return true;
    const qint64 recordSize = 8 + qint64(pageSize);
    const qint64 inFile = (qint64(st.st_size) - sector) / recordSize;
    const qint64 count = records == 0xffffffffu ? inFile : std::min<qint64>(records, inFile);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = qint64(sector) + i * recordSize;
        unsigned char number[4];
        if (::pread(journal, number, 4, at) != 4) return true;
        if (dbfiles::bigEndian32(number) != 1) continue;
        unsigned char kept[4];
        if (::pread(journal, kept, 4, at + 4 + 24) != 4) return true;
        const quint32 was = dbfiles::bigEndian32(kept);
        const quint32 now = dbfiles::bigEndian32(head + 24);
        return now == was || now == was + 1;
    }
    return true;
}

// ---- the private folder of the trial ------------------------------------

// "<folder>/.rollback-<process>-XXXXXX", made by this process alone (mode
// 0700); a folder of a process that has ended is removed first.
const QString kPrivatePrefix = QStringLiteral(".rollback-");

void removeFolder(const QByteArray& path) {
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    struct stat st {};
    if (::fstat(dir, &st) == 0 && st.st_uid == ::geteuid()) {
        const int listed = ::dup(dir);
        if (DIR* d = listed >= 0 ? ::fdopendir(listed) : nullptr) {
            std::vector<QByteArray> names;
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
            ::closedir(d);
            for (const QByteArray& n : names) ::unlinkat(dir, n.constData(), 0);
        } else if (listed >= 0) {
            ::close(listed);
        }
        ::rmdir(path.constData());
    }
    ::close(dir);
}

void removeLeftFolders(const QString& folder) {
    static const QRegularExpression kName(QStringLiteral("^\\.rollback-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QDir d(folder);
    for (const QString& n : d.entryList({kPrivatePrefix + QStringLiteral("*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = kName.match(n);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
        removeFolder(native(d.filePath(n)));
    }
}

class PrivateFolder {
public:
    explicit PrivateFolder(const QString& folder) {
        removeLeftFolders(folder);
        QByteArray pattern = native(folder + QLatin1Char('/') + kPrivatePrefix + QString::number(::getpid())) + "-XXXXXX";
        path_ = rootowner::makePrivateFolder(QFile::decodeName(pattern));
        if (path_.isEmpty()) error_ = errno;
    }
    ~PrivateFolder() {
        if (!path_.isEmpty()) removeFolder(path_);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    bool ok() const { return !path_.isEmpty(); }
    int error() const { return error_; }
    QByteArray file(const QByteArray& name) const { return path_ + '/' + name; }

private:
    QByteArray path_;
    int error_ = 0;
};

// Copies `n` bytes from `read` (offset, buffer, length: false on failure)
// to the new file `to`; 0 or the system's error.
template <typename Read>
int copyTo(const QByteArray& to, qint64 n, Read read) {
    const Descriptor out(rootowner::openOrCreate(QFile::decodeName(to), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC));
    if (out.fd < 0) return errno;
    std::vector<char> buffer(kChunk);
    for (qint64 at = 0; at < n;) {
        const int len = int(std::min<qint64>(kChunk, n - at));
        if (!read(at, buffer.data(), len)) return EIO;
        for (int done = 0; done < len;) {
            const ssize_t w = ::write(out.fd, buffer.data() + done, size_t(len - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return w < 0 ? errno : EIO;
            done += int(w);
        }
        at += len;
    }
    return 0;
}

// Rolls the journal of the copy `copy` back, as the library does, and
// checks the result: true when the check passes and no journal is left.
bool rolledBackPasses(const QByteArray& copy) {
    sqlite3* db = nullptr;
    bool passes = false;
    if (sqlite3_open_v2(copy.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX,
                        dbfiles::baseLayer()) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            int rows = 0;
            bool ok = true;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                ++rows;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                ok = ok && text && std::strcmp(text, "ok") == 0;
            }
            passes = rc == SQLITE_DONE && rows == 1 && ok;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    struct stat st {};
    return passes && ::lstat((copy + "-journal").constData(), &st) != 0;
}

// Writes the pages of `copy` that differ into the locked file, cuts it to
// the copy's length and syncs it; 0 or the library's result code.
int writeBack(const LockedFile& file, const QByteArray& copy) {
    Descriptor in(::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) return SQLITE_IOERR;
    std::vector<char> want(kChunk), have(kChunk);
    for (qint64 at = 0; at < st.st_size;) {
        const int len = int(std::min<qint64>(kChunk, st.st_size - at));
        if (::pread(in.fd, want.data(), size_t(len), at) != len) return SQLITE_IOERR;
        const bool same = file.read(have.data(), len, at) == SQLITE_OK && std::memcmp(want.data(), have.data(), size_t(len)) == 0;
        if (!same)
            if (const int rc = file.write(want.data(), len, at); rc != SQLITE_OK) return rc;
        at += len;
    }
    if (file.size() != st.st_size)
        if (const int rc = file.truncate(st.st_size); rc != SQLITE_OK) return rc;
    return file.sync();
}

// A super-journal none of whose files' journals is left any more is
// removed, where it lies beside the file and has one name.
void removeSpentSuper(const QByteArray& super, const QString& folder) {
    if (super.isEmpty() || QFileInfo(QFile::decodeName(super)).absolutePath() != folder) return;
    if (dbfiles::nameFault(super) != dbfiles::NameFault::None) return;
    Descriptor in(::open(super.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.fd < 0) return;
    QByteArray names;
    char buffer[4096];
    for (ssize_t n; (n = ::read(in.fd, buffer, sizeof buffer)) > 0 && names.size() < (1 << 20);) names.append(buffer, int(n));
    for (const QByteArray& child : names.split('\0')) {
        struct stat st {};
        if (!child.isEmpty() && ::lstat(child.constData(), &st) == 0) return;
    }
    ::unlink(super.constData());
}

void syncFolder(const QString& folder) {
    Descriptor dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
}

// The rollback of the journal `journal` (open as `jfd`, found as `found`)
// into `database` (open as `file`), tried on copies first.
Outcome rollBack(LockedFile& file, const QString& database, const QByteArray& journal, int jfd,
                 const struct stat& found, const QString& journalName, int waitMs) {
    // A writer that began meanwhile keeps its journal, and the open waits
    // for it. Readers that keep the file past the wait leave the journal
    // unchecked: it is not handed to the library to play back unchecked
    // once they let go, but told.
    switch (file.lockExclusive(waitMs)) {
    case LockedFile::Exclusive::Taken: break;
    case LockedFile::Exclusive::WriterUnderWay: return {};
    case LockedFile::Exclusive::NotHad:
        return refused(Reason::JournalNotRolledBack, journalName, filefault::databaseText(file.lockFault(), QString()));
    }
    // Under the lock no writer can begin: the journal is one a writer left.
    struct stat now {};
    if (::lstat(journal.constData(), &now) != 0) return {};
    if (!sameFile(now, found)) return refused(Reason::JournalNotRolledBack, journalName, filefault::text(Reason::Changed));
    if (!mayBeItsOwn(file, jfd)) return refused(Reason::JournalNotItsOwn, journalName);

    const QString folder = QFileInfo(database).absolutePath();
    const PrivateFolder trial(folder);
    if (!trial.ok()) return refused(Reason::JournalNotRolledBack, journalName, filefault::systemText(trial.error()));
    const QByteArray copy = trial.file(native(QFileInfo(database).fileName()));
    const qint64 size = file.size();
    struct stat js {};
    int err = size < 0 ? EIO : 0;
    if (!err)
        err = copyTo(copy, size, [&](qint64 at, char* to, int n) { return file.read(to, n, at) == SQLITE_OK; });
    if (!err && ::fstat(jfd, &js) != 0) err = errno;
    if (!err)
        err = copyTo(copy + "-journal", js.st_size,
                     [&](qint64 at, char* to, int n) { return ::pread(jfd, to, size_t(n), at) == n; });
    if (err) return refused(Reason::JournalNotRolledBack, journalName, filefault::systemText(err));
    if (!rolledBackPasses(copy)) return refused(Reason::JournalNotItsOwn, journalName);

    if (const int rc = writeBack(file, copy); rc != SQLITE_OK)
        return refused(Reason::JournalNotRolledBack, journalName, filefault::databaseText(rc, QString()));
    const QByteArray super = dbfiles::superJournalOf(jfd);
    if (::lstat(journal.constData(), &now) == 0 && sameFile(now, found) && ::unlink(journal.constData()) != 0)
        return refused(Reason::JournalNotRolledBack, journalName, filefault::systemText(errno));
    syncFolder(folder);
    removeSpentSuper(super, folder);
    return {};
}

// A journal that is not empty beside `database`, open as `jfd`.
Outcome settleFound(const QString& database, bool forWriting, int waitMs, const QByteArray& journal, int jfd,
                    const struct stat& found, const QString& journalName) {
    const bool writable = mayWrite(database);
    LockedFile file(native(database), writable);
    // The journal of a writer under way is its own: the open waits for the
    // writer as the library makes it wait.
    if (file.ok() && file.writerUnderWay()) return {};
    // A journal marked as another file's is not this file's; nor, in a
    // plant folder (whose files only the program's writers write), is one
    // without the mark where the file system keeps marks.
    const dbfiles::JournalOwner owner = dbfiles::ownerOf(jfd, native(database));
    if (owner == dbfiles::JournalOwner::Other || (owner == dbfiles::JournalOwner::Unmarked && inPlantFolder(database)))
        return refused(Reason::JournalNotItsOwn, journalName);
    if (!writable || !file.ok()) {
        // A reader goes on: the library tells a file left half-written, and
        // the reading layer reads a complete commit across files as it
        // stands. A writer can't roll it back.
        if (!forWriting) return {};
        return refused(Reason::JournalNotRolledBack, journalName,
                       file.ok() ? filefault::systemText(EACCES) : file.openFault());
    }
    // A plant's files are rolled back as a writer changes them: with the
    // plant held exclusively, unless a read of this process holds it (no
    // writer can run meanwhile). Past the wait the library's lock on the
    // file still keeps the rollback safe.
    const QString folder = QFileInfo(database).absolutePath();
    std::optional<folderlock::WriteHold> hold;
    if (inPlantFolder(database) && folderlock::readersIn(folder) == 0 && !folderlock::writerIn(folder))
        hold.emplace(folder, waitMs);
    return rollBack(file, database, journal, jfd, found, journalName, waitMs);
}

}  // namespace

Outcome settle(const QString& database, bool forWriting, int waitMs) {
    const QByteArray journal = native(database + QStringLiteral("-journal"));
    const QString journalName = QFileInfo(database).fileName() + QStringLiteral("-journal");
    if (const dbfiles::NameFault fault = dbfiles::nameFault(journal); fault != dbfiles::NameFault::None)
        return refused(Reason::JournalNotAFile, journalName, dbfiles::nameFaultText(fault));
    struct stat found {};
    if (::lstat(journal.constData(), &found) != 0 || found.st_size == 0) return {};
    // Never a fifo's wait: the name was a regular file a moment ago, and
    // what is opened is checked again.
    const Descriptor j(::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (j.fd < 0) {
        if (errno == ENOENT) return {};
        return refused(Reason::JournalUnreadable, journalName, filefault::systemText(errno));
    }
    struct stat opened {};
    if (::fstat(j.fd, &opened) != 0 || !sameFile(opened, found) || !S_ISREG(opened.st_mode) || opened.st_nlink != 1)
        return refused(Reason::JournalNotRolledBack, journalName, filefault::text(Reason::Changed));
    // A journal that begins with a zero byte is no journal to roll back.
    char first = 0;
    if (::pread(j.fd, &first, 1, 0) != 1 || first == 0) return {};
    const Outcome settled = settleFound(database, forWriting, waitMs, journal, j.fd, found, journalName);
    // Test hook: a journal found beside a database and settled, the open
    // about to go on (or to be refused).
    crashPoint("journalsettled");
    return settled;
}

}  // namespace tarsel::leftjournal
