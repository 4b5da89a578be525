/*
 * Stands in for another process holding a folder's flock. The constructor forks a child that locks
 * the folder and reports over one pipe, then blocks reading a second pipe. letGo closes that
 * pipe's write end, so the child exits (freeing the lock) and is reaped. turnHeld probes the turn
 * file with a non-blocking shared lock.
 */
#include "support/folderholder.h"

#include "platform/folderlock.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarsel::test {

bool turnHeld(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder + "/" + folderlock::kTurnFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Any flock failure counts as held, and closing fd drops the probe's own lock when it was
    // taken.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

OtherFolderLock::OtherFolderLock(const QString& folder, int op) {
    int ready[2], go[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(go), 0);
    const QByteArray name = QFile::encodeName(folder);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
        // The child answers 'n' when either the open or the lock fails; the parent checks for 'y'.
        const char ok = fd >= 0 && ::flock(fd, op) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    // Keeping go[1] open is what keeps the child, and so the lock, alive.
    release_ = go[1];
    char ok = 0;
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    ::close(ready[0]);
}

void OtherFolderLock::letGo() {
    if (pid_ <= 0) return;
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    // With pid_ at -1, a second letGo (such as the destructor's) does nothing.
    pid_ = -1;
}

}  // namespace tarsel::test
