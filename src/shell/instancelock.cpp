#include "shell/instancelock.h"

#include "platform/inplace.h"
#include "platform/paths.h"
#include "platform/proclocks.h"
#include "platform/rootowner.h"
#include "platform/tempcleanup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel {
namespace {

struct InstanceLock {
    QString appFolder;
    QString path;
    int fd = -1;
    int cleanupSlot = -1;
    pid_t holder = 0;  // the process that took it (a forked child ends without letting it go)
    ~InstanceLock();
};

InstanceLock& instanceLock() {
    static InstanceLock l;
    return l;
}

void letGo(InstanceLock& l) {
    if (l.fd < 0 || l.holder != ::getpid()) return;
    // The name goes while it is still this lock; another start that opened
    // it meanwhile sees it gone once it has the lock.
    if (inplace::stillAt(l.fd, l.path)) ::unlink(QFile::encodeName(l.path).constData());
    tempcleanup::forget(l.cleanupSlot);
    ::close(l.fd);
    l.fd = l.cleanupSlot = -1;
    l.holder = 0;
    l.appFolder.clear();
    l.path.clear();
}

InstanceLock::~InstanceLock() { letGo(*this); }

// Names tried after a stale file stuck at the lock's own.
constexpr int kAlternatives = 4;

enum class Try { Held, Elsewhere, Again, Stuck, Without };

// What stands at `path` and can't be used as the lock (can't be opened, or
// is unfit): held by a running process (as the system lists it), it is
// that instance's; else it is stale, and its name goes. A stale file that
// can't be removed (another user's in a sticky folder) is stuck there.
Try heldOrStale(const QString& path) {
    const std::optional<qint64> holder = proclocks::holder(path);
    if (holder.value_or(0) > 0) return Try::Elsewhere;
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return Try::Again;
    return Try::Stuck;
}

Try tryOnce(const QString& path, int* held) {
    const QByteArray name = QFile::encodeName(path);
    int fd = rootowner::openOrCreate(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // No folder to make it in: no lock.
    if (fd < 0 && errno == ENOENT) return Try::Without;
    // One this user may only read is looked at as it stands.
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) return Try::Again;  // gone meanwhile
    }
    if (fd < 0) return heldOrStale(path);
    if (!inplace::fault(fd, path).isEmpty()) {
        ::close(fd);
        return heldOrStale(path);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Try::Elsewhere;
        return err == EINTR ? Try::Again : Try::Without;
    }
    // A stale file another start removed meanwhile: the lock is on its own.
    if (!inplace::stillAt(fd, path)) {
        ::close(fd);
        return Try::Again;
    }
    *held = fd;
    return Try::Held;
}

// A few tries at one name: a name removed or made meanwhile is tried again.
Try tryName(const QString& path, int* held) {
    Try t = Try::Again;
    for (int tries = 0; tries < 8 && t == Try::Again; ++tries) t = tryOnce(path, held);
    return t;
}

}  // namespace

QString instanceLockPath(const QString& appFolder) {
    // The user's runtime folder, else the user's private folder under the
    // temporary folder (never a name others could take first).
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = privateWorkFolder();
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(QDir(appFolder).absolutePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return dir + QStringLiteral("/tarsel-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

bool acquireInstanceLock(const QString& appFolder) {
    InstanceLock& l = instanceLock();
    if (l.fd >= 0 && l.appFolder == appFolder) return true;
    releaseInstanceLock();
    // A stale file stuck at the lock's name moves every start on to the
    // next of a few names, the same for each start, so two starts still
    // meet at one lock.
    const QString first = instanceLockPath(appFolder);
    for (int alternative = 0; alternative < kAlternatives; ++alternative) {
        const QString path = alternative == 0 ? first : first + QLatin1Char('.') + QString::number(alternative);
        int fd = -1;
        switch (tryName(path, &fd)) {
        case Try::Held:
            l.appFolder = appFolder;
            l.path = path;
            l.fd = fd;
            l.cleanupSlot = tempcleanup::add(path);
            l.holder = ::getpid();
            return true;
        case Try::Elsewhere:
            return false;
        case Try::Stuck:
            continue;
        case Try::Again:
        case Try::Without:
            return true;
        }
    }
    return true;
}

void releaseInstanceLock() { letGo(instanceLock()); }

}  // namespace tarsel
