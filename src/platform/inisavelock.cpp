#include "platform/inisavelock.h"

#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inireader.h"
#include "platform/inplace.h"
#include "platform/rootowner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::ini::detail {
namespace {

// What a lock file adds to the mode of a new file there: the group's read,
// and others' read where the file it guards (or a new file there) lets
// others read.
mode_t readableAsGuarded(const QString& target) {
    struct stat st {};
    const mode_t guarded = ::stat(QFile::encodeName(target).constData(), &st) == 0
                               ? mode_t(st.st_mode)
                               : rootowner::newFileMode(target);
    return S_IRGRP | (guarded & S_IROTH);
}

}  // namespace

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

bool SettingsLock::take(const QString& target, int waitMs, QString* why) {
    target_ = target;
    const QString path = lockPathFor(target);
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

void SettingsLock::release() {
    if (fd_ < 0) return;
    if (inplace::stillAt(fd_, QFile::decodeName(path_))) ::unlink(path_.constData());
    ::close(fd_);
    fd_ = -1;
}

SettingsLock::Try SettingsLock::tryOnce(QString* why) {
    const QString lockName = QDir::toNativeSeparators(QFile::decodeName(path_));
    struct stat st {};
    if (::lstat(path_.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *why = withPath(lockName, filefault::text(filefault::Reason::NoLockFile));
        return Try::Failed;
    }
    QString refused;
    int fd = rootowner::openOrCreate(QFile::decodeName(path_), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                     readableAsGuarded(target_), &refused);
    // A link on the way that another user made: no lock is made through it.
    if (fd < 0 && !refused.isEmpty()) {
        *why = withPath(lockName, refused);
        return Try::Failed;
    }
    bool writable = fd >= 0;
    // The system's lock needs no write access: a lock file that another
    // user left (or one on a file this user may only read) is locked as it
    // stands.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int first = errno;
        crashPoint("inilockreopen");
        fd = ::open(path_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        writable = false;
        if (fd < 0 && errno == ENOENT) {
            // The lock file another user left went away since the first
            // open (its holder let go): try again, making it.
            if (folderWritable()) return Try::Moved;
            // No lock file there, and none may be made: the folder's
            // refusal is the reason, not the missing file.
            uncreatable_ = true;
            errno = first;
        }
    }
    if (fd < 0) {
        const int err = errno;
        *why = withPath(lockName, filefault::systemText(err));
        // One another user left that this user may not open (an older
        // version's, of mode 0600) stops every save: whose it is and what
        // to do.
        if ((err == EACCES || err == EPERM) && ::lstat(path_.constData(), &st) == 0 && st.st_uid != ::geteuid())
            *why += QStringLiteral("; ") + filefault::text(filefault::Reason::OthersSaveLock)
                                               .replace(QStringLiteral("/*owner*/"), filefault::userName(st.st_uid));
        return Try::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = withPath(lockName, filefault::text(filefault::Reason::NoLockFile));
        return Try::Failed;
    }
    // One with other hard links is some other file too, and one opened to
    // write that is not a file of this run's users is not ours to hold:
    // refused, never taken over (its holder removes the name when it lets
    // go). One opened only to read is locked as it stands.
    const QString lockFile = QFile::decodeName(path_);
    if (const QString unfit = writable ? inplace::fault(fd, lockFile) : inplace::shapeFault(fd, lockFile);
        !unfit.isEmpty()) {
        ::close(fd);
        *why = withPath(lockName, unfit);
        return Try::Failed;
    }
    int e = injectedFault("lock", lockName);
    if (e == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) e = errno;
    if (e != 0) {
        ::close(fd);
        if (e == EWOULDBLOCK || e == EINTR) return Try::Busy;
        *why = withPath(lockName, filefault::systemText(e));
        return Try::Failed;
    }
    if (!inplace::stillAt(fd, QFile::decodeName(path_))) {
        ::close(fd);  // the holder before removed it: lock the file that stands there now
        return Try::Moved;
    }
    fd_ = fd;
    return Try::Taken;
}

bool SettingsLock::folderWritable() const {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path_)).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

QString lockFailure(const QString& file, const SettingsLock& lock, const QString& why) {
    return lock.busy() ? withPath(file, why) : why;
}

}  // namespace tarsel::ini::detail
