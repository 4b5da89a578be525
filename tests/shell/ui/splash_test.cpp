/*
 * Runs SplashWindow::Form_Load in-process and checks what it shows, the trace lines it writes and
 * the end reasons it records. Each test writes config.ini, builds a splash on the heap and loads
 * it with a command line and start-up hooks whose screen size the test fixes. The test then reads
 * the trace file, the presenter's shown boxes or the scope's ends. The fixture points tracing at a
 * temporary file and scales waits to 0.05, so the splash delay passes within the tests' short
 * pumps.
 */
#include "shell/ui/splash.h"

#include "platform/clock.h"
#include "platform/trace.h"
#include "shell/commandline.h"
#include "shell/ui/firstlanguage.h"
#include "support/testenv.h"
#include "support/uitest.h"
#include "viewer/viewerwork.h"

#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

class SplashTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Trace lines go to this test's own file; the reset that follows starts tracing afresh for
        // it.
        qputenv("TARSEL_TRACE", (traceDir.path() + "/trace.txt").toUtf8());
        trace::reset();
        // Scaled waits keep the splash timer short; the first test checks the interval against
        // scaledMs.
        setWaitScale(0.05);
    }
    void TearDown() override {
        // Clearing the hook keeps one test's automatic language answer from reaching windows shown
        // by later tests.
        FirstLanguageWindow::setShownHook({});
        qunsetenv("TARSEL_TRACE");
        trace::reset();
        setWaitScale(1.0);
        ShellTest::TearDown();
    }
    QStringList traceLines() {
        QFile f(traceDir.path() + "/trace.txt");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Only screenSize is replaced, so everything else runs as in the real program while the screen
    // check sees the given size.
    StartupHooks hooksWithScreen(QSize size) {
        StartupHooks h = guiStartupHooks();
        h.screenSize = [size] { return size; };
        return h;
    }

    QTemporaryDir traceDir;
};

TEST_F(SplashTest, FirstRunAsksTheLanguageThenSplashThenMenu) {
    app->writeFile("config.ini", "[CONFIG]\r\nauto=0\r\n");
    // The answer is queued with a zero-delay single shot, so the window is shown and traced before
    // option 0 is chosen and Go closes it.
    FirstLanguageWindow::setShownHook([](FirstLanguageWindow* w) {
        QTimer::singleShot(0, w, [w] {
            w->codLanguage(0)->setChecked(true);
            w->btnGo()->click();
        });
    });
    auto* splash = new SplashWindow;
    splash->Form_Load(QString(), hooksWithScreen({1280, 1024}));
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->timer1().interval(), scaledMs(SplashWindow::kDelayMs));
    // Waits up to 3000 ms for the main menu; the extra pump lets the splash's CLOSE line follow,
    // since it comes after the menu shows.
    ASSERT_TRUE(test::pumpUntil([] { return test::visibleWindow("frmAcceso") != nullptr; }, 3000));
    test::pump(20);
    EXPECT_EQ(traceLines(), (QStringList{"SHOW frmFirstLanguage", "CLOSE frmFirstLanguage", "SHOW frmSplash",
                                         "SHOW frmAcceso", "CLOSE frmSplash"}));
    // No end was asked for: the program stays alive on the main menu.
    EXPECT_TRUE(scope->ends.isEmpty());
}

TEST_F(SplashTest, ModeChangesThePictureAndHeader) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=KRVT\r\n");
    auto* splash = new SplashWindow;
    splash->Form_Load(QString(), hooksWithScreen({1280, 1024}));
    EXPECT_EQ(splash->header()->text(), "KRVT Data Manager");
    EXPECT_TRUE(splash->findChild<QLabel*>("imgKRVT")->isVisible());
    EXPECT_FALSE(splash->findChild<QLabel*>("imgTarsel")->isVisible());
}

TEST_F(SplashTest, SmallScreenShowsItsMessageAndEndsWithOne) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\n");
    auto* splash = new SplashWindow;
    splash->Form_Load(QString(), hooksWithScreen({1024, 576}));
    // 1024 x 576 fails on its height of 576, below 600.
    EXPECT_EQ(presenter->shown,
              QStringList{"1|Tarsel 1000|This program needs a screen of at least 800 x 600 pixels."});
    EXPECT_EQ(scope->ends, QStringList{"screen too small|1"});
    EXPECT_FALSE(traceLines().contains("SHOW frmSplash"));
}

TEST_F(SplashTest, LoadErrorShowsStepAndEndsWithOne) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\n");
    auto* splash = new SplashWindow;
    splash->Form_Load("/GX:123:100:200", hooksWithScreen({1280, 1024}));
    ASSERT_EQ(presenter->shown.size(), 1);
    // The GX switch lacks its size fields, so loading fails at step 12 with a type mismatch.
    EXPECT_EQ(presenter->shown[0], "64|Tarsel|Error on Load\n13-Type mismatch\nStep:12");
    EXPECT_EQ(scope->ends, QStringList{"error on load|1"});
}

TEST_F(SplashTest, CommandLineWithoutAValidSwitchEndsTheProgram) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\n");
    auto* splash = new SplashWindow;
    splash->Form_Load("/graphic:123", hooksWithScreen({1280, 1024}));
    // The end comes through the event loop once no window is left, so the test pumps until one is
    // recorded.
    test::pumpUntil([this] { return !scope->ends.isEmpty(); }, 1000);
    EXPECT_EQ(scope->ends, QStringList{"no window left|0"});
    EXPECT_FALSE(traceLines().contains("SHOW frmGrafico"));
}

}  // namespace
}  // namespace tarsel::ui
