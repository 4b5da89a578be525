#include "platform/ownerrule.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::rootowner {
namespace {

bool runAsRoot() { return ::geteuid() == 0; }

bool statOf(const QString& path, struct stat* st) { return ::stat(QFile::encodeName(path).constData(), st) == 0; }

// Root's own folders and files give nothing away.
bool someoneElses(const struct stat& st) { return st.st_uid != 0 || st.st_gid != 0; }

}  // namespace

// The system's status file, or setting the mask back at once where that
// file is missing.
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

mode_t withGroupWrite(mode_t mode, const QString& folder) {
    struct stat st {};
    if ((mode & S_IRGRP) && statOf(folder, &st) && (st.st_mode & S_IWGRP)) mode |= S_IWGRP;
    return mode;
}

mode_t newFileMode(const QString& target) {
    return withGroupWrite(0666 & ~currentUmask(), QFileInfo(target).absolutePath());
}

void giveAsNew(int fd, const QString& target, mode_t alsoMode) {
    struct stat folder {};
    if (runAsRoot() && statOf(QFileInfo(target).absolutePath(), &folder) && someoneElses(folder))
        (void)::fchown(fd, folder.st_uid, folder.st_gid);
    // The mode after the owner, whose change may clear some of its bits.
    (void)::fchmod(fd, newFileMode(target) | alsoMode);
}

// What stands at the name is looked at as it is (a link there is no file
// to take after), and a file with other links is some other file too: its
// owner and mode are not the name's to hand on.
void giveToFolderOwner(int fd, const QString& target) {
    struct stat old {};
    if (::lstat(QFile::encodeName(target).constData(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1)
        return giveAsNew(fd, target, 0);
    if (runAsRoot() && someoneElses(old)) (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, mode_t(old.st_mode & 07777));
}

}  // namespace tarsel::rootowner
