/*
 * Checks a file already open by its descriptor before it is written or locked in place: shapeFault
 * wants a regular file with no other hard link, fault adds the owner rule, and stillAt compares
 * the descriptor's device and inode with those of the unfollowed name.
 */
#include "platform/inplace.h"

#include "platform/filefaults.h"
#include "platform/rootowner.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::inplace {
namespace {

bool sharedByGroup(const struct stat& folder) { return folder.st_mode & S_IWGRP; }

// Accepts this user's files; with the folder known, root also accepts its owner's files, and a
// group-writable folder accepts its group's files. With the folder unknown, only this user's files
// pass.
bool expected(uid_t uid, gid_t gid, const struct stat* folder) {
    const uid_t me = ::geteuid();
    if (uid == me) return true;
    if (!folder) return false;
    if (me == 0 && uid == folder->st_uid) return true;
    return sharedByGroup(*folder) && gid == folder->st_gid;
}

}  // namespace

bool stillAt(int fd, const QString& path) {
    struct stat mine {}, there {};
    // lstat, so a link now at the name never matches the opened file.
    return ::fstat(fd, &mine) == 0 && ::lstat(QFile::encodeName(path).constData(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

QString shapeFault(int fd, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return filefault::systemText(errno);
    if (!S_ISREG(st.st_mode)) return filefault::text(filefault::kindOf(st.st_mode));
    if (rootowner::otherLinks(fd, path)) return filefault::text(filefault::Reason::LockHardLinked);
    return QString();
}

QString fault(int fd, const QString& path) {
    // Shape comes first, so the owner message is only given for a regular, singly linked file.
    if (QString shape = shapeFault(fd, path); !shape.isEmpty()) return shape;
    struct stat st {}, f {};
    if (::fstat(fd, &st) != 0) return filefault::systemText(errno);
    const bool known = ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &f) == 0;
    if (expected(st.st_uid, st.st_gid, known ? &f : nullptr)) return QString();
    // In a folder its group may write, the file's group is told too.
    const bool shared = known && sharedByGroup(f);
    return filefault::text(shared ? filefault::Reason::OwnerAndGroupUnexpected : filefault::Reason::OwnerUnexpected)
        .replace(QStringLiteral("/*owner*/"), filefault::userName(st.st_uid))
        .replace(QStringLiteral("/*group*/"), filefault::groupName(st.st_gid));
}

}  // namespace tarsel::inplace
