#include "platform/iniowners.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inireader.h"
#include "platform/rootowner.h"
#include "platform/privatefiles.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::ini::detail {
namespace {

QString systemError(int error) { return filefault::systemText(error); }

// Who the saved file belongs to. A save keeps the file's owner and group
// as it keeps its mode: root sets them on the new file, a member of the
// file's group keeps the group. A new file is made by the rule of every
// file the program makes (platform/rootowner.h).
struct Owner {
    bool exists = false;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    mode_t mode = 0644;
};

Owner ownerOf(const QString& target) {
    Owner o;
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) o = {true, st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
    else o.mode = rootowner::newFileMode(target);
    return o;
}

// Gives the temporary file (already made by the rule, which gives root's
// the owner and group of the file it replaces) the owner and group of the
// file it replaces; false when either can't be kept: this user is neither
// root nor the owner, or is the owner but no member of the file's group (a
// shared file's group that its other users save through).
bool takeOwner(int fd, const Owner& o) {
    if (!o.exists || (o.uid == ::geteuid() && o.gid == ::getegid())) return true;
    return ::fchown(fd, o.uid, o.gid) == 0;
}

// Writes `bytes` over the file itself, under the save's lock: the save of
// a file whose owner and group this user can't both give the new file
// (another member's file, or the owner's own outside its group). The file
// keeps its owner, group and mode (and so everyone keeps the right to save
// it). Its room is reserved first, so a full disk leaves it as it was;
// where the file system can't reserve room, it is written without. A file
// with other hard links is refused: they would all change.
QString writeInPlace(const QString& target, const QByteArray& bytes) {
    crashPoint("inisaveinplace");
    // Read and write: where the system has no reservation of its own, the
    // C library's reads each block it reserves.
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = filefault::text(filefault::Reason::NotRegular);
    else if (st.st_nlink > 1) why = filefault::text(filefault::Reason::HardLinked);
    else if (bytes.size() > st.st_size) {
        const int err = ::posix_fallocate(fd, 0, bytes.size());
        if (err == ENOSPC || err == EDQUOT || err == EFBIG) why = systemError(err);
    }
    for (qsizetype done = 0; why.isEmpty() && done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = systemError(n < 0 ? errno : EIO);
        else done += n;
    }
    if (why.isEmpty() && ::ftruncate(fd, off_t(bytes.size())) != 0) why = systemError(errno);
    if (why.isEmpty() && ::fsync(fd) != 0) why = systemError(errno);
    ::close(fd);
    return why;
}

}  // namespace

QString replaceWhole(const QString& file, const QString& target, const QByteArray& bytes) {
    privatefiles::removeLeftovers(target);
    QTemporaryFile out(privatefiles::tempPattern(target));
    out.setAutoRemove(false);
    if (!out.open()) return withPath(file, filefault::systemText(out.errorString()));
    rootowner::giveToFolderOwner(out.handle(), target);
    const QString temp = out.fileName();
    const Owner owner = ownerOf(target);
    const bool ownerKept = takeOwner(out.handle(), owner);
    QString why;
    // Written by the system's calls, so a write that fails part-way keeps
    // the system's error (a full disk says so).
    for (qsizetype done = 0; done < bytes.size() && why.isEmpty();) {
        const ssize_t n = ::write(out.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = systemError(n < 0 ? errno : EIO);
        else done += n;
    }
    if (why.isEmpty() && ::fsync(out.handle()) != 0) why = systemError(errno);
    // The file keeps its mode bits (Qt's permissions would add the
    // writer's own access to them); set after the owner, whose change may
    // clear some of them.
    if (why.isEmpty()) ::fchmod(out.handle(), owner.mode);
    out.close();
    crashPoint("inisave");
    if (why.isEmpty()) {
        // Once more right before the rename: the name may have come to
        // lead elsewhere (onto a database) while the file was written.
        const QString refused = userfile::refusal(file, userfile::Writer::Settings);
        if (!refused.isEmpty()) why = refused.mid(QFileInfo(file).fileName().size() + 2);
        else if (userfile::finalTarget(file) != target) why = filefault::text(filefault::Reason::Changed);
        else if (!ownerKept) {
            QFile::remove(temp);
            why = writeInPlace(target, bytes);
            if (why.isEmpty()) return {};
        } else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
            why = systemError(errno);
    }
    if (why.isEmpty()) return {};
    QFile::remove(temp);
    return withPath(file, why);
}

}  // namespace tarsel::ini::detail
