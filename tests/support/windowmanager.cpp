#include "support/windowmanager.h"

#include "support/childreport.h"
#include "support/uitest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace tarsel::test {

QString run(const QString& program, const QStringList& args) {
    ChildProgram p;
    p.start(program, args);
    // A loaded machine may take seconds to start a small program.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

namespace {

class Process {
public:
    ~Process() {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(3000)) p.kill();
            p.waitForFinished(1000);
        }
    }
    ChildProgram p;
};

// Starts an X server of `screen` in `xvfb` and sets `display` to its name.
void startXServer(Process& xvfb, QSize screen, QString& display) {
    // The X server picks a free display and writes its number.
    xvfb.p.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0",
                                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                          "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.p.waitForStarted(5000));
    // A busy machine may take a while to start either.
    QElapsedTimer started;
    started.start();
    QByteArray number;
    while (started.elapsed() < 30000 && !number.contains('\n')) {
        xvfb.p.waitForReadyRead(100);
        number += xvfb.p.readAllStandardOutput();
    }
    ASSERT_TRUE(number.trimmed().toInt() > 0 || number.trimmed() == "0") << "Xvfb gave no display";
    display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

}  // namespace

// Starts an X server of `screen` with Openbox and runs the test `name` of
// this program on it (its child scenario); skipped without the tools.
void runUnderWindowManager(const char* name, QSize screen, ChildDisplay how) {
    guiApp();  // the program's own path, for the child
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    Process xvfb;
    QString display;
    ASSERT_NO_FATAL_FAILURE(startXServer(xvfb, screen, display));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // The display is the test's own and has no session bus: without this,
    // the system's bus library tries to start one for it (and keeps the
    // memory of that failed try).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    Process wm;
    wm.p.setProcessEnvironment(env);
    wm.p.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm.p.waitForStarted(5000));
    // The window manager is ready once it names itself on the root window.
    bool ready = false;
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < 45000 && !ready) {
        ChildProgram probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        // A loaded machine may take seconds to start a small program.
        probe.waitForFinished(10000);
        ready = probe.readAllStandardOutput().contains("window id");
        if (!ready) QThread::msleep(100);
    }
    ASSERT_TRUE(ready) << "openbox did not start";

    // A second server for DISPLAY, where nothing of the child's is shown.
    Process other;
    if (how == ChildDisplay::Argument) {
        QString otherDisplay;
        ASSERT_NO_FATAL_FAILURE(startXServer(other, screen, otherDisplay));
        env.insert(QString::fromLatin1(kDisplayVariable), display);
        env.insert(QStringLiteral("DISPLAY"), otherDisplay);
    }

    Process child;
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.p.setProcessEnvironment(env);
    child.p.setProcessChannelMode(QProcess::MergedChannels);
    child.p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(name)});
    ASSERT_TRUE(child.p.waitForFinished(90000)) << "the scenario did not end";
    const QString out = QString::fromLocal8Bit(child.p.readAll());
    EXPECT_EQ(child.p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace tarsel::test
