// Deleting a span of analog samples: minute bounds, the files touched, all
// or nothing, the acquisition lock and the headless command.
#include "viewer/datadeletion.h"

#include "platform/db.h"
#include "shell/acquisition_lock.h"
#include "support/demoplant.h"
#include "support/fulldisk.h"
#include "support/otheruser.h"
#include "support/pausedrun.h"
#include "support/recordplant.h"
#include "support/tarselctl.h"
#include "support/timezone.h"
#include "support/uselanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

class DeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n : {0, 1, 2}) addFile(QStringLiteral("probe%1.mdb").arg(n), "defaultprobe.mdb");
        addFile("digit0.mdb", "defaultDigit.mdb");
    }
    void addFile(const QString& name, const char* templ) {
        ASSERT_TRUE(QFile::copy(plant.app().path() + "/data/default/" + templ, plant.file(name)));
        for (const char* d : {"2026-03-29 09:59:59", "2026-03-29 10:00:00", "2026-03-29 10:15:00",
                              "2026-03-29 10:30:00", "2026-03-29 10:30:30", "2026-03-29 11:00:00"})
            plant.exec(name, "INSERT INTO data (date, value, PF) VALUES (?,?,?)", {QString(d), 1, 7});
    }
    QStringList dates(const QString& name) {
        db::Database d(plant.file(name), db::Database::ReadOnly);
        return d.texts("SELECT date FROM data ORDER BY date");
    }
    QByteArray bytes(const QString& name) {
        QFile f(plant.file(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    test::RecordPlant plant;
};

TEST_F(DeletionTest, SpanCutToMinutesBoundsIncludedEveryProbeFileNoDigitalRows) {
    const QStringList kept{"2026-03-29 09:59:59", "2026-03-29 10:30:30", "2026-03-29 11:00:00"};
    const QStringList all{"2026-03-29 09:59:59", "2026-03-29 10:00:00", "2026-03-29 10:15:00",
                          "2026-03-29 10:30:00", "2026-03-29 10:30:30", "2026-03-29 11:00:00"};
    // Seconds of the dragged ends are dropped; the order of the ends does not matter.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"2026-03-29 10:00:00", "2026-03-29 10:30:00"},
                 {"2026-03-29 10:00:45", "2026-03-29 10:30:59"},
                 {"2026-03-29 10:30:10", "2026-03-29 10:00:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        test::inEachTimeZone([&] {
            for (const QString f : {"probe0.mdb", "probe1.mdb", "probe2.mdb", "digit0.mdb"}) {
                QFile::remove(plant.file(f));
                addFile(f, f.startsWith("digit") ? "defaultDigit.mdb" : "defaultprobe.mdb");
            }
            const DeleteResult r = DeleteData(plant.dataRoot(), "P1", at(c.from), at(c.to));
            ASSERT_EQ(r.outcome, DeleteOutcome::Done) << deleteMessage(r).toStdString();
            ASSERT_EQ(r.deleted.size(), 3u);
            for (int n = 0; n < 3; ++n) {
                EXPECT_EQ(r.deleted[n].first, QStringLiteral("probe%1.mdb").arg(n));
                EXPECT_EQ(r.deleted[n].second, 3);
                EXPECT_EQ(dates(QStringLiteral("probe%1.mdb").arg(n)), kept);
            }
            EXPECT_EQ(dates("digit0.mdb"), all);
        });
    }
}

TEST_F(DeletionTest, OnlyProbeDigitFilesOfThePlantFolderAreTouched) {
    ASSERT_TRUE(QFile::copy(plant.file("probe1.mdb"), plant.file("probe1.mdb.bak")));
    ASSERT_TRUE(QFile::copy(plant.file("probe1.mdb"), plant.file("probeA.mdb")));
    addFile("device001-1.mdb", "defaultprobe.mdb");
    // A link named like a probe file that leads out of the plant folder.
    const QString outside = plant.dataRoot() + "/elsewhere.mdb";
    ASSERT_TRUE(QFile::copy(plant.file("probe1.mdb"), outside));
    ASSERT_TRUE(QFile::link(outside, plant.file("probe5.mdb")));
    const QStringList untouched{"probe1.mdb.bak", "probeA.mdb", "device001-1.mdb", "digit0.mdb", "alarms.mdb",
                                "system.mdb", "config.mdb"};
    std::map<QString, QByteArray> before;
    for (const QString& f : untouched) before[f] = bytes(f);
    QFile out(outside);
    out.open(QIODevice::ReadOnly);
    const QByteArray outsideBefore = out.readAll();
    out.close();

    // A probe file's name that is a link refuses the deletion, named:
    // nothing is deleted anywhere, the link's end included.
    const std::map<QString, QByteArray> probesBefore{{"probe0.mdb", bytes("probe0.mdb")},
                                                     {"probe1.mdb", bytes("probe1.mdb")},
                                                     {"probe2.mdb", bytes("probe2.mdb")}};
    const DeleteResult linked =
        DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
    EXPECT_EQ(linked.outcome, DeleteOutcome::Failed);
    EXPECT_EQ(linked.file, QStringLiteral("probe5.mdb"));
    EXPECT_TRUE(deleteMessage(linked).contains("probe5.mdb: a link")) << deleteMessage(linked).toStdString();
    for (const auto& [f, b] : probesBefore) EXPECT_EQ(bytes(f), b) << f.toStdString();
    out.open(QIODevice::ReadOnly);
    EXPECT_EQ(out.readAll(), outsideBefore);
    out.close();

    ASSERT_TRUE(QFile::remove(plant.file("probe5.mdb")));
    const DeleteResult r = DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
    ASSERT_EQ(r.outcome, DeleteOutcome::Done);
    EXPECT_EQ(r.deleted.size(), 3u);
    for (const QString& f : untouched) EXPECT_EQ(bytes(f), before[f]) << f.toStdString();
    out.open(QIODevice::ReadOnly);
    EXPECT_EQ(out.readAll(), outsideBefore);
}

TEST_F(DeletionTest, ALockedThirdFileLeavesEveryFileWholeAndIsNamed) {
    // Another connection is writing probe2.mdb.
    db::Database holder(plant.file("probe2.mdb"), db::Database::ReadWrite);
    ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(holder.run("DELETE FROM data WHERE date < ?", {"2026-03-29 10:00:00"}));
    const DeleteResult r =
        DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"), 50);
    holder.exec("ROLLBACK");
    EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
    EXPECT_EQ(r.file, QStringLiteral("probe2.mdb"));
    EXPECT_TRUE(deleteMessage(r).contains("probe2.mdb"));
    EXPECT_TRUE(deleteMessage(r).contains("No file was changed"));
    for (const char* f : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) EXPECT_EQ(dates(f).size(), 6) << f;
}

TEST_F(DeletionTest, AFailingStatementRollsBackTheFilesBeforeIt) {
    // probe1.mdb has no table "data": the statement fails after probe0's rows went.
    QFile::remove(plant.file("probe1.mdb"));
    ASSERT_TRUE(QFile::copy(plant.file("system.mdb"), plant.file("probe1.mdb")));
    plant.exec("probe1.mdb", "ALTER TABLE data RENAME TO other", {});
    const DeleteResult r = DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
    EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
    EXPECT_EQ(r.file, QStringLiteral("probe1.mdb"));
    EXPECT_EQ(dates("probe0.mdb").size(), 6);
    EXPECT_EQ(dates("probe2.mdb").size(), 6);
}

// On a full disk the statement fails and the library has already rolled
// its file back: the box keeps that first reason, told in the user's
// language after the file's name, with no statement and no path, and
// every file keeps its rows.
TEST(DeletionOnAFullDisk, NamesTheFullDiskInTheUsersLanguage) {
    test::RecordPlant plant;  // the application folder with its language files
    QTemporaryDir root;
    test::FullDisk disk(root.path());
    if (!disk.on()) GTEST_SKIP() << "no small file system can be mounted here";
    const QString folder = root.path() + "/data/P1";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"probe0.mdb", "probe1.mdb"}) {
        const QString file = folder + "/" + name;
        ASSERT_TRUE(QFile::copy(plant.app().path() + "/data/default/defaultprobe.mdb", file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        db::Database d(file, db::Database::ReadWrite);
        db::Transaction t(d);
        for (int m = 0; m < 2000; ++m)
            ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?,?,?)",
                              {db::formatDate(at("2026-03-29 00:00:00").addSecs(60 * m)), m * 0.5, m}));
        ASSERT_TRUE(t.commit());
    }
    disk.fill();
    const struct {
        int language;
        const char* text;
    } cases[] = {
        {44, "Error on DeleteData\nprobe0.mdb: No space left on device\nNo file was changed."},
        {34, "Error on DeleteData\nprobe0.mdb: No queda espacio en el dispositivo\n"
             "No se ha modificado ningún archivo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        test::UseLanguage language(c.language);
        const DeleteResult r = DeleteData(root.path(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
        EXPECT_EQ(r.outcome, DeleteOutcome::Failed);
        EXPECT_EQ(deleteMessage(r).toStdString(), c.text);
        for (const char* name : {"probe0.mdb", "probe1.mdb"}) {
            db::Database d(folder + "/" + name, db::Database::ReadOnly);
            EXPECT_EQ(d.texts("SELECT COUNT(*) FROM data").value(0), "2000") << name;
        }
    }
}

TEST_F(DeletionTest, RefusedWhileAnAcquisitionRunsAndForABadKey) {
    {
        acquisition::Guard run("P1", "download");
        ASSERT_TRUE(run.held());
        const DeleteResult r = DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
        EXPECT_EQ(r.outcome, DeleteOutcome::Busy);
    }
    EXPECT_EQ(DeleteData(plant.dataRoot(), "../P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00")).outcome,
              DeleteOutcome::Refused);
    for (const char* f : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) EXPECT_EQ(dates(f).size(), 6) << f;
    EXPECT_FALSE(acquisition::isRunning());
}

TEST_F(DeletionTest, AFolderWithoutProbeFilesDeletesNothing) {
    for (const char* f : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) QFile::remove(plant.file(f));
    const DeleteResult r = DeleteData(plant.dataRoot(), "P1", at("2026-03-29 10:00:00"), at("2026-03-29 10:30:00"));
    EXPECT_EQ(r.outcome, DeleteOutcome::Done);
    EXPECT_TRUE(r.deleted.empty());
    EXPECT_EQ(deleteMessage(r), QString());
}

TEST_F(DeletionTest, TarselctlDeletesExactlyTheSpanAndPrintsRowsPerFile) {
    // A plant like the demo's: two probes, one sample a minute over a day.
    for (const char* f : {"probe0.mdb", "probe1.mdb"}) {
        db::Database d(plant.file(f), db::Database::ReadWrite);
        db::Transaction t(d);
        for (int m = 0; m < 1440; ++m)
            d.run("INSERT INTO data (date, value, PF) VALUES (?,?,?)",
                  {db::formatDate(at("2026-03-30 00:00:00").addSecs(60 * m)), m * 0.5, m});
        ASSERT_TRUE(t.commit());
    }
    QString output;
    const QStringList args{"delete-data", "P1", "--data", plant.dataRoot(), "--from", "2026/03/30 10:00",
                           "--to", "2026/03/30 10:30"};
    EXPECT_EQ(test::runTarselctl(plant.app().path(), args, &output), 2);  // no --yes: nothing happens
    EXPECT_EQ(dates("probe0.mdb").size(), 1446);
    ASSERT_EQ(test::runTarselctl(plant.app().path(), args + QStringList{"--yes"}, &output), 0) << output.toStdString();
    EXPECT_EQ(output, QStringLiteral("probe0.mdb: 31\nprobe1.mdb: 31\nprobe2.mdb: 0\n"));
    EXPECT_EQ(dates("probe0.mdb").size(), 1446 - 31);
    EXPECT_EQ(dates("probe1.mdb").size(), 1446 - 31);
    EXPECT_EQ(dates("digit0.mdb").size(), 6);
    EXPECT_FALSE(dates("probe0.mdb").contains("2026-03-30 10:15:00"));
    EXPECT_TRUE(dates("probe0.mdb").contains("2026-03-30 10:31:00"));
}


TEST(DemoPlantDeletion, TarselctlRemovesExactlyTheSpanFromTheDemoPlant) {
    test::DemoPlant plant;
    ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
    const QStringList files{"probe0", "probe1", "probe2", "probe3", "probe4", "probe5", "probe6", "probe7"};
    auto count = [&](const QString& tag, const char* where) {
        db::Database d(plant.file(tag), db::Database::ReadOnly);
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM data ") + where;
        return d.texts(sql.constData()).value(0).toInt();
    };
    const char* inSpan = "WHERE date >= '2026-03-09 10:00:00' AND date <= '2026-03-09 10:30:00'";
    std::map<QString, int> before;
    for (const QString& f : files + QStringList{"digit0", "device018-0"}) before[f] = count(f, "");
    for (const QString& f : files) ASSERT_EQ(count(f, inSpan), 31) << f.toStdString();

    QString output;
    ASSERT_EQ(test::runTarselctl(plant.app().path(),
                                 {"delete-data", plant.plant(), "--data", plant.dataRoot(), "--from",
                                  "2026/03/09 10:00", "--to", "2026/03/09 10:30", "--yes"},
                                 &output),
              0)
        << output.toStdString();
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(output.contains(f + ".mdb: 31\n")) << output.toStdString();
        EXPECT_EQ(count(f, inSpan), 0);
        EXPECT_EQ(count(f, ""), before[f] - 31);
    }
    // The door and the energy meter keep every row.
    EXPECT_EQ(count("digit0", ""), before["digit0"]);
    EXPECT_EQ(count("device018-0", ""), before["device018-0"]);
}

// A one-day read of two probes by another program, stopped at its first
// batch of rows (as with Ctrl-Z) while it holds the plant, and a deletion
// of half an hour of that day started beside it, which waits for it.
struct DeletionBesideAStoppedRead {
    test::DemoPlant plant;
    test::ChildProgram read;
    test::ChildProgram deletion;
    QString said;
    // `painting`: the stopped program paints the day's graph (a picture),
    // which keeps the plant to its end; else it exports the table.
    bool start(bool painting = false) {
        if (!plant.ok()) return false;
        const QStringList day{plant.plant(), "--data", plant.dataRoot(), "--from", "2026/03/09 00:00",
                              "--to", "2026/03/09 23:59", "--select", "probe0,probe1"};
        const QStringList args = painting ? QStringList{"graph"} + day + QStringList{"--png", plant.app().path() + "/day.png"}
                                          : QStringList{"table-csv"} + day + QStringList{"--out", plant.app().path() + "/read.csv"};
        if (!test::startPausedTarselctl(read, plant.app().path(), args, "samplerows", 1, &said)) return false;
        test::startTarselctlAs(deletion, nullptr, plant.app().path(), plant.app().path(),
                               {"delete-data", plant.plant(), "--data", plant.dataRoot(), "--from", "2026/03/09 10:00",
                                "--to", "2026/03/09 10:30", "--yes"});
        return deletion.waitForStarted(10000);
    }
};

// A deletion is a writer of the plant: beside a read of another program
// that keeps its query open (the export paused after a batch of rows) past
// the database's busy timeout (5 s), `tarselctl delete-data` waits for it,
// first in line; once the read goes on it lets the plant go at its next
// slice, the span is deleted, and the read starts over: it shows the plant
// as the deletion left it, whole.
TEST(DemoPlantDeletion, WaitsForAReadOfAnotherProgramThenDeletes) {
    DeletionBesideAStoppedRead run;
    ASSERT_TRUE(run.start()) << run.plant.output().toStdString() << run.said.toStdString();
    test::DemoPlant& plant = run.plant;
    test::ChildProgram& read = run.read;
    test::ChildProgram& deletion = run.deletion;
    // Past the busy timeout on the deletion's own clock: still waiting.
    EXPECT_FALSE(deletion.waitForFinished(6000)) << deletion.readAllStandardError().toStdString();
    test::letGo(read);
    const test::CtlRun shown = test::finishedRun(read);
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("rows 1409 columns 3")) << shown.out.toStdString();
    const test::CtlRun deleted = test::finishedRun(deletion);
    EXPECT_EQ(deleted.code, 0) << deleted.err.toStdString();
    EXPECT_EQ(deleted.out.count(": 31\n"), 8) << deleted.out.toStdString();
    db::Database d(plant.file("probe0"), db::Database::ReadOnly);
    EXPECT_EQ(d.texts("SELECT COUNT(*) FROM data WHERE date >= '2026-03-09 10:00:00' AND date <= '2026-03-09 10:30:00'"),
              QStringList{"0"});
}

// A deletion that waits for a read that keeps the plant (one stopped at a
// pause, as with Ctrl-Z, or a painting, which never lets go) holds no new
// read back for long: a one-day read of a third program reads the plant as
// it stands and ends while the stopped one still holds the plant, never
// refused as written; the deletion goes once the stopped one has let go
// (the table's read at its next pause, showing the deletion whole; the
// painting at its end, whole, from before it).
TEST(DemoPlantDeletion, AReadBesideADeletionWaitingForAStoppedReadEnds) {
    const struct {
        bool painting;
        const char* shown;
    } cases[] = {{false, "rows 1409 columns 3"}, {true, "probe probe0 rows=1440"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painting ? "a stopped painting" : "a stopped table export");
        DeletionBesideAStoppedRead run;
        ASSERT_TRUE(run.start(c.painting)) << run.plant.output().toStdString() << run.said.toStdString();
        test::DemoPlant& plant = run.plant;
        EXPECT_FALSE(run.deletion.waitForFinished(3000)) << run.deletion.readAllStandardError().toStdString();
        QString output;
        const int code = test::runTarselctl(plant.app().path(),
                                            {"table-csv", plant.plant(), "--data", plant.dataRoot(), "--from",
                                             "2026/03/09 00:00", "--to", "2026/03/09 23:59", "--select", "probe0",
                                             "--out", plant.app().path() + "/third.csv"},
                                            &output);
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains("rows 1440 columns 2")) << output.toStdString();
        // The stopped one still holds the plant: the deletion still waits.
        EXPECT_EQ(run.deletion.state(), QProcess::Running);
        test::letGo(run.read);
        const test::CtlRun shown = test::finishedRun(run.read);
        EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
        EXPECT_TRUE(shown.out.contains(c.shown)) << shown.out.toStdString();
        const test::CtlRun deleted = test::finishedRun(run.deletion);
        EXPECT_EQ(deleted.code, 0) << deleted.err.toStdString();
    }
}

}  // namespace
}  // namespace tarsel::viewer
