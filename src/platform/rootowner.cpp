#include "platform/rootowner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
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

}  // namespace

bool makePath(const QString& folder) {
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!runAsRoot() || QFileInfo(wanted).isDir()) return QDir().mkpath(wanted);
    // The folders to make, from the top down, below the nearest one there.
    QStringList made;
    QString there = wanted;
    while (!QFileInfo::exists(there) && !QFileInfo(there).isSymLink()) {
        made.prepend(there);
        const QString up = QFileInfo(there).path();
        if (up == there) break;
        there = up;
    }
    if (!QDir().mkpath(wanted)) return false;
    Owner o;
    if (!ownerOf(there, &o) || !o.someoneElse()) return true;
    for (const QString& f : made) (void)::lchown(QFile::encodeName(f).constData(), o.uid, o.gid);
    return true;
}

void giveToFolderOwner(int fd, const QString& target) {
    Owner o;
    if (!runAsRoot() || !ownerOf(QFileInfo(target).absolutePath(), &o) || !o.someoneElse()) return;
    (void)::fchown(fd, o.uid, o.gid);
}

void giveToFolderOwner(const QString& path) {
    Owner o;
    if (!runAsRoot() || !ownerOf(QFileInfo(path).absolutePath(), &o) || !o.someoneElse()) return;
    (void)::lchown(QFile::encodeName(path).constData(), o.uid, o.gid);
}

}  // namespace tarsel::rootowner
