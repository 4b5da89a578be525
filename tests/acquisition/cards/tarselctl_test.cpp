// The card imports from a shell: `tarselctl sd`, `ntimport` and `krvt` on
// small card trees, and what they leave in config.ini, default.ini,
// plants.lst and the plant databases; an NT import that views of other
// programs read while it runs.
#include "cardsfixture.h"

#include "platform/ini.h"
#include "support/otheruser.h"
#include "support/pausedrun.h"
#include "support/tarselctl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::cards::test {
namespace {

class Tarselctl : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        if (!QFileInfo(tarsel::test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
        setConfig("dataPath", dataRoot());
        setConfig("auto", "0");
        setConfig("language", "44");
    }
    // Runs tarselctl; its exit code, and its standard output in `output`.
    int run(const QStringList& args, QString* output) {
        const int code = tarsel::test::runTarselctl(app->path(), args, output, true);
        ini::clearCache();
        return code;
    }
};


TEST_F(Tarselctl, SdImportsATarsel1000Card) {
    for (int n : {7, 8, 10}) cardFile(QStringLiteral("TSDATA/abcd1234/bin/%1.bin").arg(n), sampleBlock(n));
    QString out;
    ASSERT_EQ(run({"sd", card(), "--name=Freezer"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("plant abcd 1234 from abcd1234 decoded 7,8 failed - position 1\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("input Tarsel 1000|" + text("DOWNLOAD", "103") + " (S/N:abcd 1234) -> Freezer"));
    EXPECT_EQ(plants().lastDownloadedBlock("abcd 1234"), 1);
    EXPECT_EQ(plants().plantName("abcd 1234"), "Freezer");
    EXPECT_EQ(defaultPlant(), "abcd 1234");
    EXPECT_EQ(count("abcd 1234", "probe0.mdb"), 2);
    EXPECT_EQ(configValue("CONFIG", "downloadtype"), "");  // the card was given, not selected

    // Again: nothing new.
    ASSERT_EQ(run({"sd", card()}, &out), 0);
    EXPECT_TRUE(out.contains("decoded 8 failed - position 1\n")) << out.toStdString();
    EXPECT_EQ(count("abcd 1234", "probe0.mdb"), 2);
    EXPECT_EQ(plants().numPlants(), 1);
}

TEST_F(Tarselctl, SdAndNtimportImportNtFiles) {
    cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    cardFile("abc_A.txt", "not a data file\r\n");
    QString out;
    ASSERT_EQ(run({"sd", card(), "--name=Room"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("card tarselnt\nplant 42 from 0042_A.txt\nskipped abc_A.txt\n")) << out.toStdString();
    EXPECT_EQ(plants().loadPlants(), QStringList{"42"});
    EXPECT_EQ(defaultPlant(), "42");
    EXPECT_EQ(count("42", "probe0.mdb"), 1);
    EXPECT_EQ(count("42", "probe2.mdb"), 1);
    EXPECT_EQ(rows("42", "config.mdb", "SELECT Nombre FROM config_net0_A"), QStringList{"Air"});

    ASSERT_EQ(run({"ntimport", card()}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("file 0042_A.txt plant 42 header ok samples 1 added 0 present 2 below 1 malformed 0\n"))
        << out.toStdString();
    ASSERT_EQ(run({"ntimport", card() + "/0042_A.txt", "--plant=77"}, &out), 0);
    EXPECT_EQ(count("77", "probe0.mdb"), 1);
    EXPECT_EQ(plants().loadPlants(), QStringList{"42"});  // the text import registers no plant
    EXPECT_EQ(run({"ntimport", card() + "/0042_A.txt", "--plant=../x"}, &out), 2);
    EXPECT_EQ(run({"ntimport", card() + "/none.txt"}, &out), 2);
}

TEST_F(Tarselctl, KrvtImportsTheRecordFiles) {
    cardFile("0042_LOG.REC", "Date;Time;Flags;PROBE1;PROBE2\r\n\r\n15/07/2024;14:05:00;0;21.5\xB0" "C;FAULT");
    QString out;
    ASSERT_EQ(run({"krvt", card(), "--name=Truck"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("file 0042_LOG.REC plant KRVT-0042 rows 1 added 2 present 0 malformed 0\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("message 65|KRVT 1800|Descarga completada!\n"));
    EXPECT_EQ(plants().plantName("KRVT-0042"), "Truck");
    EXPECT_EQ(rows("KRVT-0042", "probe0.mdb", "SELECT date, value FROM data"),
              QStringList{"2024-07-15 14:05:00|21.5"});
    EXPECT_EQ(rows("KRVT-0042", "probe1.mdb", "SELECT date, value FROM data"),
              QStringList{"2024-07-15 14:05:00|32767"});
    ASSERT_EQ(run({"krvt", card()}, &out), 0);
    EXPECT_TRUE(out.contains("added 0 present 2")) << out.toStdString();
    EXPECT_EQ(run({"krvt", card() + "/missing"}, &out), 2);
    EXPECT_EQ(run({"krvt", card(), "--bogus"}, &out), 2);
}

// A card whose only plant the plant list refuses (write-protected) imports
// nothing: the command names it and exits 1, as a download does whose
// recorder the list refuses.
TEST_F(Tarselctl, ACardPlantTheListRefusesFailsTheImport) {
    const struct {
        const char* command;
        const char* file;
        QByteArray bytes;
        const char* name;  // the card's name for the plant
        const char* plant;
    } cases[] = {
        {"sd", "TSDATA/abcd1234/bin/7.bin", sampleBlock(7), "abcd1234", "abcd 1234"},
        {"krvt", "0042_LOG.REC", "Date;Time;Flags;PROBE1\r\n\r\n15/07/2024;14:05:00;0;21.5C\r\n", "0042_LOG.REC",
         "KRVT-0042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QString file = cardFile(QString::fromLatin1(c.file), c.bytes);
        ASSERT_TRUE(plants().createIfMissing("TS1000"));
        const QByteArray list = QFile::encodeName(plants().file());
        ASSERT_EQ(::chmod(list.constData(), 0444), 0);
        QString out;
        const int code = run({c.command, card(), "--name=Truck"}, &out);
        ::chmod(list.constData(), 0644);
        EXPECT_EQ(code, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("not registered %1\n").arg(c.name))) << out.toStdString();
        EXPECT_TRUE(plants().loadPlants().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dataRoot() + "/data/" + c.plant + "/probe0.mdb"));
        QFile::remove(file);
    }
}

// A registration that failed says what failed: a card plant that is in the
// list but whose files could not be made (a template missing) is told as
// such, naming the file, and stays listed for its next import; a full plant
// list says it is full. Each imports nothing of the card and exits 1.
TEST_F(Tarselctl, AFailedRegistrationSaysWhatFailed) {
    const QString alarms = app->path() + "/data/default/defaultAlarms.mdb";
    const auto fillList = [&] { ASSERT_TRUE(ini::write(plants().file(), "GENERAL", "numPlants", "32767")); };
    const QString full = plants().file() + ": " + text("PLANTLIST", "110").arg(32767);
    const struct {
        const char* name;
        const char* command;
        const char* file;
        QByteArray bytes;
        std::function<void()> spoil;
        QString line;  // the command's line for the card
        QString told;  // in a box
        QString named; // the file the box names, with its reason after it
        const char* plant;
        bool listed;
    } cases[] = {
        {"krvt, a template missing", "krvt", "0042_LOG.REC", "Date;Time;Flags;PROBE1\r\n\r\n15/07/2024;14:05:00;0;21.5C\r\n",
         [&] { ASSERT_TRUE(QFile::remove(alarms)); }, "files not made 0042_LOG.REC\n",
         text("DOWNLOAD", "318").arg("KRVT-0042"), alarms + ": ", "KRVT-0042", true},
        {"krvt, the list full", "krvt", "0042_LOG.REC", "Date;Time;Flags;PROBE1\r\n\r\n15/07/2024;14:05:00;0;21.5C\r\n",
         fillList, "not registered 0042_LOG.REC\n", text("DOWNLOAD", "317"), full, "KRVT-0042", false},
        {"sd, the list full", "sd", "TSDATA/abcd1234/bin/7.bin", sampleBlock(7), fillList,
         "not registered abcd1234\n", text("DOWNLOAD", "151"), full, "abcd 1234", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = cardFile(QString::fromLatin1(c.file), c.bytes);
        ASSERT_TRUE(plants().createIfMissing("TS1000"));
        c.spoil();
        QString out;
        const int code = run({c.command, card(), "--name=Truck"}, &out);
        EXPECT_EQ(code, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(c.line)) << out.toStdString();
        EXPECT_TRUE(out.contains("message 16|Tarsel 1000|" + c.told + " ")) << out.toStdString();
        EXPECT_TRUE(out.contains(c.named)) << out.toStdString();
        EXPECT_FALSE(out.contains(text("DOWNLOAD", "151") + " " + plants().file() + "\n")) << out.toStdString();
        EXPECT_EQ(plants().findSlot(c.plant) > 0, c.listed);
        EXPECT_FALSE(QFileInfo::exists(plantPath(c.plant, "probe0.mdb")));
        QFile::remove(file);
        QFile::remove(plants().file());
        if (!QFileInfo::exists(alarms)) {
            ASSERT_TRUE(QFile::copy(tarsel::test::buildAppDir() + "/data/default/defaultAlarms.mdb", alarms));
        }
        ini::clearCache();
    }
}

constexpr int kLines = 2500;  // two chunks and a half

// An NT text import read by the views of other programs while it runs:
// `tarselctl ntimport` held between two of its chunks, and inside a chunk
// right after its first probe file's commit; a `table-csv` read then shows
// every sample line with all of its probes, never one probe alone.
class NtImportReads : public Tarselctl {
protected:
    void SetUp() override {
        Tarselctl::SetUp();
        if (IsSkipped()) return;
        // Three probes, a line a minute from 2024-03-01 00:00.
        QStringList body{"Nr  Time      T1    T2    T3"};
        for (int n = 0; n < kLines; ++n) {
            if (n % 1440 == 0) body << QStringLiteral("%1/03/2024").arg(1 + n / 1440, 2, 10, QLatin1Char('0'));
            const int minute = n % 1440;
            body << QStringLiteral("%1 %2:%3:00 %4 %5 %6")
                        .arg(n + 1)
                        .arg(minute / 60, 2, 10, QLatin1Char('0'))
                        .arg(minute % 60, 2, 10, QLatin1Char('0'))
                        .arg(n % 50)
                        .arg(n % 40 + 0.5)
                        .arg(-(n % 30));
        }
        file = cardFile("0042_A.txt", ntFile({"T1: Air", "T2: Floor", "T3: Wall"}, body));
    }
    // `tarselctl table-csv` of the three probes over the file's days.
    QStringList tableArgs() const {
        return {"table-csv", "42", "--data", dataRoot(), "--from", "2024/03/01 00:00", "--to", "2024/03/02 23:59",
                "--select", "probe0,probe1,probe2", "--out", csv()};
    }
    QString csv() const { return sandbox() + "/table.csv"; }
    // No sample line of the export ("date,T1,T2,T3,") lacks a probe's value.
    void expectWholeLines() const {
        QFile f(csv());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList partial;
        for (const QString& line : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            if (line.startsWith("2024/") && line.split(',').mid(1, 3).contains(QString())) partial << line;
        EXPECT_TRUE(partial.isEmpty()) << partial.size() << " lines lack a probe, the first: "
                                       << partial.value(0).toStdString();
    }
    QString plantFolder() const { return dataRoot() + "/data/42"; }

    QString file;
};

TEST_F(NtImportReads, BetweenTwoChunksEveryLineHasAllItsProbes) {
    tarsel::test::ChildProgram import;
    QString said;
    ASSERT_TRUE(tarsel::test::startPausedTarselctl(import, app->path(), {"ntimport", file}, "ntchunk", 1, &said))
        << said.toStdString();
    tarsel::test::ChildProgram read;
    tarsel::test::startTarselctlAs(read, nullptr, app->path(), sandbox(), tableArgs());
    const tarsel::test::CtlRun shown = tarsel::test::finishedRun(read);
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("rows 1000 columns 4")) << shown.out.toStdString();
    expectWholeLines();

    tarsel::test::letGo(import);
    const tarsel::test::CtlRun imported = tarsel::test::finishedRun(import);
    EXPECT_EQ(imported.code, 0) << imported.out.toStdString();
    tarsel::test::startTarselctlAs(read, nullptr, app->path(), sandbox(), tableArgs());
    const tarsel::test::CtlRun after = tarsel::test::finishedRun(read);
    EXPECT_TRUE(after.out.contains("rows 2500 columns 4")) << after.out.toStdString();
    expectWholeLines();
}

// Held right after the commit of probe0's first chunk: the import still
// holds the plant (no read can start), and a read started then waits for
// the chunk's other files.
TEST_F(NtImportReads, InsideAChunkThePlantStaysHeldBetweenItsFiles) {
    tarsel::test::ChildProgram import;
    QString said;
    ASSERT_TRUE(tarsel::test::startPausedTarselctl(import, app->path(), {"ntimport", file}, "cardcommit", 1, &said))
        << said.toStdString();
    ASSERT_EQ(count("42", "probe0.mdb"), 1000);
    const int fd = ::open(QFile::encodeName(plantFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const bool shared = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    const int why = errno;
    ::close(fd);
    EXPECT_FALSE(shared) << "a read could start between the chunk's files";
    if (!shared) {
        EXPECT_EQ(why, EWOULDBLOCK);
    }

    tarsel::test::ChildProgram read;
    tarsel::test::startTarselctlAs(read, nullptr, app->path(), sandbox(), tableArgs());
    tarsel::test::letGo(import);
    const tarsel::test::CtlRun shown = tarsel::test::finishedRun(read);
    EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    expectWholeLines();
    const tarsel::test::CtlRun imported = tarsel::test::finishedRun(import);
    EXPECT_EQ(imported.code, 0) << imported.out.toStdString();
    for (const char* probe : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) EXPECT_EQ(count("42", probe), kLines);
}

// Killed inside the commit of probe1.mdb in the second chunk: that file's
// journal stays. The views of another program read the plant as committed
// (two chunks in probe0, one in probe1 and probe2) and the next import
// completes it.
TEST_F(NtImportReads, AChunkKilledInsideACommitLeavesThePlantReadable) {
    tarsel::test::ChildProgram import;
    tarsel::test::startTarselctlAs(import, nullptr, app->path(), sandbox(), {"ntimport", file},
                                   {"TARSEL_CRASH_AT=incommit:probe1.mdb:2"});
    const tarsel::test::CtlRun killed = tarsel::test::finishedRun(import);
    ASSERT_EQ(killed.code, -2) << "not killed: " << killed.out.toStdString() << killed.err.toStdString();
    ASSERT_GT(QFileInfo(plantFolder() + "/probe1.mdb-journal").size(), 0) << "no journal left";
    const QStringList period{"42", "--data", dataRoot(), "--from", "2024/03/01 00:00", "--to", "2024/03/02 23:59",
                             "--select", "probe0,probe1,probe2"};
    for (const QStringList& args : {tableArgs(), QStringList{"stats"} + period,
                                    QStringList{"graph"} + period + QStringList{"--png", sandbox() + "/g.png"}}) {
        SCOPED_TRACE(args.first().toStdString());
        tarsel::test::ChildProgram read;
        tarsel::test::startTarselctlAs(read, nullptr, app->path(), sandbox(), args);
        const tarsel::test::CtlRun shown = tarsel::test::finishedRun(read);
        EXPECT_EQ(shown.code, 0) << shown.out.toStdString() << shown.err.toStdString();
        if (args.first() == "table-csv") {
            EXPECT_TRUE(shown.out.contains("rows 2000 columns 4")) << shown.out.toStdString();
        }
        if (args.first() == "graph") {
            EXPECT_TRUE(shown.out.contains("probe probe0 rows=2000")) << shown.out.toStdString();
            EXPECT_TRUE(shown.out.contains("probe probe1 rows=1000")) << shown.out.toStdString();
        }
    }
    EXPECT_EQ(count("42", "probe1.mdb"), 1000);
    tarsel::test::startTarselctlAs(import, nullptr, app->path(), sandbox(), {"ntimport", file});
    EXPECT_EQ(tarsel::test::finishedRun(import).code, 0);
    for (const char* probe : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) EXPECT_EQ(count("42", probe), kLines);
}

// A probe file of 0 bytes (a template copy interrupted) is made again
// before the first chunk: every probe gets every line.
TEST_F(NtImportReads, AnEmptyProbeFileIsMadeAgainBeforeTheFirstChunk) {
    ASSERT_TRUE(QDir().mkpath(plantFolder()));
    {
        QFile empty(plantFolder() + "/probe2.mdb");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    tarsel::test::ChildProgram import;
    tarsel::test::startTarselctlAs(import, nullptr, app->path(), sandbox(), {"ntimport", file});
    const tarsel::test::CtlRun imported = tarsel::test::finishedRun(import);
    EXPECT_EQ(imported.code, 0) << imported.out.toStdString() << imported.err.toStdString();
    for (const char* probe : {"probe0.mdb", "probe1.mdb", "probe2.mdb"}) EXPECT_EQ(count("42", probe), kLines) << probe;
}

}  // namespace
}  // namespace tarsel::cards::test
