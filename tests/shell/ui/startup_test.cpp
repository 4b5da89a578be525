#include "shell/ui/startup.h"

#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/firstlanguage.h"
#include "shell/ui/windowmodel.h"
#include "support/childreport.h"
#include "support/testenv.h"
#include "support/uitest.h"
#include "graphwindow/ui/graphwindow.h"
#include "viewer/viewerwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarsel {
namespace {

class StartupTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // With a language set, start-up never needs the first-language window unless a test
        // rewrites config.ini.
        config("language=44\r\n");
        hooks.screenSize = [this] { return screen; };
        hooks.workArea = [] { return QRect(0, 0, 1280, 984); };
        // Counts how often start-up asks for a language and stores 358 as if the user had picked
        // it.
        hooks.chooseFirstLanguage = [this] {
            ++languageWindows;
            storeFirstLanguage(358);
        };
    }
    void config(const QByteArray& lines) { app->writeFile("config.ini", "[CONFIG]\r\n" + lines); }
    viewer::GraphWindow* graph() {
        return dynamic_cast<viewer::GraphWindow*>(WindowModel::instance().loaded(window::kGraph));
    }

    StartupHooks hooks;
    QSize screen{1280, 1024};
    int languageWindows = 0;
};

TEST_F(StartupTest, FirstStartCreatesTheFoldersAndTheEmptyPlantList) {
    const StartupResult r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::ShowSplash);
    EXPECT_EQ(r.loadStep, 12);
    // A fresh plant list holds only its GENERAL section with no plants, written with CRLF line
    // ends.
    EXPECT_EQ(app->readFile("data/plants.lst"), QByteArray("[GENERAL]\r\nnumPlants=0\r\n\r\n"));
    EXPECT_TRUE(QFileInfo(path("bin")).isDir());
    EXPECT_TRUE(QFileInfo(path("profiles")).isDir());
    EXPECT_EQ(languageWindows, 0);
    EXPECT_EQ(ctx().gLanguage, 44);
    EXPECT_EQ(ctx().gPort, "1");
    // The context keeps sizes at 15 units per pixel: 1280 px wide becomes 19200.
    EXPECT_EQ(ctx().gWorkAreaWidth, 1280 * 15);
    EXPECT_EQ(ctx().gWorkAreaHeight, 984 * 15);
    // The work database is a fresh copy of the template.
    EXPECT_TRUE(QFileInfo(path("data/tempdata.mdb")).isFile());
    {
        // Compared byte for byte, so the work database must be an exact copy of the template.
        QFile t(viewer::workDatabaseTemplate()), w(path("data/tempdata.mdb"));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        ASSERT_TRUE(w.open(QIODevice::ReadOnly));
        EXPECT_EQ(w.readAll(), t.readAll());
    }
    // The graph window is loaded for that, but not shown.
    ASSERT_NE(graph(), nullptr);
    EXPECT_FALSE(graph()->isVisible());
    EXPECT_EQ(r.picture, SplashPicture::Tarsel);
    EXPECT_EQ(r.header, "Tarsel Series");
}

// A settings or plant-list save killed half-way left its temporary file:
// the next start removes it, and only it.
TEST_F(StartupTest, StartRemovesWhatAKilledSettingsSaveLeft) {
    // A process id that no longer runs; temporary files named with it come from a save that was
    // killed.
    const qint64 gonePid = test::endedProcessId();
    ASSERT_GT(gonePid, 0);
    const QString dead = QString::number(gonePid);
    app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=0\r\n");
    const QStringList leftovers{".config.ini.~" + dead + "-a1B2c3", ".default.ini.~" + dead + "-Zz9yY8",
                                "data/.plants.lst.~" + dead + "-qWeRt5", "data/plants.lst.new" + dead};
    const QStringList kept{"config.ini.backup", "data/plants.lst.old", "data/.plants.lst.~1-abcdef"};
    // Every file gets the same content, so only its name decides whether start-up removes it.
    for (const QString& f : leftovers + kept) app->writeFile(f, "x");
    runStartup("", hooks);
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(path(f))) << f.toStdString();
    // A user's files, and the file of a process that still runs (1), stay.
    for (const QString& f : kept) EXPECT_TRUE(QFileInfo::exists(path(f))) << f.toStdString();
}

TEST_F(StartupTest, ExistingPlantListKeepsItsContentAndMinaroCreatesNone) {
    app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=2\r\n1=A\r\n");
    runStartup("", hooks);
    EXPECT_EQ(app->readFile("data/plants.lst"), QByteArray("[GENERAL]\r\nnumPlants=2\r\n1=A\r\n"));

    QFile::remove(path("data/plants.lst"));
    // The first run still holds the instance lock; without releasing it the second run would count
    // as a second instance.
    releaseInstanceLock();
    // In MINARO mode no plant list is made, even where none exists.
    config("language=44\r\nmode=MINARO\r\n");
    const StartupResult r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::ShowSplash);
    EXPECT_FALSE(QFileInfo::exists(path("data/plants.lst")));
    EXPECT_EQ(r.picture, SplashPicture::Minaro600);
}

TEST_F(StartupTest, SplashLookFollowsTheMode) {
    struct Case {
        const char* mode;
        SplashPicture picture;
        const char* header;
    } cases[] = {
        {"TS1000", SplashPicture::Tarsel, "Tarsel Series"}, {"ZHQ", SplashPicture::Minaro, "Orvana Minaro"},
        {"WNC", SplashPicture::Minaro, "Orvana Minaro"},    {"KRVT", SplashPicture::KRVT, "KRVT Data Manager"},
        {"MINARO", SplashPicture::Minaro600, "Minaro 600 Data Manager"},
    };
    for (const Case& c : cases) {
        StartupResult r;
        // ZHQ and WNC share the Minaro picture and header; only the mode string decides the look.
        splashLookForMode(c.mode, &r);
        EXPECT_EQ(r.picture, c.picture) << c.mode;
        EXPECT_EQ(r.header, c.header) << c.mode;
    }
}

TEST_F(StartupTest, FolderErrorAtStepNineIsReportedWithItsStep) {
    // The data path's parent folder is missing, so folder creation at step 9 fails with 76-Path
    // not found.
    config("language=44\r\ndataPath=" + path("missing/root").toUtf8() + "\r\n");
    const StartupResult r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::Failed);
    EXPECT_EQ(r.failureText, "Error on Load\n76-Path not found\nStep:9");
    // Start-up creates nothing along the failed path.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(StartupTest, ScreenBelow800x600Ends) {
    struct Case {
        QSize size;
        bool passes;
    } cases[] = {{{1024, 576}, false}, {{799, 600}, false}, {{800, 600}, true}, {{1920, 1080}, true}};
    for (const Case& c : cases) {
        releaseInstanceLock();
        screen = c.size;
        const StartupResult r = runStartup("", hooks);
        EXPECT_EQ(r.outcome == StartupResult::Outcome::ScreenTooSmall, !c.passes) << c.size.width();
        if (!c.passes) {
            // The screen check is step 6 of the load.
            EXPECT_EQ(r.loadStep, 6);
        }
    }
}

TEST_F(StartupTest, NoLanguageAsksFirstAndKeepsTheChoice) {
    // No language in config.ini makes start-up ask for one, even with auto=1.
    config("auto=1\r\n");
    const StartupResult r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::ShowSplash);
    EXPECT_EQ(languageWindows, 1);
    EXPECT_EQ(ctx().gLanguage, 358);
    // The chosen language is written back to config.ini, so the next start does not ask again.
    EXPECT_EQ(ReadINI(path("config.ini"), "CONFIG", "language"), "358");
}

TEST_F(StartupTest, SecondInstanceEndsUnlessMultiIsOne) {
    // Another instance holds the lock of this application folder.
    const int other = ::open(QFile::encodeName(instanceLockPath(app->path())).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    StartupResult r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::SecondInstance);
    EXPECT_FALSE(QFileInfo::exists(path("data/plants.lst")));  // nothing after step 0

    // With multi=1 start-up goes on although the lock is still held by the test.
    config("language=44\r\nmulti=1\r\n");
    r = runStartup("", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::ShowSplash);
    ::close(other);
}

TEST_F(StartupTest, GxWithoutItsGeometryFailsAtStepTwelve) {
    // Top and left are given but no size, so step 12 fails; the graph window is already loaded by
    // then but stays hidden.
    const StartupResult r = runStartup("/GX:123:100:200", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::Failed);
    EXPECT_EQ(r.failureText, "Error on Load\n13-Type mismatch\nStep:12");
    ASSERT_NE(graph(), nullptr);
    EXPECT_FALSE(graph()->isVisible());
}

TEST_F(StartupTest, TableSwitchOpensTheViewerInTableView) {
    const StartupResult r = runStartup("/TABLE:123", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::CommandLine);
    ASSERT_NE(graph(), nullptr);
    EXPECT_TRUE(graph()->isVisible());
    EXPECT_EQ(graph()->viewMode(), viewer::ViewMode::Table);
    // The plant id is taken from the TABLE switch's value.
    EXPECT_EQ(ctx().gPlantId, "123");
    // A command-line start never loads the main menu.
    EXPECT_EQ(WindowModel::instance().loaded(window::kMainMenu), nullptr);
}

TEST_F(StartupTest, GxSwitchSetsTheSmallGeometry) {
    // GX fields are plant, top, left, height, width, the NOHEADER flag and the parent handle, here
    // 0 for none.
    const StartupResult r = runStartup("/GX:123:150:300:3000:4500:NOHEADER:0 /PATH:" + app->path(), hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::CommandLine);
    const AppContext& c = ctx();
    EXPECT_EQ(c.gGXTop, 150);
    EXPECT_EQ(c.gGXLeft, 300);
    EXPECT_EQ(c.gGXHeight, 3000);
    EXPECT_EQ(c.gGXWidth, 4500);
    EXPECT_TRUE(c.gNoHeader);
    EXPECT_EQ(c.gParentHwnd, 0);
    ASSERT_NE(graph(), nullptr);
    EXPECT_EQ(graph()->viewMode(), viewer::ViewMode::Graphic);
    // Each value divided by 15: left 300 -> 20, top 150 -> 10, width 4500 -> 300, height 3000 ->
    // 200.
    EXPECT_EQ(graph()->geometry(), QRect(20, 10, 300, 200));
    EXPECT_FALSE(graph()->barraTop()->isVisible());
}

TEST_F(StartupTest, CommandLineWithoutAValidSwitchOpensNothing) {
    // The lower-case switch is not recognised, so nothing opens, yet the outcome is still
    // CommandLine.
    const StartupResult r = runStartup("/graphic:123", hooks);
    EXPECT_EQ(r.outcome, StartupResult::Outcome::CommandLine);
    EXPECT_FALSE(WindowModel::instance().anyVisible());
}

}  // namespace
}  // namespace tarsel
