#include "platform/userfile.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/rootowner.h"
#include "platform/tempcleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::userfile {
namespace {

bool databaseName(const QString& path) { return path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive); }

// The companion files SQLite keeps beside a database.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// The database a companion name belongs to ("x.mdb" for "x.mdb-wal"), or "".
QString companionOf(const QString& path) {
    for (const char* c : kCompanions)
        if (path.endsWith(QLatin1String(c), Qt::CaseInsensitive)) return path.left(path.size() - int(strlen(c)));
    return {};
}

// Whether the file starts like a SQLite database, its rollback journal or
// its write-ahead log. Only a regular file is opened, and never so that
// the open could wait.
bool databaseHeader(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[16] = {};
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, head, sizeof head);
    ::close(fd);
    const QByteArray h(head, n > 0 ? int(n) : 0);
    static const QByteArray kDb("SQLite format 3\0", 16);
    static const QByteArray kJournal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return h == kDb || h.startsWith(kJournal) || h.startsWith(QByteArray("\x37\x7f\x06\x82", 4)) ||
           h.startsWith(QByteArray("\x37\x7f\x06\x83", 4));
}

bool isDatabase(const QString& path) { return databaseName(path) || databaseHeader(path); }

// The companion of a database: by its name, or beside a database.
bool isCompanion(const QString& path) {
    const QString base = companionOf(path);
    return !base.isEmpty() && isDatabase(base);
}

}  // namespace

QString finalTarget(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink()) return p;
        const QString next = fi.symLinkTarget();  // one step, made absolute
        if (next.isEmpty()) return {};
        p = QDir::cleanPath(next);
    }
    return {};
}

// The temporary file's device: its own writes, so that the system's error
// of a write is never lost. (Qt's file device reports a write that got part
// of its bytes in before the disk filled as an "Unknown error": the
// system's error number of the failing second attempt is dropped.) Writes
// gather in a buffer of 64 KiB and go to the file in whole calls.
class TempSink : public QIODevice {
public:
    explicit TempSink(const QString& path) : path_(path) {}
    ~TempSink() override { close(); }

    bool openFile(bool truncate) {
        fd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
        if (fd_ < 0) {
            failure_ = errno;
            setErrorString(filefault::systemText(failure_));
            return false;
        }
        return QIODevice::open(QIODevice::WriteOnly);
    }
    int handle() const { return fd_; }
    // The system error of the first write that failed (0: none).
    int failure() const { return failure_; }

    bool flushBuffer() {
        qsizetype done = 0;
        while (done < buffer_.size() && failure_ == 0) {
            const ssize_t n = ::write(fd_, buffer_.constData() + done, size_t(buffer_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                setErrorString(filefault::systemText(failure_));
                break;
            }
            done += n;
        }
        buffer_.clear();
        return failure_ == 0;
    }
    void close() override {
        if (fd_ >= 0) {
            flushBuffer();
            ::close(fd_);
            fd_ = -1;
        }
        if (isOpen()) QIODevice::close();
    }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override {
        if (!flushBuffer() || ::lseek(fd_, off_t(pos), SEEK_SET) < 0) return false;
        return QIODevice::seek(pos);
    }
    qint64 size() const override {
        struct stat st {};
        return (fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0) + buffer_.size();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (failure_ != 0 || fd_ < 0) return -1;
        buffer_.append(data, qsizetype(len));
        if (buffer_.size() >= kChunk && !flushBuffer()) return -1;
        return len;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QString path_;
    int fd_ = -1;
    int failure_ = 0;
    QByteArray buffer_;
};

QString refusal(const QString& path, Writer writer) {
    using filefault::Reason;
    const bool settings = writer == Writer::Settings;
    const Reason database = settings ? Reason::SettingsDatabase : Reason::Database;
    const Reason companion = settings ? Reason::SettingsCompanion : Reason::Companion;
    if (path.isEmpty()) return filefault::text(Reason::NoName);
    if (databaseName(path)) return filefault::named(path, database);
    if (isCompanion(path)) return filefault::named(path, companion);
    const QString target = finalTarget(path);
    if (target.isEmpty()) return filefault::named(path, Reason::LinkLoop);
    if (Reason kind{}; filefault::notAFile(target, &kind)) return filefault::named(path, kind);
    if (isDatabase(target)) return filefault::named(path, database);
    if (isCompanion(target)) return filefault::named(path, companion);
    return {};
}

UserFile::UserFile(const QString& path) : path_(path) {}

UserFile::~UserFile() { discard(); }

bool UserFile::begin() {
    discard();
    error_ = refusal(path_);
    if (!error_.isEmpty()) return false;
    finalPath_ = finalTarget(path_);
    privatefiles::removeLeftovers(finalPath_);
    QTemporaryFile t(privatefiles::tempPattern(finalPath_));
    t.setAutoRemove(false);
    if (!t.open()) {
        error_ = filefault::named(path_, filefault::systemText(t.errorString()));
        return false;
    }
    // The new file gets the old one's mode (and owner, made by root), else
    // those of a new file there.
    rootowner::giveToFolderOwner(int(t.handle()), finalPath_);
    tempPath_ = t.fileName();
    cleanupSlot_ = tempcleanup::add(tempPath_);  // a run stopped by SIGTERM or SIGINT removes it
    t.close();
    temp_ = std::make_unique<TempSink>(tempPath_);
    if (!temp_->openFile(true)) {
        error_ = filefault::named(path_, temp_->errorString());
        discard();
        return false;
    }
    return true;
}

QIODevice* UserFile::device() { return temp_.get(); }

QString UserFile::writeError() const {
    return temp_ && temp_->failure() != 0 ? filefault::named(path_, temp_->errorString()) : QString();
}

bool UserFile::commit(const std::function<QString(const QString& tempPath)>& verify) {
    if (tempPath_.isEmpty()) {
        if (error_.isEmpty()) error_ = filefault::named(path_, filefault::Reason::NothingWritten);
        return false;
    }
    crashPoint("userfile");
    const auto fail = [&](const QString& why) {
        error_ = filefault::named(path_, why);
        discard();
        return false;
    };
    // Written whole: no write failed on the way, the rest reaches the file,
    // and the system has it on the disk. A writer that wrote the file
    // itself (the printer) closed the device: it is opened again to sync.
    if (!temp_) temp_ = std::make_unique<TempSink>(tempPath_);
    if (temp_->isOpen()) {
        if (!temp_->flushBuffer()) return fail(temp_->errorString());
    } else if (!temp_->openFile(false)) {
        return fail(temp_->errorString());
    }
    if (::fsync(temp_->handle()) != 0) return fail(filefault::systemText(errno));
    temp_->close();
    if (temp_->failure() != 0) return fail(temp_->errorString());
    if (verify) {
        const QString why = verify(tempPath_);
        if (!why.isEmpty()) return fail(why);
    }
    // Checked once more right before the rename: the target may have become
    // a database (or a link onto one) while the file was written.
    const QString why = refusal(path_);
    if (!why.isEmpty() || finalTarget(path_) != finalPath_) {
        error_ = why.isEmpty() ? filefault::named(path_, filefault::Reason::Changed) : why;
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        return fail(filefault::systemText(errno));
    tempcleanup::forget(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
    temp_.reset();
    return true;
}

void UserFile::discard() {
    if (temp_) temp_->close();
    temp_.reset();
    if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
    tempcleanup::forget(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    UserFile f(path);
    const bool ok = f.begin() && f.device()->write(bytes) == bytes.size() && f.commit();
    if (!ok && error) *error = !f.writeError().isEmpty() ? f.writeError() : f.error();
    return ok;
}

}  // namespace tarsel::userfile
