// The automatic download from a shell: two simulated recorders on
// loopback (one endpoint with Tarsel NT recorders at 05 and a silent
// address 07, another with one at D2), an automatic installation listing
// the three, `tarselctl auto` for one cycle, and the GUI program `tarsel`
// started offscreen that downloads on its own.
#include "platform/db.h"
#include "platform/ini.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tarsel::test::buildAppDir;

class AutoPrograms : public ::testing::Test {
protected:
    // The test is skipped, not failed, when either helper program is missing from the build
    // folder.
    void SetUp() override {
        if (!QFileInfo(buildAppDir() + "/tarsel-sim").isExecutable() ||
            !QFileInfo(buildAppDir() + "/tarselctl").isExecutable())
            GTEST_SKIP() << "tarsel-sim and tarselctl are not built";
        ASSERT_TRUE(scratch.isValid());
        // Device 05 serves blocks 0 to 59 (60 records) and D2 serves blocks 0 to 74 (75 records),
        // which is why the tests expect LastDownloadedBlock 59 and 74 and row counts of 60 and 75.
        portA = startSim(simA, "[device 05]\nfamily = tarselnt\nserial = 1111\n"
                               "generate = first=0 count=60 start=2024-07-15T10:00 step=600\n");
        portB = startSim(simB, "[device D2]\nfamily = tarselnt\nserial = 1234\n"
                               "generate = first=0 count=75 start=2024-07-16T10:00 step=600\n");
        ASSERT_FALSE(portA.isEmpty());
        ASSERT_FALSE(portB.isEmpty());
        // Keys 5, 7 and 210 are the decimal forms of addresses 05, 07 and D2. Both 5 and 7 point
        // at endpoint A and 210 at endpoint B, and cicles=1 asks for one cycle.
        app.writeFile("config.ini", ("[CONFIG]\r\nlanguage=44\r\nauto=1\r\nmultiip=1\r\nserialtoethernet=1\r\n"
                                     "cicles=1\r\ninterval=1000\r\nsleep=1\r\n"
                                     "[AUTO]\r\n5=???? ????\r\n7=???? ????\r\n210=???? ????\r\n"
                                     "[IP]\r\n5=" + portA + "\r\n7=" + portA + "\r\n210=" + portB + "\r\n")
                                        .toUtf8());
    }
    void TearDown() override {
        // A simulator that never started or has already exited is skipped; the others get five
        // seconds to end after terminate.
        for (tarsel::test::ChildProgram* p : {&simA, &simB}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            p->waitForFinished(5000);
        }
    }

    // Starts tarsel-sim with a configuration; returns its TCP endpoint.
    QString startSim(tarsel::test::ChildProgram& sim, const QString& config) {
        // Each simulator gets its own file, so A and B don't overwrite each other's configuration.
        const QString file = scratch.filePath(QStringLiteral("sim%1.sim").arg(&sim == &simA ? "A" : "B"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        // Port 0 lets the system choose a free TCP port; the simulator prints its endpoint on a
        // "tcp " line before "ready".
        f.write(("[endpoints]\ntcp = 127.0.0.1:0\n" + config).toUtf8());
        f.close();
        sim.start(buildAppDir() + "/tarsel-sim", {"--config", file});
        if (!sim.waitForStarted(5000)) return QString();
        QByteArray out;
        while (!out.contains("ready\n") && sim.waitForReadyRead(5000)) out += sim.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("tcp ")) return QString::fromLatin1(line.mid(4));
        return QString();
    }

    // Each run writes its own trace file, which the tests later search for lines containing MSG.
    QProcessEnvironment environment(const QString& trace) const {
        return tarsel::test::programEnvironment(app.path(), {"TARSEL_TRACE=" + trace, "TARSEL_WAIT_SCALE=0.05"},
                                                {"TARSEL_AUTOANSWER"});
    }
    QString config(const QString& section, const QString& key) const {
        // The cache is cleared because another process wrote the file after it was last read.
        tarsel::ini::clearCache();
        return tarsel::ini::read(app.path() + "/config.ini", section, key);
    }
    QString plants(const QString& section, const QString& key) const {
        tarsel::ini::clearCache();
        return tarsel::ini::read(app.path() + "/data/plants.lst", section, key);
    }
    // The result is -1 when the plant's database won't open or the count returns nothing, so a
    // plant not yet downloaded compares below any expected count.
    qint64 rows(const QString& plant, int probe = 0) const {
        tarsel::db::Database d(app.path() + QStringLiteral("/data/%1/probe%2.mdb").arg(plant).arg(probe),
                               tarsel::db::Database::ReadOnly);
        if (!d.ok()) return -1;
        const QStringList n = d.texts("SELECT COUNT(*) FROM data");
        return n.isEmpty() ? -1 : n.first().toLongLong();
    }
    QStringList traceLines(const QString& trace) const {
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    tarsel::test::TempAppDir app;
    QTemporaryDir scratch;
    tarsel::test::ChildProgram simA, simB;
    QString portA, portB;
};

TEST_F(AutoPrograms, OneCycleOfTarselctlAuto) {
    const QString trace = scratch.filePath("ctl.trace");
    tarsel::test::ChildProgram ctl;
    ctl.setProcessEnvironment(environment(trace));
    ctl.start(buildAppDir() + "/tarselctl", {"auto", "1"});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
    EXPECT_EQ(ctl.exitCode(), 0) << out.toStdString() << ctl.readAllStandardError().toStdString();
    // tarselctl prints one line per row: its number, address and endpoint, then the last record's
    // time or "no data".
    EXPECT_TRUE(out.contains("row 1 05 " + portA + ": 2024-07-15 21:50:00")) << out.toStdString();
    EXPECT_TRUE(out.contains("row 2 07 " + portA + ": no data")) << out.toStdString();
    EXPECT_TRUE(out.contains("row 3 D2 " + portB + ": 2024-07-17 00:20:00")) << out.toStdString();

    EXPECT_EQ(config("AUTO", "5"), "1111");
    // The silent address 07 keeps its initial AUTO value and gets no LASTAUTO entry.
    EXPECT_EQ(config("AUTO", "7"), "???? ????");
    EXPECT_EQ(config("AUTO", "210"), "1234");
    EXPECT_EQ(config("LASTAUTO", "5"), "2024-07-15 21:50:00");
    EXPECT_EQ(config("LASTAUTO", "7"), QString());
    EXPECT_EQ(config("LASTAUTO", "210"), "2024-07-17 00:20:00");
    // Only the two answering recorders are registered as plants, under their serials 1111 and
    // 1234.
    EXPECT_EQ(plants("GENERAL", "numPlants"), "2");
    EXPECT_EQ(plants("1111", "LastDownloadedBlock"), "59");
    EXPECT_EQ(plants("1234", "LastDownloadedBlock"), "74");
    EXPECT_EQ(rows("1111"), 60);
    EXPECT_EQ(rows("1234"), 75);
    EXPECT_TRUE(traceLines(trace).filter("MSG").isEmpty()) << traceLines(trace).join('\n').toStdString();
}

// A download of the cycle that fails (the plant's folder is a file, so
// nothing can be stored) ends the command non-zero, with the error printed
// under its row; the other recorder is downloaded all the same.
TEST_F(AutoPrograms, AFailedDownloadEndsTarselctlAutoNonZero) {
    // A file at data/1111 takes the place of the folder for 05's plant (serial 1111), so row 1
    // fails while D2 is still stored in full.
    app.writeFile("data/1111", "a file where the plant's folder belongs");
    const QString trace = scratch.filePath("ctl.trace");
    tarsel::test::ChildProgram ctl;
    ctl.setProcessEnvironment(environment(trace));
    ctl.start(buildAppDir() + "/tarselctl", {"auto", "1"});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    EXPECT_EQ(ctl.exitCode(), 1) << out.toStdString() << err.toStdString();
    // The row's line is followed on the next line by an indented "error: " line.
    EXPECT_TRUE(out.contains(QRegularExpression("row 1 05 [^\\n]*\\n  error: "))) << out.toStdString();
    EXPECT_TRUE(err.contains("error(s) in the automatic download")) << err.toStdString();
    EXPECT_EQ(rows("1234"), 75);
}

// A visit that keeps two errors (the configuration database of a plant is
// no database: each configuration period read fails): both are printed
// under the row, as many as the command counts.
TEST_F(AutoPrograms, EveryErrorCountedIsPrinted) {
    // The plant's folder exists, but its configuration database is plain text.
    app.writeFile("data/1111/config.mdb", "not a database");
    tarsel::test::ChildProgram ctl;
    ctl.setProcessEnvironment(environment(scratch.filePath("ctl.trace")));
    ctl.start(buildAppDir() + "/tarselctl", {"auto", "1"});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    EXPECT_EQ(ctl.exitCode(), 1) << out.toStdString() << err.toStdString();
    // The number of errors is read from stderr as "N error(s)"; stdout must then hold exactly N
    // "error:" lines and N mentions of config.mdb.
    const QRegularExpressionMatch counted = QRegularExpression("(\\d+) error\\(s\\)").match(err);
    ASSERT_TRUE(counted.hasMatch()) << err.toStdString();
    EXPECT_GE(counted.captured(1).toInt(), 2) << err.toStdString();
    EXPECT_EQ(out.count(QRegularExpression("(^|\\n) *error: ")), counted.captured(1).toInt())
        << out.toStdString() << err.toStdString();
    EXPECT_EQ(out.count("config.mdb"), counted.captured(1).toInt()) << out.toStdString();
}

TEST_F(AutoPrograms, TheProgramDownloadsOnItsOwnWithinOneCycle) {
    if (!QFileInfo(buildAppDir() + "/tarsel").isExecutable()) GTEST_SKIP() << "tarsel is not built";
    // AutodownloadActive=1 makes the GUI start its cycle on its own, with no click.
    ASSERT_TRUE(tarsel::ini::write(app.path() + "/config.ini", "CONFIG", "AutodownloadActive", "1"));
    const QString trace = scratch.filePath("gui.trace");
    tarsel::test::ChildProgram gui;
    gui.setProcessEnvironment(environment(trace));
    gui.start(buildAppDir() + "/tarsel");
    ASSERT_TRUE(gui.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    // The wait reads what the program writes, so its pipes never fill.
    while (t.elapsed() < 15000 && (rows("1111") < 60 || rows("1234") < 75) && gui.state() == QProcess::Running)
        gui.waitForFinished(100);
    // The poll every 100 ms stops at 15 s, when both plants are full, or when the program exits;
    // these checks then decide the outcome.
    EXPECT_EQ(rows("1111"), 60);
    EXPECT_EQ(rows("1234"), 75);
    EXPECT_TRUE(traceLines(trace).contains("SHOW frmAcceso"));
    EXPECT_TRUE(traceLines(trace).filter("MSG").isEmpty()) << traceLines(trace).join('\n').toStdString();
    // kill ends the program once the checks are done, and it gets three seconds to finish.
    gui.kill();
    gui.waitForFinished(3000);
}

}  // namespace
