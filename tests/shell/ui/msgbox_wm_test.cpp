// The message box under a real window manager: an X server (Xvfb) of
// 800 x 600 with Openbox, where a full-size window without frame counts as
// full-screen and, once clicked, would go above a plain "stays on top"
// window. The test starts the server and the window manager, then runs its
// own scenario in a child process of this test program on that display
// (the rest of the suite runs offscreen). Skipped when Xvfb, openbox, xprop
// or xdotool is not installed (scripts/packages.sh installs them).
#include "shell/ui/msgbox.h"
#include "support/uitest.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

const char* const kChildVariable = "TARSEL_WM_TEST_CHILD";

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window manager's stacking order of the client windows, bottom first.
QList<WId> stacking() {
    const QString out = run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

bool above(QWidget* top, QWidget* below) {
    const QList<WId> order = stacking();
    const qsizetype t = order.indexOf(top->winId()), b = order.indexOf(below->winId());
    return t >= 0 && b >= 0 && t > b;
}

// A click with the real mouse, as the user makes it: the window manager
// focuses and raises the window under the pointer.
void clickAt(QPoint global) {
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// The child: runs on the X display with the window manager.
void childScenario() {
    test::guiApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto makeFull = [&screen] {
        auto* w = new TarselWindow(QStringLiteral("frmFull"));
        w->setGeometry(screen);
        w->show();
        w->activateWindow();
        return QPointer<TarselWindow>(w);
    };
    QPointer<TarselWindow> owner = makeFull();
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::activeWindow() == owner; }, 5000));
    test::pump(300);

    bool checked = false;
    MsgBoxWindow::setShownHook([&](MsgBoxWindow* box) {
        QTimer::singleShot(0, box, [&, box] {
            checked = true;
            EXPECT_TRUE(test::pumpUntil([&] { return above(box, owner); }, 5000)) << "box not shown on top";
            // A click on the window behind the box (the window manager
            // focuses and raises it) leaves the box on top.
            clickAt(screen.topLeft() + QPoint(20, 20));
            owner->activateWindow();
            owner->raise();
            EXPECT_TRUE(test::pumpUntil([&] { return QApplication::activeWindow() == owner; }, 3000));
            test::pump(300);
            EXPECT_TRUE(above(box, owner)) << "a click on the window behind covered the box";

            // Another full window of the program takes the focus: the box
            // comes back on top (within its 2 s timer; the wait is longer to
            // spare a busy machine).
            QPointer<TarselWindow> second = makeFull();
            clickAt(screen.topLeft() + QPoint(20, 20));
            second->raise();
            EXPECT_TRUE(test::pumpUntil([&] { return QApplication::activeWindow() == second; }, 3000));
            EXPECT_TRUE(test::pumpUntil([&] { return above(box, second); }, 6000))
                << "the box did not come back on top";
            box->okButton()->click();
            delete second.data();
        });
    });
    BoxPresenter presenter;
    EXPECT_EQ(presenter.message(QStringLiteral("The download has finished."), 65, QStringLiteral("Tarsel 1000")),
              kAnswerOk);
    MsgBoxWindow::setShownHook({});
    EXPECT_TRUE(checked);
    delete owner.data();
}

class Process {
public:
    ~Process() {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(3000)) p.kill();
            p.waitForFinished(1000);
        }
    }
    QProcess p;
};

TEST(MsgBoxUnderWindowManager, StaysOnTopAndComesBack) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        childScenario();
        return;
    }
    test::guiApp();  // the program's own path, for the child
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";

    // The X server picks a free display and writes its number.
    Process xvfb;
    xvfb.p.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.p.waitForStarted(5000));
    QByteArray number;
    for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
        xvfb.p.waitForReadyRead(100);
        number += xvfb.p.readAllStandardOutput();
    }
    ASSERT_TRUE(number.trimmed().toInt() > 0 || number.trimmed() == "0") << "Xvfb gave no display";
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    Process wm;
    wm.p.setProcessEnvironment(env);
    wm.p.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm.p.waitForStarted(5000));
    // The window manager is ready once it names itself on the root window.
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        probe.waitForFinished(2000);
        ready = probe.readAllStandardOutput().contains("window id");
        if (!ready) QThread::msleep(100);
    }
    ASSERT_TRUE(ready) << "openbox did not start";

    Process child;
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.p.setProcessEnvironment(env);
    child.p.setProcessChannelMode(QProcess::MergedChannels);
    child.p.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=MsgBoxUnderWindowManager.StaysOnTopAndComesBack")});
    ASSERT_TRUE(child.p.waitForFinished(90000)) << "the scenario did not end";
    const QString out = QString::fromLocal8Bit(child.p.readAll());
    EXPECT_EQ(child.p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

}  // namespace
}  // namespace tarsel::ui
