#include "support/otheruser.h"

#include "support/tarselctl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {
namespace {

// tarselctl as the other user can start it: the build's own where every
// folder above it lets others through (a checkout in root's home does
// not), else a copy in a folder of its own (it needs no file of the build).
QString programForOther() {
    const QString built = tarselctlPath();
    bool reachable = true;
    for (QString p = built; reachable && p != "/" && !p.isEmpty(); p = QFileInfo(p).path()) {
        struct stat st {};
        reachable = ::stat(QFile::encodeName(p).constData(), &st) == 0 && (st.st_mode & S_IXOTH);
    }
    if (reachable) return built;
    static QTemporaryDir copies;
    const QString copy = copies.filePath("tarselctl");
    if (!QFileInfo::exists(copy)) {
        ::chmod(QFile::encodeName(copies.path()).constData(), 0755);
        QFile::copy(built, copy);
        ::chmod(QFile::encodeName(copy).constData(), 0755);
    }
    return copy;
}

}  // namespace

void startTarselctlAs(ChildProgram& p, const Identity* who, const QString& appDir, const QString& home,
                      const QStringList& args, const QStringList& env, std::function<void()> inChild) {
    p.setProcessEnvironment(programEnvironment(appDir, QStringList{"HOME=" + home, "XDG_RUNTIME_DIR=" + home} + env));
    const bool other = who && ::geteuid() == 0;
    const Identity id = who ? *who : Identity{0, 0, {}};
    if (other) p.reportAs(id.uid, id.gid);
    p.setChildProcessModifier([other, id, inChild] {
        if (inChild) inChild();
        if (other) {
            if (::setgroups(id.groups.size(), id.groups.data()) != 0 || ::setgid(id.gid) != 0 ||
                ::setuid(id.uid) != 0)
                ::_exit(99);
        }
    });
    p.start(other ? programForOther() : tarselctlPath(), args);
}

CtlRun finishedRun(ChildProgram& p) {
    CtlRun r;
    // In a test with an application object the wait lets events run, so a
    // simulated recorder of the test answers the program.
    // A run whose end an event loop of the test already took (another
    // run's wait) started too.
    const bool started =
        p.waitForStarted(10000) || (p.state() == QProcess::NotRunning && p.error() != QProcess::FailedToStart);
    if (started && !QCoreApplication::instance()) {
        p.waitForFinished(60000);
    } else if (started && p.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning) loop.exec();
    }
    if (!started || p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

CtlRun runTarselctlAs(const Identity* who, const QString& appDir, const QString& home, const QStringList& args,
                      const QStringList& env, std::function<void()> inChild) {
    ChildProgram p;
    startTarselctlAs(p, who, appDir, home, args, env, std::move(inChild));
    return finishedRun(p);
}

}  // namespace tarsel::test
