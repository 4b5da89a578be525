#include "shell/acquisition_lock.h"

#include "platform/paths.h"
#include "shell/context.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarsel::acquisition {
namespace {

struct State {
    bool running = false;
    QString plantKey;
    QString what;
    int lockFd = -1;  // the data root's lock file, held while running
};

State& state() {
    static State s;
    return s;
}

// The lock file of the data root in use; the data folder is made when
// missing, as start-up makes it.
QString lockFilePath() {
    const QString root = ctx().gDataPath.isEmpty() ? appDir() : ctx().gDataPath;
    const QString data = joinPath(root, QStringLiteral("data"));
    QDir().mkpath(data);
    return joinPath(data, QStringLiteral("acquisition.lock"));
}

enum class FileLock { Taken, HeldElsewhere, Unavailable };

// An exclusive lock on the data root's lock file, held by the open file:
// the system gives it back when the process ends, however it ends.
FileLock lockDataRoot(int& fd) {
    const QByteArray path = QFile::encodeName(lockFilePath());
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return FileLock::Unavailable;  // nothing can be written there either
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        fd = -1;
        return busy ? FileLock::HeldElsewhere : FileLock::Unavailable;
    }
    return FileLock::Taken;
}

// Notes in the held lock file what holds it, for the refusals of others:
// the run, its plant and the process, one per line.
void noteHolder(const State& s) {
    if (s.lockFd < 0) return;
    const QByteArray text = (s.what + QLatin1Char('\n') + s.plantKey + QLatin1Char('\n') +
                             QString::number(::getpid()) + QLatin1Char('\n'))
                                .toUtf8();
    if (::ftruncate(s.lockFd, 0) != 0) return;
    [[maybe_unused]] const ssize_t n = ::pwrite(s.lockFd, text.constData(), size_t(text.size()), 0);
}

QString describe(const QString& what, const QString& plantKey, const QString& pid) {
    QString t = what.isEmpty() ? QStringLiteral("an acquisition run") : what;
    if (!plantKey.isEmpty()) t += QStringLiteral(" of plant ") + plantKey;
    if (!pid.isEmpty()) t += QStringLiteral(" (process ") + pid + QLatin1Char(')');
    return t;
}

}  // namespace

bool tryAcquire(const QString& plantKey, const QString& what) {
    State& s = state();
    if (s.running) return false;
    int fd = -1;
    if (lockDataRoot(fd) == FileLock::HeldElsewhere) return false;
    s.running = true;
    s.plantKey = plantKey;
    s.what = what;
    s.lockFd = fd;
    noteHolder(s);
    return true;
}

void release() {
    State& s = state();
    if (s.lockFd >= 0) {
        [[maybe_unused]] const int cleared = ::ftruncate(s.lockFd, 0);
        ::flock(s.lockFd, LOCK_UN);
        ::close(s.lockFd);
    }
    s = State{};
}

void setPlantKey(const QString& plantKey) {
    if (!state().running) return;
    state().plantKey = plantKey;
    noteHolder(state());
}

bool isRunning() { return state().running; }

bool isRunningFor(const QString& plantKey) {
    const State& s = state();
    if (!s.running) return false;
    return s.plantKey.isEmpty() || s.plantKey.compare(plantKey, Qt::CaseInsensitive) == 0;
}

QString runningWhat() { return state().what; }

QString heldBy() {
    const State& s = state();
    if (s.running) return describe(s.what, s.plantKey, QString());
    QFile f(lockFilePath());
    const QStringList lines =
        f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(4096)).split(QLatin1Char('\n')) : QStringList();
    if (lines.size() < 3 || lines[0].isEmpty()) return QStringLiteral("another program on this data folder");
    return describe(lines[0], lines[1], lines[2]);
}
QString runningPlantKey() { return state().plantKey; }

}  // namespace tarsel::acquisition
