/*
 * Fills a FileLook from lstat, so a symbolic link is described itself, not its target; any lstat
 * failure gives the default FileLook with `there` false.
 */
#include "support/filelook.h"

#include <QFile>
#include <sys/stat.h>

namespace tarsel::test {

FileLook lookAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    // Masking with 07777 drops the file-type bits, keeping permissions plus the setuid, setgid and
    // sticky bits.
    return {true, bool(S_ISREG(st.st_mode)), bool(S_ISLNK(st.st_mode)), st.st_nlink, st.st_uid, st.st_gid,
            mode_t(st.st_mode & 07777), st.st_ino};
}

}  // namespace tarsel::test
