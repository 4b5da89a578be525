#include "platform/rootowner.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::rootowner {
namespace {

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    // Root's own folders give nothing away.
    bool someoneElse() const { return uid != 0 || gid != 0; }
};

bool statOf(const QString& path, struct stat* st) { return ::stat(QFile::encodeName(path).constData(), st) == 0; }

bool ownerOf(const QString& folder, Owner* o) {
    struct stat st {};
    if (!statOf(folder, &st)) return false;
    *o = {st.st_uid, st.st_gid};
    return true;
}

bool runAsRoot() { return ::geteuid() == 0; }

// The process's umask, read without changing it (the system's status
// file), or by setting it back at once where that file is missing.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(mask & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// `mode` (what the umask leaves) with the group's write added below a
// folder `folder` its group may write, where the group may read.
mode_t withGroupWrite(mode_t mode, const QString& folder) {
    struct stat st {};
    if ((mode & S_IRGRP) && statOf(folder, &st) && (st.st_mode & S_IWGRP)) mode |= S_IWGRP;
    return mode;
}

// A folder just made at `path`: root gives it to `o`, and it gets the
// group's write below a group-writable folder. The bits the system set
// (the group's id, inherited from the folder above) are kept.
void ruleForFolder(const QString& path, const Owner* o) {
    const QByteArray name = QFile::encodeName(path);
    if (o) (void)::lchown(name.constData(), o->uid, o->gid);
    const mode_t wanted = withGroupWrite(0777 & ~currentUmask(), QFileInfo(path).path());
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) != wanted)
        (void)::chmod(name.constData(), (st.st_mode & 07000) | wanted);
}

}  // namespace

mode_t newFileMode(const QString& target) {
    return withGroupWrite(0666 & ~currentUmask(), QFileInfo(target).absolutePath());
}

bool makePath(const QString& folder) {
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(wanted).isDir()) return true;
    // The folders to make, from the top down, below the nearest one there.
    QStringList made;
    QString there = wanted;
    while (!QFileInfo::exists(there) && !QFileInfo(there).isSymLink()) {
        made.prepend(there);
        const QString up = QFileInfo(there).path();
        if (up == there) break;
        there = up;
    }
    Owner o;
    const bool give = runAsRoot() && ownerOf(there, &o) && o.someoneElse();
    for (const QString& f : made) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) == 0) ruleForFolder(f, give ? &o : nullptr);
        else if (errno != EEXIST) return false;
    }
    return QFileInfo(wanted).isDir();
}

bool makeFolder(const QString& folder) {
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return QFileInfo(QFileInfo(wanted).path()).isDir() && makePath(wanted);
}

// A new file (open as `fd`) made for `target`: root gives it the owner and
// group of target's folder; its mode is newFileMode(target) with `alsoMode`.
void giveAsNew(int fd, const QString& target, mode_t alsoMode) {
    Owner o;
    if (runAsRoot() && ownerOf(QFileInfo(target).absolutePath(), &o) && o.someoneElse())
        (void)::fchown(fd, o.uid, o.gid);
    // The mode after the owner, whose change may clear some of its bits.
    (void)::fchmod(fd, newFileMode(target) | alsoMode);
}

void giveToFolderOwner(int fd, const QString& target) {
    struct stat old {};
    if (!statOf(target, &old) || !S_ISREG(old.st_mode)) return giveAsNew(fd, target, 0);
    const Owner o{old.st_uid, old.st_gid};
    if (runAsRoot() && o.someoneElse()) (void)::fchown(fd, o.uid, o.gid);
    (void)::fchmod(fd, mode_t(old.st_mode & 07777));
}

bool otherLinks(int fd, const QString& path) {
    struct stat st {};
    for (int look = 0; look < 100; ++look) {
        if (::fstat(fd, &st) != 0 || st.st_nlink <= 1) return false;
        if (look == 0) privatefiles::removeLeftovers(path);
        else ::usleep(1000);
    }
    return true;
}

int openOrCreate(const QString& path, int flags, mode_t alsoMode) {
    const QByteArray name = QFile::encodeName(path);
    const bool onlyNew = flags & O_EXCL;
    const int openFlags = flags & ~(O_CREAT | O_EXCL | O_TRUNC);
    for (int tries = 0; tries < 20; ++tries) {
        if (!onlyNew) {
            const int fd = ::open(name.constData(), openFlags);
            if (fd >= 0 || errno != ENOENT) return fd;
        }
        // Made under a private name beside it, given its owner and mode,
        // then linked to its name; the link fails when another process
        // made it meanwhile, and that one is opened. The system's refusal
        // of the private file is the file's (a folder this user can't
        // write, a read-only disk). One a killed run left goes first.
        privatefiles::removeLeftovers(path);
        QByteArray temp = QFile::encodeName(privatefiles::tempPattern(path));
        const int made = ::mkostemp(temp.data(), O_CLOEXEC | (openFlags & O_APPEND));
        if (made < 0) return -1;
        giveAsNew(made, path, alsoMode);
        const bool linked = ::link(temp.constData(), name.constData()) == 0;
        const int linkError = errno;
        ::unlink(temp.constData());
        if (linked) return made;
        ::close(made);
        if (linkError == EEXIST) {
            if (!onlyNew) continue;
            errno = EEXIST;
            return -1;
        }
        // A file system without hard links: the file is made in place,
        // and its owner and mode are set right after.
        const int direct = ::open(name.constData(), openFlags | O_CREAT | O_EXCL, 0600);
        if (direct >= 0) {
            giveAsNew(direct, path, alsoMode);
            return direct;
        }
        if (errno != EEXIST || onlyNew) return -1;
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace tarsel::rootowner
