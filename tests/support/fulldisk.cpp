/*
 * Mounts a tmpfs of the given size over a folder and lets fill use up its space. fill appends
 * 4096-byte pages to a hidden filler file until statvfs reports no more than `room` bytes
 * available. The destructor detaches the mount only if mounting worked.
 */
#include "support/fulldisk.h"

#include <QFile>
#include <algorithm>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace tarsel::test {

FullDisk::FullDisk(const QString& folder, qint64 bytes) : folder_(folder) {
    const QByteArray options = "size=" + QByteArray::number(bytes);
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

FullDisk::~FullDisk() {
    // MNT_DETACH unmounts lazily, even while files inside are still open.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

void FullDisk::fill(qint64 room) {
    if (!mounted_) return;
    QFile filler(folder_ + QStringLiteral("/.filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    const QByteArray page(4096, 'f');
    for (;;) {
        struct statvfs v {};
        if (::statvfs(QFile::encodeName(folder_).constData(), &v) != 0) return;
        const qint64 free = qint64(v.f_bavail) * qint64(v.f_frsize);
        if (free <= room) return;
        // The last write is cut to the excess: with 5904 free and room 3000, n = min(4096, 2904) =
        // 2904.
        const qint64 n = std::min<qint64>(page.size(), free - room);
        // A short write, such as on a full disk, ends the filling.
        if (filler.write(page.constData(), n) != n) return;
    }
}

}  // namespace tarsel::test
