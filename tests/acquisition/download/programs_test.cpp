// From a shell: block files made by `tarselctl mkblock`, `tarsel-sim` with
// a storage ring of them, and `tarselctl download`; then the files the
// download leaves behind.
#include "platform/ini.h"
#include "support/fulldisk.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using tarsel::ini::read;
using tarsel::test::ChildProgram;

const QString kSerial = QStringLiteral("0012 3456");

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        bin = tarsel::test::buildAppDir();
        // An application folder of its own: its config.ini is written.
        ASSERT_TRUE(tarsel::test::copyTree(bin + "/language", path("app/language")));
        ASSERT_TRUE(tarsel::test::copyTree(bin + "/data", path("app/data")));
        write("app/config.ini", "[CONFIG]\r\nmode=TS1000\r\nts1000=1\r\nauto=0\r\nlanguage=44\r\n"
                                "serialtoethernet=1\r\nsleep=1\r\n");
        QDir().mkpath(path("blocks"));
        env = tarsel::test::programEnvironment(path("app"), {"TARSEL_WAIT_SCALE=0.01"});
    }
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(3000);
        }
    }
    QString path(const QString& rel) const { return dir.path() + "/" + rel; }
    void write(const QString& rel, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Runs a program of the build; its standard output.
    QString run(const QString& program, const QStringList& args, int* rc = nullptr) {
        ChildProgram p;
        p.setProcessEnvironment(env);
        p.start(bin + "/" + program, args);
        EXPECT_TRUE(p.waitForFinished(20000)) << program.toStdString();
        if (rc) *rc = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A block file made by mkblock from a script.
    void makeBlock(int physical, const QByteArray& script) {
        write(QStringLiteral("script%1.txt").arg(physical), script);
        int rc = -1;
        run("tarselctl",
            {"mkblock", path(QStringLiteral("script%1.txt").arg(physical)),
             path(QStringLiteral("blocks/%1.bin").arg(physical))},
            &rc);
        ASSERT_EQ(rc, 0);
    }
    // Starts the simulator with a ring of the block files; its TCP address.
    QString startSim(const QString& ring) {
        sim.setProcessEnvironment(env);
        sim.start(bin + "/tarsel-sim", {"--tcp", "127.0.0.1:0", "--device", "D2", "--ring", ring});
        EXPECT_TRUE(sim.waitForStarted(5000));
        QString tcp;
        while (sim.waitForReadyRead(5000)) {
            const QString out = QString::fromUtf8(sim.readAll());
            for (const QString& line : out.split('\n'))
                if (line.startsWith("tcp ")) tcp = line.mid(4).trimmed();
            if (out.contains("ready")) break;
        }
        return tcp;
    }
    qint64 rows(const QString& file) const {
        SQLite::Database db(path("root/data/" + kSerial + "/" + file).toStdString());
        return db.execAndGet("SELECT COUNT(*) FROM data").getInt64();
    }

    // Starts a program of the build that pauses the `hit`-th time it reaches
    // `point` (the test hook) and waits until it says it paused there.
    std::unique_ptr<ChildProgram> startPaused(const QString& program, const QStringList& args, const QString& point,
                                              int hit = 1) {
        auto p = std::make_unique<ChildProgram>();
        QProcessEnvironment e = env;
        e.insert("TARSEL_PAUSE_AT", point + ":" + QString::number(hit));
        p->setProcessEnvironment(e);
        p->start(bin + "/" + program, args);
        QByteArray said;
        EXPECT_TRUE(p->waitForPause(point.toUtf8().constData(), &said)) << said.toStdString();
        return p;
    }
    // Lets a paused program go on and waits for its end; its standard output.
    static QString resume(ChildProgram& p) {
        p.resume();
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The plant list's live slots, and whether numPlants counts each one.
    QStringList listedPlants(int* numPlants) {
        const QString list = path("root/data/plants.lst");
        tarsel::ini::clearCache();
        *numPlants = read(list, "GENERAL", "numPlants").toInt();
        QStringList keys;
        for (int i = 1; i <= *numPlants + 5; ++i) {
            const QString key = read(list, "GENERAL", QString::number(i));
            if (!key.isEmpty() && read(list, key, "Serial") == key) keys << key;
        }
        return keys;
    }

    QTemporaryDir dir;
    QString bin;
    QProcessEnvironment env;
    ChildProgram sim;
};

TEST_F(Programs, DownloadLeavesTheFilesAsDesigned) {
    makeBlock(2, "header 0:0:0 2024/5/1\n"
                 "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                 "cfgend 0:0:0\n"
                 "sample 0:0:0 33018 32900\n"
                 "sample 0:10:0 33020 32901\n");
    makeBlock(3, "header 0:0:0 2024/5/2\n"
                 "sample 0:0:0 33030 32910\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    ASSERT_FALSE(port.isEmpty());

    int rc = -1;
    const QString out = run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_TRUE(out.contains("input Tarsel 1000|New recorder. Name of the plant (S/N:0012 3456) -> Cold room"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("message 65|Tarsel 1000|The download has finished.")) << out.toStdString();
    EXPECT_TRUE(out.trimmed().endsWith("downloaded"));

    const QString plants = path("root/data/plants.lst");
    EXPECT_EQ(read(plants, "GENERAL", "numPlants"), "1");
    EXPECT_EQ(read(plants, "GENERAL", "1"), kSerial);
    EXPECT_EQ(read(plants, kSerial, "Serial"), kSerial);
    EXPECT_EQ(read(plants, kSerial, "plantname"), "Cold room");
    EXPECT_EQ(read(plants, kSerial, "LastDownloadedBlock"), "1");
    EXPECT_EQ(read(path("app/default.ini"), "DEFAULT", "PLANT"), kSerial);
    const QString config = path("app/config.ini");
    EXPECT_EQ(read(config, "CONFIG", "downloadtype"), "COM");
    EXPECT_EQ(read(config, "CONFIG", "port"), port);
    EXPECT_TRUE(tarsel::ini::keys(config, "AUTO").isEmpty());
    EXPECT_TRUE(tarsel::ini::keys(config, "LASTAUTO").isEmpty());
    for (const char* f : {"config.mdb", "system.mdb", "alarms.mdb", "probe0.mdb", "probe7.mdb", "digit0.mdb"})
        EXPECT_TRUE(QFile::exists(path("root/data/" + kSerial + "/" + f))) << f;
    EXPECT_EQ(rows("probe0.mdb"), 3);
    EXPECT_EQ(rows("probe1.mdb"), 3);
    // Decoded images are given up.
    EXPECT_TRUE(QDir(path("app/bin")).entryList(QDir::Files).isEmpty());

    // A second download reads the block being written again and adds nothing.
    const QString again = run("tarselctl", {"download", port, path("root")}, &rc);
    EXPECT_EQ(rc, 0) << again.toStdString();
    EXPECT_FALSE(again.contains("input "));
    EXPECT_EQ(rows("probe0.mdb"), 3);
}

TEST_F(Programs, AutomaticDownloadStoresTheDevice) {
    makeBlock(2, "header 0:0:0 2024/5/1\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    int rc = -1;
    const QString out = run("tarselctl", {"download", port, path("root"), "--auto"}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_FALSE(out.contains("message ")) << out.toStdString();
    const QString config = path("app/config.ini");
    EXPECT_EQ(read(config, "AUTO", "210"), kSerial);
    EXPECT_FALSE(read(config, "LASTAUTO", "210").isEmpty());
    EXPECT_EQ(read(path("root/data/plants.lst"), kSerial, "plantname"), "Serial: 0012 3456");
}

// With an empty config.ini every setting takes its default: an automatic
// installation that reaches a LAN port over UDP, where this recorder
// answers TCP only. The download says so, on screen in a manual run, as
// the last error and in acquisition.log in an automatic one.
TEST_F(Programs, DownloadWithoutSettingsSaysWhyItFailed) {
    makeBlock(2, "header 0:0:0 2024/5/1\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    for (const bool automatic : {false, true}) {
        write("app/config.ini", "");
        int rc = -1;
        QStringList args{"download", port, path("root")};
        if (automatic) args << "--auto";
        const QString out = run("tarselctl", args, &rc);
        EXPECT_EQ(rc, 1) << out.toStdString();
        const QString why = "No recorder answered at " + port + " (UDP) | The settings file holds no settings";
        if (automatic) {
            EXPECT_FALSE(out.contains("message ")) << out.toStdString();
            EXPECT_TRUE(out.contains("lastError " + why)) << out.toStdString();
            QFile log(path("app/acquisition.log"));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("No recorder answered at " + port));
        } else {
            EXPECT_TRUE(out.contains("message 65|Tarsel 1000|" + why)) << out.toStdString();
        }
    }
}

// A recorder whose plant can't be registered did answer: the download says
// which file could not be saved and why, never that no recorder answered.
// The plant list is a link onto a database (left whole), or another
// process holds its lock (the save waits, then gives up).
TEST_F(Programs, APlantListThatCantBeSavedIsNamedNotANoAnswer) {
    makeBlock(2, "header 0:0:0 2024/5/1\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    const QByteArray db = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x');
    write("root/data/other.mdb", db);
    const QString list = path("root/data/plants.lst");
    ASSERT_TRUE(QFile::link(path("root/data/other.mdb"), list));
    int rc = -1;
    QString out = run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    EXPECT_EQ(rc, 1) << out.toStdString();
    EXPECT_TRUE(out.contains("The plant could not be registered: " + list + ": a database file is never replaced"))
        << out.toStdString();
    EXPECT_FALSE(out.contains("No recorder answered")) << out.toStdString();
    QFile kept(path("root/data/other.mdb"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), db);

    QFile::remove(list);
    write("root/data/plants.lst", "[GENERAL]\r\nnumPlants=0\r\n");
    if (QStandardPaths::findExecutable("flock").isEmpty()) GTEST_SKIP() << "no flock program here";
    ChildProgram holder;
    // One process that takes the lock and keeps it until it is killed.
    holder.start("sh", {"-c", "exec 9>>\"$0\" && flock 9 && exec sleep 60", list + ".lock"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    for (int i = 0; i < 100 && !QFileInfo::exists(list + ".lock"); ++i) QThread::msleep(20);
    QThread::msleep(100);
    out = run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    holder.kill();
    holder.waitForFinished(5000);
    EXPECT_EQ(rc, 1) << out.toStdString();
    EXPECT_TRUE(out.contains("The plant could not be registered: " + list + ": in use by another process"))
        << out.toStdString();
    EXPECT_FALSE(out.contains("No recorder answered")) << out.toStdString();
    // With the holder gone the next download registers the plant at once.
    out = run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_EQ(read(list, kSerial, "plantname"), "Cold room");
}

// Two registrations at once, each paused where it has decided its slot:
// the second one decides from the list as the first one left it, so both
// plants are listed and numPlants counts every slot. A plant added from a
// shell beside a download that registers its recorder, and two additions.
TEST_F(Programs, TwoRegistrationsAtOnceKeepBothPlants) {
    makeBlock(2, "header 0:0:0 2024/5/1\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    const struct {
        const char* name;
        QStringList first;
        QString firstKey;
    } cases[] = {
        {"a download, then an addition", {"download", port, path("root"), "--name=Cold room"}, kSerial},
        {"two additions", {"plants", "--data", path("root"), "add", "1111 2222", "Store"}, "1111 2222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("root")).removeRecursively();
        write("root/data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=0042 7001\r\n\r\n[0042 7001]\r\n"
                                      "Serial=0042 7001\r\nplantname=Old\r\n");
        auto first = startPaused("tarselctl", c.first, "plantlistdecided");
        auto second = startPaused("tarselctl", {"plants", "--data", path("root"), "add", "3333 4444", "Hall"}, "inilock");
        resume(*first);
        EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();
        EXPECT_EQ(resume(*second), "ok\n");
        int numPlants = 0;
        EXPECT_EQ(listedPlants(&numPlants).join(", "), QStringList({"0042 7001", c.firstKey, "3333 4444"}).join(", "));
        EXPECT_EQ(numPlants, 3);
    }
}

// Twenty additions started at once: every one that said "ok" is listed.
TEST_F(Programs, TwentyAdditionsAtOnceAreAllListed) {
    write("root/data/plants.lst", "[GENERAL]\r\nnumPlants=0\r\n");
    std::vector<std::unique_ptr<ChildProgram>> runs;
    QStringList keys;
    // Each waits for the others' saves as long as a user's run would.
    QProcessEnvironment unscaled = env;
    unscaled.remove("TARSEL_WAIT_SCALE");
    for (int i = 0; i < 20; ++i) {
        keys << QStringLiteral("5000 %1").arg(1000 + i);
        runs.push_back(std::make_unique<ChildProgram>());
        runs.back()->setProcessEnvironment(unscaled);
        runs.back()->start(bin + "/tarselctl", {"plants", "--data", path("root"), "add", keys.last(), "Plant"});
    }
    QStringList done;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(60000));
        if (runs[i]->readAllStandardOutput() == "ok\n") done << keys[i];
        else ADD_FAILURE() << runs[i]->readAllStandardError().toStdString();
    }
    int numPlants = 0;
    QStringList listed = listedPlants(&numPlants);
    listed.sort();
    EXPECT_EQ(listed.join(", "), done.join(", "));
    EXPECT_EQ(numPlants, 20);
}

// The view commands run on a plant: the table export, the statistics and
// the graph, each a program of its own.
struct ViewRun {
    std::unique_ptr<ChildProgram> table, stats, graph;
};

// What they printed and wrote once they ended: the table export's output
// and its file whole, the statistics' lines and the graph's line per probe.
QStringList finishViews(ViewRun& r, const QString& csv) {
    QStringList out;
    for (ChildProgram* p : {r.table.get(), r.stats.get(), r.graph.get()}) {
        EXPECT_TRUE(p->waitForFinished(90000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    out << QString::fromUtf8(r.table->readAllStandardOutput());
    QFile f(csv);
    out << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("no file"));
    out << QString::fromUtf8(r.stats->readAllStandardOutput());
    out << QString::fromUtf8(r.graph->readAllStandardOutput()).split('\n').filter(QRegularExpression("^probe "));
    return out;
}

class ProgramViews : public Programs {
protected:
    // Starts the views of the period from 2024/04/20 to `to` with the probes
    // `select` ("probe0,probe1"); their files are named after `tag`.
    ViewRun startViews(const QString& to, const QString& select, const QString& tag) {
        const QStringList period{kSerial, "--data", path("root"), "--from", "2024/04/20 00:00", "--to", to,
                                 "--select", select};
        const auto start = [this](const QStringList& args) {
            auto p = std::make_unique<ChildProgram>();
            p->setProcessEnvironment(env);
            p->start(bin + "/tarselctl", args);
            EXPECT_TRUE(p->waitForStarted(10000));
            return p;
        };
        QFile::remove(csv(tag));
        ViewRun r;
        r.table = start(QStringList{"table-csv"} + period + QStringList{"--out", csv(tag)});
        r.stats = start(QStringList{"stats"} + period);
        r.graph = start(QStringList{"graph"} + period + QStringList{"--png", path(tag + ".png")});
        return r;
    }
    QStringList views(const QString& to, const QString& select, const QString& tag = "views") {
        ViewRun r = startViews(to, select, tag);
        return finishViews(r, csv(tag));
    }
    QString csv(const QString& tag) const { return path(tag + ".csv"); }
    // Starts the simulator again on the ring as the block files are now.
    QString restartSim(const QString& ring) {
        sim.terminate();
        sim.waitForFinished(3000);
        return startSim(ring);
    }
};

// A block written after the plant's newest rows (a recorder whose clock
// was set back): the download paused after it committed the block's rows
// of probe0 but not yet of probe1. The views started then wait for the
// block's flush and read all of its rows in both probes; no view shows
// probe0's rows without probe1's.
TEST_F(ProgramViews, AReadWaitsForTheBlockUnderWayAndShowsAllOfItInEveryProbe) {
    makeBlock(2, "header 0:0:0 2024/5/2\n"
                 "probecfg 0:0:0 2024/5/2 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                 "cfgend 0:0:0\n"
                 "sample 0:0:0 33018 32900\nsample 6:0:0 33019 32901\n"
                 "sample 12:0:0 33020 32902\nsample 18:0:0 33021 32903\n");
    makeBlock(3, "header 0:0:0 2024/5/1\n"
                 "sample 0:0:0 33030 32910\nsample 6:0:0 33031 32911\n"
                 "sample 12:0:0 33032 32912\nsample 18:0:0 33033 32913\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    ASSERT_FALSE(port.isEmpty());
    // The commits that add rows: config.mdb, the first block's probe0 and
    // probe1, then the second block's probe0 (rows older than the newest).
    auto download = startPaused("tarselctl", {"download", port, path("root"), "--name=Cold room"}, "commit", 4);
    ASSERT_EQ(rows("probe0.mdb"), 8);
    ASSERT_EQ(rows("probe1.mdb"), 4);

    ViewRun during = startViews("2024/05/02 23:59", "probe0,probe1", "during");
    // No view ends while the block's flush is under way.
    EXPECT_FALSE(during.table->waitForFinished(300));
    EXPECT_EQ(resume(*download).trimmed().section('\n', -1), "downloaded");
    EXPECT_EQ(download->exitCode(), 0);
    const QStringList shown = finishViews(during, csv("during"));
    ASSERT_EQ(rows("probe1.mdb"), 8);
    EXPECT_TRUE(shown[0].contains("rows 8 columns 3")) << shown[0].toStdString();
    EXPECT_TRUE(shown.contains("probe probe0 rows=8 segments=8")) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("probe probe1 rows=8 segments=8")) << shown.join('\n').toStdString();
    // The output line names the file: the rest is what a read after the download shows.
    EXPECT_EQ(shown.mid(1), views("2024/05/02 23:59", "probe0,probe1").mid(1));
}

// Probes whose rows end long before the others': probe2 stopped after the
// first day (it reads -40.0, which is never stored), probe3 never stored a
// row. A read while the next download holds the plant between two blocks
// shows every row it showed before.
TEST_F(ProgramViews, AReadDuringADownloadShowsEveryRowItShowedBefore) {
    makeBlock(2, "header 0:0:0 2024/4/28\n"
                 "probecfg 0:0:0 2024/4/28 probe=0:1:on:AIR probe=0:1:on:CORE probe=0:1:on:WALL "
                 "probe=0:1:on:DOOR\n"
                 "cfgend 0:0:0\n"
                 "sample 0:0:0 33018 32900 33100 32368\nsample 12:0:0 33019 32901 33101 32368\n");
    makeBlock(3, "header 0:0:0 2024/5/1\n"
                 "sample 0:0:0 33030 32910 32368 32368\nsample 12:0:0 33031 32911 32368 32368\n");
    QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    ASSERT_FALSE(port.isEmpty());
    int rc = -1;
    run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(rows("probe2.mdb"), 2);
    ASSERT_EQ(rows("probe3.mdb"), 0);
    const QString all = "probe0,probe1,probe2,probe3";
    const QStringList before = views("2024/05/03 23:59", all, "before");

    makeBlock(4, "header 0:0:0 2024/5/3\n"
                 "sample 0:0:0 33040 32920 32368 32368\nsample 12:0:0 33041 32921 32368 32368\n");
    port = restartSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    // Paused before the new block's rows are stored (the block being
    // written is read again first): the run holds the acquisition lock.
    auto download = startPaused("tarselctl", {"download", port, path("root")}, "statesaved", 2);
    ASSERT_EQ(rows("probe0.mdb"), 4);
    const QStringList during = views("2024/05/03 23:59", all, "during");
    EXPECT_EQ(resume(*download).trimmed().section('\n', -1), "downloaded");
    EXPECT_EQ(rows("probe0.mdb"), 6);

    // Every line of the export before is in the export during, and the
    // stopped probes' figures and drawn rows are what they were.
    for (const QString& line : before[1].split("\r\n", Qt::SkipEmptyParts))
        EXPECT_TRUE(during[1].contains(line)) << line.toStdString();
    EXPECT_TRUE(during[0].contains("rows 4 columns 4")) << during[0].toStdString();
    EXPECT_EQ(before.filter("probe probe2 "), during.filter("probe probe2 "));
    const auto statsLine = [](const QStringList& v, const QString& name) {
        return v[2].split('\n').filter(name);
    };
    EXPECT_EQ(statsLine(before, "WALL"), statsLine(during, "WALL"));
    EXPECT_EQ(statsLine(before, "DOOR"), statsLine(during, "DOOR"));
}

// A view whose read keeps a probe file open far longer than the
// database's busy timeout while a download flushes a block of the same
// plant: the download waits for it and stores every row.
TEST_F(ProgramViews, ADownloadWaitsForAReadLongerThanTheBusyTimeout) {
    makeBlock(2, "header 0:0:0 2024/5/1\n"
                 "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                 "cfgend 0:0:0\n"
                 "sample 0:0:0 33018 32900\nsample 6:0:0 33019 32901\n");
    QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    int rc = -1;
    run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    ASSERT_EQ(rc, 0);
    makeBlock(3, "header 0:0:0 2024/5/2\n"
                 "sample 0:0:0 33030 32910\nsample 6:0:0 33031 32911\n");
    port = restartSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");

    // The export stops with its query of probe0 open.
    auto reader = startPaused("tarselctl",
                              {"table-csv", kSerial, "--data", path("root"), "--from", "2024/05/01 00:00", "--to",
                               "2024/05/02 23:59", "--select", "probe0,probe1", "--out", csv("slow")},
                              "samplerows", 1);
    ChildProgram download;
    download.setProcessEnvironment(env);
    download.start(bin + "/tarselctl", {"download", port, path("root")});
    ASSERT_TRUE(download.waitForStarted(10000));
    // Past the busy timeout of the database layer (5 s) on the download's
    // own clock: it is still waiting, not failed.
    EXPECT_FALSE(download.waitForFinished(6500)) << download.readAllStandardOutput().toStdString();
    resume(*reader);
    EXPECT_EQ(reader->exitCode(), 0);
    ASSERT_TRUE(download.waitForFinished(60000));
    const QString out = QString::fromUtf8(download.readAllStandardOutput());
    EXPECT_EQ(download.exitCode(), 0) << out.toStdString();
    EXPECT_EQ(out.trimmed().section('\n', -1), "downloaded") << out.toStdString();
    EXPECT_EQ(rows("probe0.mdb"), 4);
    EXPECT_EQ(rows("probe1.mdb"), 4);
}

// A block older than every stored row comes while three other programs
// read a long day of the plant (two statistics and a table export, each
// stopped with its first query open). The block's flush, once it waits,
// is first in line: a fourth view started then waits for it, and the three
// under way let the plant go at their next slice and read again after the
// flush. Each shows what a read after the download shows: the older rows
// in both probes, which none of them could show had it read on.
TEST_F(ProgramViews, ReadsUnderWayLetGoForAWaitingFlushAndReadItWhole) {
    QByteArray day = "header 0:0:0 2024/5/1\n"
                     "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                     "cfgend 0:0:0\n";
    for (int m = 0; m < 1440; ++m)
        day += QStringLiteral("sample %1:%2:0 %3 %4\n").arg(m / 60).arg(m % 60).arg(33000 + m % 50).arg(32900 + m % 40).toUtf8();
    makeBlock(2, day);
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    int rc = -1;
    run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(rows("probe0.mdb"), 1440);
    // The next block, decoded by a program of its own: one flush.
    makeBlock(3, "header 0:0:0 2024/4/30\n"
                 "sample 0:0:0 33200 32800\nsample 12:0:0 33201 32801\n");

    const QStringList period{kSerial, "--data", path("root"), "--from", "2024/04/29 00:00", "--to",
                             "2024/05/02 23:59", "--select", "probe0,probe1"};
    const QStringList tableArgs = QStringList{"table-csv"} + period + QStringList{"--out", csv("under way")};
    const QStringList statsArgs = QStringList{"stats"} + period;
    std::vector<std::unique_ptr<ChildProgram>> underWay;
    underWay.push_back(startPaused("tarselctl", tableArgs, "samplerows"));
    underWay.push_back(startPaused("tarselctl", statsArgs, "samplerows"));
    underWay.push_back(startPaused("tarselctl", statsArgs, "samplerows"));
    auto flush = startPaused("tarselctl", {"decode", path("blocks/3.bin"), path("root"), kSerial, "3"}, "flushwaits");

    ChildProgram late;
    late.setProcessEnvironment(env);
    late.start(bin + "/tarselctl", statsArgs);
    ASSERT_TRUE(late.waitForStarted(10000));
    EXPECT_FALSE(late.waitForFinished(500)) << "a read started while a flush waited";
    for (auto& p : underWay) p->resume();
    // Each lets the plant go at its next slice and waits for the flush.
    for (auto& p : underWay) EXPECT_FALSE(p->waitForFinished(300)) << "a read ran on past a waiting flush";
    EXPECT_EQ(resume(*flush).trimmed().section('\n', -1), "decoded");
    EXPECT_EQ(flush->exitCode(), 0);
    ASSERT_EQ(rows("probe0.mdb"), 1442);
    ASSERT_EQ(rows("probe1.mdb"), 1442);

    const QString statsAfter = run("tarselctl", statsArgs, &rc);
    ASSERT_EQ(rc, 0);
    const QString tableAfter = run("tarselctl", QStringList{"table-csv"} + period + QStringList{"--out", csv("after")}, &rc);
    ASSERT_EQ(rc, 0);
    const auto finished = [](ChildProgram& p) {
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        p.setReadChannel(QProcess::StandardOutput);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(finished(*underWay[0]).contains("rows 1442 columns 3"));
    const auto fileOf = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no file");
    };
    EXPECT_EQ(fileOf(csv("under way")), fileOf(csv("after")));
    EXPECT_TRUE(tableAfter.contains("rows 1442 columns 3")) << tableAfter.toStdString();
    EXPECT_EQ(finished(*underWay[1]), statsAfter);
    EXPECT_EQ(finished(*underWay[2]), statsAfter);
    EXPECT_EQ(finished(late), statsAfter);
}

// A block's flush that ends between its files: the download killed right
// after probe0's commit of the second block, or failing there on a full
// disk at probe1. Until the next download the views show the files as the
// flush left them: the block's rows in probe0 and none of them in probe1
// (the files committed before the end, never rows of a file half written).
// The next download stores that block again and completes it: every row
// once, the views those of a download that never stopped.
TEST_F(ProgramViews, AFlushEndedBetweenItsFilesShowsItsCommittedFilesUntilTheNextDownload) {
    makeBlock(2, "header 0:0:0 2024/5/1\n"
                 "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                 "cfgend 0:0:0\n"
                 "sample 0:0:0 33018 32900\nsample 12:0:0 33019 32901\n");
    makeBlock(3, "header 0:0:0 2024/5/2\n"
                 "sample 0:0:0 33030 32910\nsample 6:0:0 33031 32911\n"
                 "sample 12:0:0 33032 32912\nsample 18:0:0 33033 32913\n");
    makeBlock(4, "header 0:0:0 2024/5/3\n"
                 "sample 0:0:0 33040 32920\n");
    const QString port = startSim("D2 folder=" + path("blocks") + " fbs=2 fbe=200");
    ASSERT_FALSE(port.isEmpty());
    const QString to = "2024/05/03 23:59", both = "probe0,probe1";
    int rc = -1;
    run("tarselctl", {"download", port, path("root"), "--name=Cold room"}, &rc);
    ASSERT_EQ(rc, 0);
    const QStringList whole = views(to, both, "whole");
    ASSERT_EQ(rows("probe0.mdb"), 7);

    // What the views show after the flush ended: block 2/5/1 whole, the
    // second block's rows of probe0 alone (CORE empty on 2024/5/2).
    const QString shownAfterTheEnd =
        "Date,AIR,CORE,\r\n"
        "2024/05/01 00:00:00,25,13.2,\r\n2024/05/01 12:00:00,25.1,13.3,\r\n"
        "2024/05/02 00:00:00,26.2,,\r\n2024/05/02 06:00:00,26.3,,\r\n"
        "2024/05/02 12:00:00,26.4,,\r\n2024/05/02 18:00:00,26.5,,\r\n";
    const struct {
        const char* name;
        bool fullDisk;  // else killed
    } cases[] = {{"killed after probe0's commit", false}, {"a full disk at probe1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("root")).removeRecursively();
        QDir().mkpath(path("root"));
        std::unique_ptr<tarsel::test::FullDisk> disk;
        // The commits that add rows: config.mdb, the first block's probe0
        // and probe1, then the second block's probe0 (the 4th).
        if (!c.fullDisk) {
            ChildProgram p;
            QProcessEnvironment e = env;
            e.insert("TARSEL_CRASH_AT", "commit:4");
            p.setProcessEnvironment(e);
            p.start(bin + "/tarselctl", {"download", port, path("root"), "--name=Cold room"});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitStatus(), QProcess::CrashExit);
        } else {
            disk = std::make_unique<tarsel::test::FullDisk>(path("root"), 8 * 1024 * 1024);
            if (!disk->on()) {
                std::printf("[ skipped ] %s: no small file system can be mounted here\n", c.name);
                continue;
            }
            auto download = startPaused("tarselctl", {"download", port, path("root"), "--name=Cold room"}, "commit", 4);
            disk->fill();
            const QString out = resume(*download);
            EXPECT_EQ(download->exitCode(), 1) << out.toStdString();
            EXPECT_TRUE(out.contains("13-probe1.mdb: No space left on device | Adding probes Mdb counter:1"))
                << out.toStdString();
            QFile::remove(path("root/.filler"));
        }
        ASSERT_EQ(rows("probe0.mdb"), 6);
        ASSERT_EQ(rows("probe1.mdb"), 2);
        const QStringList shown = views(to, both, "ended");
        EXPECT_TRUE(shown[0].contains("rows 6 columns 3")) << shown[0].toStdString();
        EXPECT_TRUE(shown[1].endsWith(shownAfterTheEnd)) << shown[1].toStdString();
        EXPECT_TRUE(shown.contains("probe probe0 rows=6 segments=6")) << shown.join('\n').toStdString();
        EXPECT_TRUE(shown.contains("probe probe1 rows=2 segments=2")) << shown.join('\n').toStdString();

        // The next download completes the block: every row once.
        const QString out = run("tarselctl", {"download", port, path("root")}, &rc);
        EXPECT_EQ(rc, 0) << out.toStdString();
        EXPECT_EQ(rows("probe0.mdb"), 7);
        EXPECT_EQ(rows("probe1.mdb"), 7);
        EXPECT_EQ(views(to, both, "completed").mid(1), whole.mid(1));
    }
}

TEST_F(Programs, RefusedArguments) {
    int rc = -1;
    run("tarselctl", {"download", "127.0.0.1:1"}, &rc);
    EXPECT_EQ(rc, 2);
    run("tarselctl", {"download", "127.0.0.1:1", path("root"), "--addr=XYZ"}, &rc);
    EXPECT_EQ(rc, 2);
}

}  // namespace
