#include "platform/newfile.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/linkrule.h"
#include "platform/ownerrule.h"
#include "platform/privatefiles.h"
#include "platform/tempcleanup.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::newfile {

// The device over the new file's descriptor (which it does not own): its
// own writes, so that the system's error of a write is never lost. (Qt's
// file device reports a write that got part of its bytes in before the
// disk filled as an "Unknown error": the system's error number of the
// failing second attempt is dropped.) Writes gather in a buffer of 64 KiB
// and go to the file in whole calls.
class Sink : public QIODevice {
public:
    explicit Sink(int fd) : fd_(fd) { QIODevice::open(QIODevice::WriteOnly); }
    ~Sink() override { close(); }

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
    // Closed, what it holds goes to the file (the descriptor stays open).
    void close() override {
        if (!isOpen()) return;
        flushBuffer();
        QIODevice::close();
    }
    // Dropped: what it holds goes nowhere.
    void drop() {
        buffer_.clear();
        if (isOpen()) QIODevice::close();
    }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override {
        if (!flushBuffer() || ::lseek(fd_, off_t(pos), SEEK_SET) < 0) return false;
        return QIODevice::seek(pos);
    }
    qint64 size() const override {
        struct stat st {};
        return (::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0) + buffer_.size();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (failure_ != 0) return -1;
        buffer_.append(data, qsizetype(len));
        if (buffer_.size() >= kChunk && !flushBuffer()) return -1;
        return len;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    int fd_;
    int failure_ = 0;
    QByteArray buffer_;
};

namespace {

// How often a private name that another program took away is given
// again, and how many random private names are tried.
constexpr int kPutTries = 5;
constexpr int kNameTries = 100;

// The errors of a file system (or a system) that can make no file without
// a name: the file is made under a private name there.
bool noNamelessFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS; }

// The errors of a file system without hard links.
bool noHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK; }

QByteArray randomPrivateName(const QString& target) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QFile::encodeName(QFileInfo(privatefiles::tempPattern(target)).fileName());
    const qsizetype at = name.lastIndexOf("XXXXXX");
    for (qsizetype i = at; at >= 0 && i < at + 6; ++i) name[i] = kChars[QRandomGenerator::global()->bounded(62)];
    return name;
}

QString descriptorName(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }

}  // namespace

NewFile::NewFile() = default;

NewFile::~NewFile() { discard(); }

bool NewFile::fail(int err, const QString& why) {
    errno_ = err;
    error_ = why.isEmpty() ? filefault::systemText(err) : why;
    return false;
}

bool NewFile::make(const QString& target, Owner owner, mode_t alsoMode) {
    discard();
    error_.clear();
    errno_ = 0;
    const QFileInfo info(target);
    target_ = info.absoluteFilePath();
    name_ = QFile::encodeName(info.fileName());
    const QString folder = info.absolutePath();
    if (const QString why = linkrule::refusal(folder); !why.isEmpty()) return fail(0, why);
    dir_ = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) return fail(errno);
    privatefiles::removeLeftovers(target_);
    fd_ = create(&made_);
    if (fd_ < 0) return fail(errno);
    if (owner == Owner::AsReplaced) rootowner::giveToFolderOwner(fd_, target_);
    else rootowner::giveAsNew(fd_, target_, alsoMode);
    sink_ = std::make_unique<Sink>(fd_);
    return true;
}

// A new file in the folder: without a name, or where the file system has
// none such, under a private name (`named`), made exclusively (never
// through a link) and registered before it is made so a stop right after
// removes it too. -1 and errno when it can't be made.
int NewFile::create(Aside* named) const {
    int fd = -1;
    if (const int err = injectedFault("tmpfile", target_)) errno = err;
    else fd = ::openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || !noNamelessFiles(errno)) return fd;
    const QByteArray folder = QFile::encodeName(QFileInfo(target_).absolutePath());
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QByteArray name = randomPrivateName(target_);
        const int slot = tempcleanup::add(folder + '/' + name);
        fd = ::openat(dir_, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int err = errno;
        if (fd >= 0) {
            *named = {name, slot};
            return fd;
        }
        tempcleanup::forget(slot);
        errno = err;
        if (err != EEXIST) return -1;
    }
    return -1;
}

// The file made once more, when another program took its last name away
// (it can't be given one again): a new file with its contents, owner,
// group and mode, synced.
bool NewFile::remake() {
    struct stat was {};
    if (::fstat(fd_, &was) != 0) return fail(errno);
    drop(&made_);
    const int fd = create(&made_);
    if (fd < 0) return fail(errno);
    bool copied = ::lseek(fd_, 0, SEEK_SET) == 0;
    char buf[64 * 1024];
    for (ssize_t n = 0; copied && (n = ::read(fd_, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        for (ssize_t done = 0; copied && n > 0 && done < n;) {
            const ssize_t w = ::write(fd, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            copied = w > 0;
            done += w;
        }
        copied = copied && n > 0;
    }
    const int err = copied ? 0 : (errno != 0 ? errno : EIO);
    if (copied && (::geteuid() == 0 || was.st_uid == ::geteuid())) (void)::fchown(fd, was.st_uid, was.st_gid);
    (void)::fchmod(fd, mode_t(was.st_mode & 07777));
    ::close(fd_);
    fd_ = fd;
    sink_ = std::make_unique<Sink>(fd_);
    if (!copied) return fail(err);
    if (::fsync(fd_) != 0) return fail(errno);
    return true;
}

QIODevice* NewFile::device() { return sink_.get(); }

int NewFile::writeFailure() const { return sink_ ? sink_->failure() : 0; }

QString NewFile::descriptorPath() const { return fd_ < 0 ? QString() : descriptorName(fd_); }

bool NewFile::giveOwner(uid_t uid, gid_t gid) { return fd_ >= 0 && !placed_ && ::fchown(fd_, uid, gid) == 0; }

bool NewFile::giveMode(mode_t mode) { return fd_ >= 0 && !placed_ && ::fchmod(fd_, mode) == 0; }

bool NewFile::sync() {
    if (fd_ < 0) return fail(EBADF);
    if (sink_ && sink_->isOpen()) sink_->flushBuffer();
    if (const int err = writeFailure()) return fail(err);
    if (::fsync(fd_) != 0) return fail(errno);
    return true;
}

// Whether `name` in the folder is this file itself (not a link, not
// another file).
bool NewFile::isThisFile(const QByteArray& name) const {
    struct stat mine {}, there {};
    return !name.isEmpty() && ::fstat(fd_, &mine) == 0 &&
           ::fstatat(dir_, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == mine.st_dev &&
           there.st_ino == mine.st_ino;
}

// Links this file (by its descriptor) to `name` in its folder; never
// replaces what is there (EEXIST). Where the system's descriptor names
// are missing, root links the descriptor itself.
bool NewFile::linkTo(const QByteArray& name) const {
    if (::linkat(AT_FDCWD, QFile::encodeName(descriptorName(fd_)).constData(), dir_, name.constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT) return false;
    const int first = errno;
    if (::linkat(fd_, "", dir_, name.constData(), AT_EMPTY_PATH) == 0) return true;
    errno = first;
    return false;
}

// Gives the file a new private name beside its target; errno tells why
// not.
bool NewFile::nameAside(Aside* aside) {
    struct stat mine {};
    if (::fstat(fd_, &mine) != 0) return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(target_).absolutePath());
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QByteArray name = randomPrivateName(target_);
        const int slot = tempcleanup::add(folder + '/' + name, mine.st_dev, mine.st_ino);
        const bool linked = linkTo(name);
        const int err = errno;
        if (linked) {
            *aside = {name, slot};
            return true;
        }
        tempcleanup::forget(slot);
        errno = err;
        if (err != EEXIST) return false;
    }
    return false;
}

// Removes a name aside while it is still this file; forgets it.
void NewFile::drop(Aside* aside) {
    if (isThisFile(aside->name)) ::unlinkat(dir_, aside->name.constData(), 0);
    tempcleanup::forget(aside->slot);
    *aside = {};
}

// The name aside was renamed (it is gone): forgotten.
void NewFile::moved(Aside* from) {
    tempcleanup::forget(from->slot);
    *from = {};
}

bool NewFile::putInPlace() {
    if (!sync()) return false;
    for (int tries = 0; tries < kPutTries; ++tries) {
        // A private name of its own each time (the name it was made under,
        // if any, stays till it is in place). A file whose names were all
        // taken away is made once more; a file system without hard links
        // renames the name it was made under itself, checked right before.
        if (!nameAside(&private_)) {
            const int err = errno;
            if (err == ENOENT && !isThisFile(made_.name)) {
                if (!remake()) return false;
                continue;
            }
            if (made_.name.isEmpty() || !noHardLinks(err)) return fail(err);
            std::swap(private_, made_);
        }
        crashPoint(("newfilenamed:" + name_).constData());
        crashPoint("newfilenamed");
        if (::renameat(dir_, private_.name.constData(), dir_, name_.constData()) != 0) return fail(errno);
        moved(&private_);
        // What the rename put there was this file, unless another program
        // swapped the private name meanwhile: then once more.
        if (isThisFile(name_)) {
            placed_ = true;
            drop(&made_);
            return true;
        }
    }
    return fail(0, filefault::text(filefault::Reason::NameTakenAway));
}

NewFile::Put NewFile::putIfMissing() {
    const auto failed = [this](int err, const QString& why = QString()) {
        fail(err, why);
        return Put::Failed;
    };
    if (!sync()) return Put::Failed;
    if (linkTo(name_)) {
        placed_ = true;
        drop(&made_);
        return Put::Made;
    }
    const int err = errno;
    if (err == EEXIST) return Put::WasThere;
    if (made_.name.isEmpty() || !noHardLinks(err)) return failed(err);
    // A file system without hard links: the name it was made under is
    // renamed, never over a file there (where the system can't promise
    // that, a file there is looked for first).
    if (!isThisFile(made_.name)) return failed(0, filefault::text(filefault::Reason::NameTakenAway));
    int renamed = ::renameat2(dir_, made_.name.constData(), dir_, name_.constData(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        struct stat st {};
        if (::fstatat(dir_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Put::WasThere;
        renamed = ::renameat(dir_, made_.name.constData(), dir_, name_.constData());
    }
    if (renamed != 0) return errno == EEXIST ? Put::WasThere : failed(errno);
    moved(&made_);
    placed_ = true;
    return Put::Made;
}

int NewFile::release() {
    if (!placed_ || fd_ < 0) return -1;
    if (sink_) sink_->close();
    sink_.reset();
    const int fd = fd_;
    fd_ = -1;
    discard();
    return fd;
}

void NewFile::discard() {
    if (sink_) sink_->drop();
    sink_.reset();
    if (fd_ >= 0) {
        drop(&private_);
        drop(&made_);
        ::close(fd_);
    }
    if (dir_ >= 0) ::close(dir_);
    fd_ = dir_ = -1;
    placed_ = false;
}

int openToChange(const QString& path, int flags, uid_t owner, QString* why) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = filefault::systemText(errno);
        return -1;
    }
    struct stat st {};
    filefault::Reason wrong{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) wrong = filefault::Reason::NotRegular;
    else if (st.st_nlink != 1) wrong = filefault::Reason::HardLinked;
    else if (st.st_uid != owner) wrong = filefault::Reason::OwnerChanged;
    else return fd;
    ::close(fd);
    if (why) *why = filefault::text(wrong);
    errno = EPERM;
    return -1;
}

}  // namespace tarsel::newfile
