// The paint turns of the program's own writes under a real X server with a
// window manager: while the program runs no events but its paint turns (a
// block's flush), a part of its window that another window uncovers is
// painted again at the next turn, though nothing of the program asked for
// it; and nothing else of the event queue runs there. So also when the
// program was started with -display on another X server than DISPLAY's.
#include "platform/paintturns.h"
#include "support/uitest.h"
#include "support/windowmanager.h"
#include "support/xscreen.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace tarsel {
namespace {

#ifdef TARSEL_TEST_XCB

// `display`: the display the program was started with (-display), or
// null for DISPLAY's.
void uncoveredScenario(const char* display) {
    test::guiApp();
    test::XScreen screen(display);
    ASSERT_TRUE(screen.ok());
    constexpr quint32 kGreen = 0x00C000, kRed = 0xFF0000;
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, QColor(QRgb(kGreen)));
    window.setPalette(p);
    window.setGeometry(100, 100, 300, 200);
    window.show();
    const auto id = quint32(window.winId());
    const auto shows = [&](quint32 colour) { return screen.pixel(id, 150, 100) == colour; };
    ASSERT_TRUE(test::pumpUntil([&] { return window.windowHandle()->isExposed() && shows(kGreen); }, 20000));

    // A timer of the program: nothing but paints runs in the turns.
    bool timerRan = false;
    QTimer::singleShot(0, &window, [&] { timerRan = true; });
    {
        PaintTurns turns;  // a write begins: from here on no event runs
        EXPECT_EQ(screen.coverAndUncover(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()), kRed), kRed);
        // One turn of paints; then the server is given time to show what the
        // program drew (it handles each client in its own order), with no
        // other turn.
        QThread::msleep(PaintTurns::kPaintEveryMs + 10);
        turns.turnIfDue();
        bool painted = false;
        for (int i = 0; i < 100 && !painted; ++i) {
            painted = shows(kGreen);
            if (!painted) QThread::msleep(20);
        }
        EXPECT_TRUE(painted) << "the uncovered part shows " << std::hex << screen.pixel(id, 150, 100);
        EXPECT_FALSE(timerRan);
    }
    test::pump(50);
    EXPECT_TRUE(timerRan);
}

// The program's application made as `tarsel -display <display>` makes it.
QByteArray startWithDisplayArgument() {
    static QByteArray display = qgetenv(test::kDisplayVariable);
    static char name[] = "platform_wm_tests";
    static char flag[] = "-display";
    static int argc = 3;
    static char* argv[] = {name, flag, display.data(), nullptr};
    new QApplication(argc, argv);
    return display;
}

#endif

TEST(PaintTurnsUnderWindowManager, APartUncoveredDuringAWriteIsPaintedAtTheNextTurn) {
#ifndef TARSEL_TEST_XCB
    GTEST_SKIP() << "built without xcb";
#else
    if (!qEnvironmentVariableIsSet(test::kChildVariable)) {
        test::runUnderWindowManager("PaintTurnsUnderWindowManager.APartUncoveredDuringAWriteIsPaintedAtTheNextTurn",
                                    QSize(800, 600));
        return;
    }
    uncoveredScenario(nullptr);
#endif
}

// DISPLAY names a second X server: the program's own connection for the
// uncovered parts goes to the server its windows are on.
TEST(PaintTurnsUnderWindowManager, AProgramStartedWithDisplayPaintsItsUncoveredParts) {
#ifndef TARSEL_TEST_XCB
    GTEST_SKIP() << "built without xcb";
#else
    if (!qEnvironmentVariableIsSet(test::kChildVariable)) {
        test::runUnderWindowManager("PaintTurnsUnderWindowManager.AProgramStartedWithDisplayPaintsItsUncoveredParts",
                                    QSize(800, 600), test::ChildDisplay::Argument);
        return;
    }
    const QByteArray display = startWithDisplayArgument();
    ASSERT_NE(qgetenv("DISPLAY"), display);
    uncoveredScenario(display.constData());
#endif
}

}  // namespace
}  // namespace tarsel
