#include "platform/rootowner.h"

#include "platform/linkrule.h"
#include "platform/newfile.h"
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

bool ownerOf(const QString& folder, Owner* o) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    *o = {st.st_uid, st.st_gid};
    return true;
}

bool runAsRoot() { return ::geteuid() == 0; }

// A folder just made at `path`: root gives it to `o`, and it gets the
// group's write below a group-writable folder. The bits the system set
// (the group's id, inherited from the folder above) are kept. It is opened
// as a folder, never through a link, and given both on that descriptor.
void ruleForFolder(const QString& path, const Owner* o) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (o) (void)::fchown(fd, o->uid, o->gid);
    const mode_t wanted = withGroupWrite(0777 & ~currentUmask(), QFileInfo(path).path());
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) != wanted)
        (void)::fchmod(fd, (st.st_mode & 07000) | wanted);
    ::close(fd);
}

}  // namespace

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

QByteArray makePrivateFolder(const QString& pattern) {
    QByteArray name = QFile::encodeName(pattern);
    if (!::mkdtemp(name.data())) return {};
    Owner o;
    if (runAsRoot() && ownerOf(QFileInfo(pattern).absolutePath(), &o) && o.someoneElse()) {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fchown(fd, o.uid, o.gid);
            (void)::fchmod(fd, 0700);
            ::close(fd);
        }
    }
    return name;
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

int openOrCreate(const QString& path, int flags, mode_t alsoMode, QString* refused) {
    // A file that is there is changed through no link on its way that the
    // rule refuses, as a file made new is made through none.
    if (const QString why = linkrule::refusal(QFileInfo(path).absolutePath()); !why.isEmpty()) {
        if (refused) *refused = why;
        errno = EACCES;
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    const bool onlyNew = flags & O_EXCL;
    const int openFlags = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW;
    for (int tries = 0; tries < 20; ++tries) {
        if (!onlyNew) {
            const int fd = ::open(name.constData(), openFlags);
            if (fd >= 0 || errno != ENOENT) return fd;
        }
        // Made new with its owner and mode, then linked to its name; the
        // link fails when another process made it meanwhile, and that one
        // is opened. The system's refusal of the new file is the file's (a
        // folder this user can't write, a read-only disk).
        newfile::NewFile made;
        if (!made.make(path, newfile::Owner::AsNew, alsoMode)) {
            if (made.errorNumber() == 0 && refused) *refused = made.error();
            errno = made.errorNumber() != 0 ? made.errorNumber() : EACCES;
            return -1;
        }
        switch (made.putIfMissing()) {
        case newfile::NewFile::Put::Made: {
            const int fd = made.release();
            (void)::fcntl(fd, F_SETFL, openFlags & (O_APPEND | O_NONBLOCK));
            return fd;
        }
        case newfile::NewFile::Put::WasThere:
            if (!onlyNew) continue;
            errno = EEXIST;
            return -1;
        case newfile::NewFile::Put::Failed:
            errno = made.errorNumber() != 0 ? made.errorNumber() : EACCES;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace tarsel::rootowner
