/*
 * Finds the process holding a lock on a file: it lstats the file, then scans /proc/locks for held,
 * not waiting, locks on the same inode. A line on the file's device returns at once; otherwise the
 * last held lock on a matching inode of any device is returned.
 */
#include "platform/proclocks.h"

#include <QFile>
#include <QStringList>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tarsel::proclocks {

std::optional<qint64> holder(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    qint64 onInode = 0;
    // Major and minor are written as at least two hex digits each (major 253, minor 1 gives
    // "fd:01") and compared with the list's field case-insensitively.
    const QString device = QStringLiteral("%1:%2").arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                               .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'));
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 4711 fd:01:1234567 0 EOF"; a waiter's line has "->".
        const QStringList w = QString::fromLatin1(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 6 || w.contains(QStringLiteral("->"))) continue;
        const QStringList id = w[5].split(QLatin1Char(':'));
        if (id.size() != 3 || id[2].toULongLong() != quint64(st.st_ino)) continue;
        const qint64 pid = w[4].toLongLong();
        if (pid <= 0) continue;
        if ((id[0] + QLatin1Char(':') + id[1]).compare(device, Qt::CaseInsensitive) == 0) return pid;
        onInode = pid;
    }
    return onInode;
}

}  // namespace tarsel::proclocks
