// The GUI program itself, started as another process under the offscreen
// platform, observed through its trace and exit code.
#include "platform/ini.h"
#include "support/probefixtures.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\n"); }
    void TearDown() override {
        for (auto& p : running) {
            p->kill();
            p->waitForFinished(2000);
        }
    }

    QString tracePath(int n) const { return scratch.path() + QStringLiteral("/trace%1.txt").arg(n); }
    QStringList trace(int n) const {
        QFile f(tracePath(n));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Starts the program; `n` names its trace file.
    ChildProgram* start(int n, const QStringList& args = {}, const QString& platform = "offscreen") {
        auto p = std::make_unique<ChildProgram>();
        QProcessEnvironment env = programEnvironment(app.path(), {"TARSEL_TRACE=" + tracePath(n)});
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("TARSEL_AUTOANSWER", "1");
        env.insert("TARSEL_WAIT_SCALE", "0.1");
        for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it) env.insert(it.key(), it.value());
        p->setProcessEnvironment(env);
        p->setProgram(buildAppDir() + "/tarsel");
        p->setArguments(args);
        p->start();
        EXPECT_TRUE(p->waitForStarted(3000));
        running.push_back(std::move(p));
        return running.back().get();
    }
    // Lets `ms` pass, reading what the programs wrote meanwhile (so none
    // waits on a full pipe).
    void idle(int ms) {
        QThread::msleep(ms);
        for (auto& p : running)
            if (p->state() == QProcess::Running) p->waitForReadyRead(0);
    }
    bool waitForLine(int n, const QString& line, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (trace(n).contains(line)) return true;
            idle(20);
        }
        return trace(n).contains(line);
    }
    // Whether the trace shows `seen` within `ms`, returning as soon as it
    // does. A check that something does not happen waits for the line that
    // would show it, well past the scaled delays it could follow.
    bool within(int n, int ms, const std::function<bool(const QStringList&)>& seen) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (seen(trace(n))) return true;
            idle(20);
        }
        return seen(trace(n));
    }
    // Exit code of a program that ends by itself, -1 when it did not.
    static int finished(ChildProgram* p, int ms = 15000) {
        if (!p->waitForFinished(ms)) return -1;
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
    }

    TempAppDir app;
    QTemporaryDir scratch;
    QMap<QString, QString> extraEnv;  // added to the program's environment
    std::vector<std::unique_ptr<ChildProgram>> running;
};

TEST_F(ProgramTest, SplashThenMainMenu) {
    QElapsedTimer t;
    t.start();
    start(1);
    ASSERT_TRUE(waitForLine(1, "SHOW frmAcceso", 15000));
    // 3000 ms scaled by 0.1.
    EXPECT_GE(t.elapsed(), 300);
    // The splash closes right after the menu shows; its line may follow a moment later.
    ASSERT_TRUE(waitForLine(1, "CLOSE frmSplash", 15000));
    EXPECT_EQ(trace(1).mid(0, 3), (QStringList{"SHOW frmSplash", "SHOW frmAcceso", "CLOSE frmSplash"}));
}

TEST_F(ProgramTest, SecondInstanceEndsSilentlyUnlessMultiIsOne) {
    start(1);
    ASSERT_TRUE(waitForLine(1, "SHOW frmSplash", 15000));
    EXPECT_EQ(finished(start(2)), 0);
    EXPECT_EQ(trace(2).filter("SHOW").size(), 0);
    EXPECT_EQ(trace(2).last(), "END second instance|0");

    app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\nmulti=1\r\n");
    start(3);
    EXPECT_TRUE(waitForLine(3, "SHOW frmSplash", 15000));
}

TEST_F(ProgramTest, SmallScreenShowsTheMessageAndEndsWithOne) {
    app.writeFile("screen.json",
                  R"({"screens":[{"name":"small","x":0,"y":0,"width":1024,"height":576,"logicalDpi":96}]})");
    ChildProgram* p = start(1, {}, "offscreen:configfile=" + app.path() + "/screen.json");
    EXPECT_EQ(finished(p), 1);
    const QStringList lines = trace(1);
    EXPECT_TRUE(lines.contains("MSG 1|Tarsel 1000|This program needs a screen of at least 800 x 600 pixels."));
    EXPECT_EQ(lines.filter("SHOW").size(), 0);
}

TEST_F(ProgramTest, GxWithoutGeometryFailsOnLoadAtStepTwelve) {
    EXPECT_EQ(finished(start(1, {"/GX:123:100:200"})), 1);
    const QStringList msg = trace(1).filter("MSG");
    ASSERT_EQ(msg.size(), 1);
    EXPECT_TRUE(msg[0].contains("Error on Load"));
    EXPECT_TRUE(msg[0].endsWith("Step:12"));
}

TEST_F(ProgramTest, TableSwitchOpensTheViewerInTableViewWithoutMenu) {
    ChildProgram* p = start(1, {"/TABLE:123"});
    ASSERT_TRUE(waitForLine(1, "VIEW frmGrafico TABLE", 15000));
    EXPECT_TRUE(trace(1).contains("SHOW frmGrafico"));
    // The scaled splash delay is a few hundred milliseconds.
    EXPECT_FALSE(within(1, 3000, [](const QStringList& l) {
        return l.contains("SHOW frmAcceso") || l.contains("SHOW frmSplash");
    })) << trace(1).join("\n").toStdString();
    EXPECT_EQ(p->state(), QProcess::Running);
}

TEST_F(ProgramTest, GraphicSwitchLoadsThePlantInTheGraphWindow) {
    ASSERT_TRUE(makeOneProbePlant(app.path(), "P1"));
    ChildProgram* p = start(1, {"/GRAPHIC:P1"});
    ASSERT_TRUE(waitForLine(1, "VIEW frmGrafico GRAPHIC", 15000));
    EXPECT_TRUE(trace(1).contains("LOAD frmGrafico P1"));
    EXPECT_TRUE(trace(1).contains("SHOW frmGrafico"));
    EXPECT_TRUE(trace(1).filter("MSG").isEmpty());
    EXPECT_EQ(p->state(), QProcess::Running);
}

TEST_F(ProgramTest, GxWithAHostThatCannotHoldTheWindowStaysTopLevelAndSaysWhy) {
    ASSERT_TRUE(makeOneProbePlant(app.path(), "P1"));
    ChildProgram* p = start(1, {"/GX:P1:0:0:6000:9000:NOHEADER:123456"});
    ASSERT_TRUE(waitForLine(1, "VIEW frmGrafico GRAPHIC", 15000));
    ASSERT_TRUE(waitForLine(1, "MSG 65|Tarsel 1000|The graph cannot be placed into the calling program's window; it opens as a window of its own.", 5000))
        << trace(1).join("\n").toStdString();
    EXPECT_EQ(trace(1).filter("EMBED refused 123456").size(), 1);
    EXPECT_EQ(trace(1).filter("MSG").size(), 1);
    EXPECT_EQ(p->state(), QProcess::Running);
}

TEST_F(ProgramTest, CommandLineWithoutValidSwitchEnds) {
    EXPECT_EQ(finished(start(1, {"/graphic:123"})), 0);
    EXPECT_EQ(trace(1).filter("SHOW").size(), 0);
}

TEST_F(ProgramTest, NoLanguageShowsTheFirstRunWindowBeforeTheSplash) {
    app.writeFile("config.ini", "[CONFIG]\r\nauto=0\r\n");
    start(1);
    ASSERT_TRUE(waitForLine(1, "SHOW frmFirstLanguage", 15000));
    // The splash waits for the choice: nothing else is shown or asked.
    EXPECT_FALSE(within(1, 3000, [](const QStringList& l) { return l.size() > 1; }))
        << trace(1).join("\n").toStdString();
    EXPECT_EQ(trace(1), QStringList{"SHOW frmFirstLanguage"});
}

// config.ini leading onto a database can't tell the language: the refusal
// is told in the system's, before the first-run language window, on a
// screen of 800 x 600; nothing goes to acquisition.log instead.
TEST_F(ProgramTest, ConfigOnADatabaseIsToldFirstInTheSystemsLanguage) {
    ASSERT_TRUE(makeOneProbePlant(app.path(), "P1"));
    QFile::remove(app.path() + "/config.ini");
    ASSERT_TRUE(QFile::link(app.path() + "/data/P1/probe0.mdb", app.path() + "/config.ini"));
    app.writeFile("screen.json",
                  R"({"screens":[{"name":"small","x":0,"y":0,"width":800,"height":600,"logicalDpi":96}]})");
    const struct {
        const char* locale;
        int language;
    } cases[] = {{"en_GB", 44}, {"es_ES", 34}};
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        const QString locale = QString::fromLatin1(c.locale);
        extraEnv = {{"LC_ALL", locale + ".UTF-8"}, {"LANG", locale + ".UTF-8"}, {"LANGUAGE", locale}};
        ChildProgram* p = start(n, {}, "offscreen:configfile=" + app.path() + "/screen.json");
        ASSERT_TRUE(waitForLine(n, "SHOW frmFirstLanguage", 15000)) << trace(n).join("\n").toStdString();
        const QString lan = app.path() + QStringLiteral("/language/%1.lan").arg(c.language);
        const QString told = "MSG 16|Tarsel 1000|" + ini::read(lan, "GENERAL", "102") + " " + app.path() +
                             "/config.ini: " + ini::read(lan, "FILES", "19");
        EXPECT_EQ(trace(n).mid(0, 2), (QStringList{told, "SHOW frmFirstLanguage"})) << c.locale;
        EXPECT_FALSE(QFileInfo::exists(app.path() + "/acquisition.log")) << c.locale;
        p->kill();
        p->waitForFinished(5000);
    }
}

// A settings file that stays unreadable is told once in a run, though the
// start-up reads it before its box and again after it: one box, or in an
// automatic installation one line of acquisition.log.
TEST_F(ProgramTest, AFileThatStaysUnreadableIsToldOnce) {
    extraEnv = {{"TARSEL_READ_FAULT", "open:languages.lan:EIO"}};
    const QString named = app.path() + "/language/languages.lan: Input/output error";
    const struct {
        const char* config;
        bool automatic;
    } cases[] = {{"[CONFIG]\r\nlanguage=44\r\nauto=0\r\n", false}, {"[CONFIG]\r\nlanguage=44\r\n", true}};
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        SCOPED_TRACE(c.automatic ? "automatic" : "manual");
        app.writeFile("config.ini", c.config);
        QFile::remove(app.path() + "/acquisition.log");
        ChildProgram* p = start(n);
        ASSERT_TRUE(waitForLine(n, "SHOW frmAcceso", 15000)) << trace(n).join("\n").toStdString();
        // The menu's own reads and any box queued at its start have run.
        QThread::msleep(1500);
        QFile log(app.path() + "/acquisition.log");
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_EQ(trace(n).filter(named).size(), c.automatic ? 0 : 1) << trace(n).join("\n").toStdString();
        EXPECT_EQ(logged.count(named), c.automatic ? 1 : 0) << logged.toStdString();
        p->kill();
        p->waitForFinished(5000);
    }
}

}  // namespace
}  // namespace tarsel::test
