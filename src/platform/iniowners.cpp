#include "platform/iniowners.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inireader.h"
#include "platform/newfile.h"
#include "platform/ownerrule.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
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

// Gives the new file (already made by the rule, which gives root's the
// owner and group of the file it replaces) the owner and group of the file
// it replaces; false when either can't be kept: this user is neither root
// nor the owner, or is the owner but no member of the file's group (a
// shared file's group that its other users save through).
bool takeOwner(newfile::NewFile& out, const Owner& o) {
    if (!o.exists || (o.uid == ::geteuid() && o.gid == ::getegid())) return true;
    return out.giveOwner(o.uid, o.gid);
}

// Writes `bytes` over the file itself, under the save's lock: the save of
// a file whose owner and group this user can't both give the new file
// (another member's file, or the owner's own outside its group). The file
// keeps its owner, group and mode (and so everyone keeps the right to save
// it). It is checked on its descriptor before the first byte: a regular
// file with no other hard link (they would all change), still of the owner
// it had when the save began. Its room is reserved first, so a full disk
// leaves it as it was; where the file system can't reserve room, it is
// written without.
QString writeInPlace(const QString& target, const QByteArray& bytes, uid_t owner) {
    crashPoint("inisaveinplace");
    // Read and write: where the system has no reservation of its own, the
    // C library's reads each block it reserves.
    QString why;
    const int fd = newfile::openToChange(target, O_RDWR, owner, &why);
    if (fd < 0) return why;
    struct stat st {};
    if (::fstat(fd, &st) != 0) why = systemError(errno);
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
    newfile::NewFile out;
    if (!out.make(target)) return withPath(file, out.error());
    const Owner owner = ownerOf(target);
    const bool ownerKept = takeOwner(out, owner);
    QString why;
    // Written whole and synced beside the file first (a write that fails
    // part-way keeps the system's error: a full disk says so).
    out.device()->write(bytes);
    if (!out.sync()) why = out.error();
    // The file keeps its mode bits; set after the owner, whose change may
    // clear some of them.
    if (why.isEmpty()) out.giveMode(owner.mode);
    crashPoint("inisave");
    if (why.isEmpty()) {
        // Once more right before it is put in place: the name may have
        // come to lead elsewhere (onto a database) while the file was
        // written.
        const QString refused = userfile::refusal(file, userfile::Writer::Settings);
        if (!refused.isEmpty()) why = refused.mid(QFileInfo(file).fileName().size() + 2);
        else if (userfile::finalTarget(file) != target) why = filefault::text(filefault::Reason::Changed);
        else if (!ownerKept) {
            out.discard();
            why = writeInPlace(target, bytes, owner.uid);
            if (why.isEmpty()) return {};
        } else if (!out.putInPlace())
            why = out.error();
    }
    if (why.isEmpty()) return {};
    return withPath(file, why);
}

}  // namespace tarsel::ini::detail
