#include "viewer/labsignal.h"

#include "platform/paths.h"
#include "platform/newfile.h"

#include <QFile>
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
    // Written whole before it appears under its name.
    newfile::NewFile file;
    if (!file.make(path, newfile::Owner::AsNew)) return false;
    static const char kLine[] = "hola\r\n";
    file.device()->write(kLine, qint64(sizeof kLine - 1));
    if (file.putIfMissing() != newfile::NewFile::Put::Made) return false;  // present already (or not writable): left as it is
    struct stat st;
    if (::fstat(file.handle(), &st) != 0) return true;
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    changed_ = changeTime(st);
    ours_ = true;
    return true;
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
