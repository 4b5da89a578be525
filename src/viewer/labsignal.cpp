#include "viewer/labsignal.h"

#include "platform/paths.h"
#include "platform/rootowner.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::viewer {
namespace {
// A file put in the same place later may get the same inode number; its
// status change time tells it apart.
long long changeTime(const struct stat& st) { return st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec; }
}  // namespace

bool LabSignal::create(const QString& dataRoot) {
    const QString path = joinPath(dataRoot, QStringLiteral("maximiza.txt"));
    const int fd = rootowner::openOrCreate(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;  // present already (or not writable): left as it is
    static const char kLine[] = "hola\r\n";
    const bool written = ::write(fd, kLine, sizeof kLine - 1) == ssize_t(sizeof kLine - 1);
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!known) return written;
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    changed_ = changeTime(st);
    ours_ = true;
    return written;
}

bool LabSignal::remove() {
    if (!ours_) return false;
    ours_ = false;
    const QByteArray native = QFile::encodeName(path_);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != dev_ || st.st_ino != ino_ ||
        changeTime(st) != changed_)
        return false;
    return ::unlink(native.constData()) == 0;
}

}  // namespace tarsel::viewer
