// Downloads that are killed and resumed, and downloads of two processes at
// once, end with exactly the files of one clean download: the program's
// tarselctl downloads a ring of day blocks from the simulated recorder, and
// is killed at moments chosen by the simulator's chunk count (during a
// chunk) or by the program's crash hook TARSEL_CRASH_AT (inside a
// transaction, between the commits of one block, after the decoder saved
// its states, before the resume point is written).
#include "platform/ini.h"
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/blockbuilder.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tarsel;
using test::BlockBuilder;
using test::BlockDate;
using test::timeWord;

const QString kSerial = QStringLiteral("0012 3456");
constexpr int kFbs = 2;
constexpr int kChunks = 512;
constexpr int kSamplesPerDay = 48;

// A day of the recorder: 3 probes, 2 inputs and a Network1 device of two
// probes, configured on day 1; on `changeDay` at 12:00 a new configuration
// adds a fourth probe and gives probe 2 two decimals. The inputs change at
// 03:00, 09:00, 15:00 and 21:00, so a block starts with the inputs' state
// of the block before; with `statesAtStart` an alarm record at 00:00 sets
// them first.
QByteArray dayBlock(int day, int changeDay, bool statesAtStart = false, int samples = kSamplesPerDay) {
    BlockBuilder b;
    const BlockDate date{2024, 5, day};
    b.header(timeWord(0, 0, 0), date);
    const auto configure = [&](int time, bool changed) {
        std::vector<test::ProbeSpec> probes{{0, 1, true, QStringLiteral("Air")},
                                            {0, 1, true, QStringLiteral("Core")},
                                            {0, 1, true, QStringLiteral("Wall")}};
        if (changed) {
            probes[1].decimals = 2;
            probes.push_back({0, 1, true, QStringLiteral("Floor")});
        }
        b.probeConfig(time, date, test::probeConfigWords(probes, {QStringLiteral("DOOR"), QStringLiteral("POWER")}));
        b.net1Config(time, date,
                     test::net1ConfigWords({{7, 0, 0, QStringLiteral("PANEL"),
                                             {{0, true, QStringLiteral("P1")}, {0, true, QStringLiteral("P2")}}}}));
        b.configEnd(time);
    };
    if (day == 1) configure(timeWord(0, 0, 0), false);
    for (int i = 0; i < samples; ++i) {
        const int minute = i * 30;
        const int t = timeWord(minute / 60, minute % 60, 0);
        if (day == changeDay && minute == 12 * 60) configure(t, true);
        const bool changed = day > changeDay || (day == changeDay && minute >= 12 * 60);
        std::vector<int> words{33018 + day * 10 + i, 32768 + i, 33000 - i};
        if (changed) words.push_back(33100 + i);
        if (i % 12 == 6 || (statesAtStart && i == 0))
            b.alarmEvent(t, (i / 12) % 2 ? 0x01 : 0x03, 0x01, {1, 2, 0, 0, 0, 0, 0, 0});
        b.sample(t, words);
        b.net1Samples(t, {33018 + i, 33018 - i});
    }
    return b.image();
}

// How one run of the download ends early: killed by the simulator while it
// waits for chunk `killAtChunk` of the run (0: never), or by the program
// itself at `crashAt` (TARSEL_CRASH_AT; "" never).
struct Kill {
    QString crashAt;
    int killAtChunk = 0;
};

struct Scenario {
    const char* name;
    int days;        // blocks of the ring, one a day; the last one is being written
    int changeDay;   // the day of the configuration change
    std::vector<Kill> kills;
};

// Every row of every table of every database file of a plant.
using Tables = std::map<QString, QStringList>;

class Acquisition : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString bin = test::buildAppDir();
        for (const char* folder : {"language", "data", "drivers"})
            if (QFileInfo::exists(bin + "/" + folder)) {
                ASSERT_TRUE(test::copyTree(bin + "/" + folder, path("app/") + folder));
            }
        QFile config(path("app/config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[CONFIG]\r\nmode=TS1000\r\nts1000=1\r\nauto=0\r\nlanguage=44\r\nserialtoethernet=1\r\nsleep=1\r\n");
    }
    void TearDown() override {
        for (auto& p : running)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    QString path(const QString& rel) const { return dir.path() + "/" + rel; }

    // The simulated recorder with a ring of `days` day blocks; the last one
    // is the block being written.
    void startRecorder(int days, int changeDay) {
        sim = std::make_unique<sim::Simulator>();
        sim->setLogLimit(1000);
        device = &sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        for (int d = 1; d <= days; ++d) device->storage.setBlock(kFbs + d - 1, dayBlock(d, changeDay));
        sim::RingSpec spec;
        spec.fbs = kFbs;
        spec.fbe = 40;
        spec.current = kFbs + days - 1;
        QString error;
        ASSERT_NE(sim::attachRing(*sim, 0xD2, spec, &error), nullptr) << qPrintable(error);
        ASSERT_TRUE(sim->listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
        // Chunk requests are counted per run; the run is killed at the one
        // asked for, before it is answered.
        sim::OperationTable& ops = sim->operations(sim::Family::Tarsel1000);
        const sim::OperationTable original = ops;
        ops.set(0x1F, [this, original](sim::Device& d, const QByteArray& request) -> std::optional<QByteArray> {
            if (request.size() > 2 && static_cast<quint8>(request[2]) == 0x80) {
                ++chunks;
                if (killAtChunk > 0 && chunks == killAtChunk && victim) {
                    victim->kill();
                    return std::nullopt;
                }
            }
            return original.handle(d, request);
        });
    }

    test::ChildProgram* start(const QString& root, const QString& crashAt) {
        running.push_back(std::make_unique<test::ChildProgram>());
        test::ChildProgram* p = running.back().get();
        QStringList set{"TARSEL_WAIT_SCALE=0.01"};
        if (!crashAt.isEmpty()) set << "TARSEL_CRASH_AT=" + crashAt;
        p->setProcessEnvironment(test::programEnvironment(path("app"), set, {"TARSEL_AUTOANSWER"}));
        p->start(test::tarselctlPath(), {"download", sim->tcpAddress(), root, "--name=Cold room"});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // Lets the simulator answer until `p` has ended; whether it ended by
    // itself (not killed) with exit code 0.
    bool finish(test::ChildProgram* p) {
        if (p->state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(p, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(90000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(p->state(), QProcess::NotRunning) << "the download did not end";
        output = QString::fromUtf8(p->readAllStandardOutput());
        return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    // One download into `root`, ended early as `kill` says.
    bool download(const QString& root, const Kill& kill = {}) {
        chunks = 0;
        killAtChunk = kill.killAtChunk;
        victim = start(root, kill.crashAt);
        const bool ok = finish(victim);
        victim = nullptr;
        killAtChunk = 0;
        return ok;
    }

    qint64 lastDownloadedBlock(const QString& root) const {
        return ini::read(root + "/data/plants.lst", kSerial, QStringLiteral("LastDownloadedBlock")).toLongLong();
    }

    static Tables tables(const QString& root, qint64* rowCount = nullptr) {
        Tables out;
        const QDir folder(root + "/data/" + kSerial);
        for (const QString& file : folder.entryList({"*.mdb"}, QDir::Files, QDir::Name)) {
            SQLite::Database db(folder.filePath(file).toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
            while (names.executeStep()) {
                const std::string table = names.getColumn(0).getString();
                SQLite::Statement q(db, "SELECT * FROM \"" + table + "\"");
                QStringList& rows = out[file + "/" + QString::fromStdString(table)];
                while (q.executeStep()) {
                    QStringList cells;
                    for (int i = 0; i < q.getColumnCount(); ++i)
                        cells << (q.getColumn(i).isNull() ? QStringLiteral("NULL")
                                                          : QString::fromStdString(q.getColumn(i).getString()));
                    rows << cells.join('|');
                }
                rows.sort();
                if (rowCount) *rowCount += rows.size();
            }
        }
        return out;
    }

    // The differences of two plants, table by table (rows lost and added).
    static QStringList differences(const Tables& clean, const Tables& got) {
        QStringList out;
        std::map<QString, bool> names;
        for (const auto& [n, rows] : clean) names[n] = true;
        for (const auto& [n, rows] : got) names[n] = true;
        for (const auto& [n, unused] : names) {
            const QStringList a = clean.count(n) ? clean.at(n) : QStringList();
            const QStringList b = got.count(n) ? got.at(n) : QStringList();
            if (a == b) continue;
            QStringList lost = a, added = b;
            for (const QString& r : b) lost.removeOne(r);
            for (const QString& r : a) added.removeOne(r);
            out << QStringLiteral("%1: %2 lost, %3 added%4").arg(n).arg(lost.size()).arg(added.size())
                       .arg(added.isEmpty() ? QString() : " (first added: " + added.first() + ")");
        }
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> sim;
    sim::Device* device = nullptr;
    std::vector<std::unique_ptr<test::ChildProgram>> running;
    test::ChildProgram* victim = nullptr;
    int chunks = 0;
    int killAtChunk = 0;
    QString output;
};

class CrashAndResume : public Acquisition, public ::testing::WithParamInterface<Scenario> {};

TEST_P(CrashAndResume, EndsWithTheFilesOfOneCleanDownload) {
    const Scenario& s = GetParam();
    startRecorder(s.days, s.changeDay);
    const QString cleanRoot = path("clean");
    ASSERT_TRUE(download(cleanRoot)) << output.toStdString();
    ASSERT_EQ(lastDownloadedBlock(cleanRoot), s.days - 1);
    qint64 rowsCompared = 0;
    const Tables clean = tables(cleanRoot, &rowsCompared);
    ASSERT_GT(rowsCompared, s.days * kSamplesPerDay * 3);

    const QString root = path("crashed");
    int killed = 0;
    for (const Kill& k : s.kills) {
        const bool ended = download(root, k);
        if (k.crashAt.isEmpty() && k.killAtChunk == 0) {
            EXPECT_TRUE(ended) << output.toStdString();
        } else {
            EXPECT_FALSE(ended) << "not killed at " << k.crashAt.toStdString() << " / chunk " << k.killAtChunk;
            ++killed;
        }
    }
    // To the end, then once more: the block being written is read again.
    ASSERT_TRUE(download(root)) << output.toStdString();
    EXPECT_EQ(lastDownloadedBlock(root), s.days - 1);
    EXPECT_EQ(differences(clean, tables(root)).join('\n').toStdString(), "");
    ASSERT_TRUE(download(root)) << output.toStdString();
    EXPECT_EQ(differences(clean, tables(root)).join('\n').toStdString(), "");
    EXPECT_TRUE(QDir(path("app/bin")).entryList({"*.part"}, QDir::Files).isEmpty());
    std::printf("[ crash test ] %s: %d kill points, %lld rows compared\n", s.name, killed,
                static_cast<long long>(rowsCompared));
}

const Scenario kScenarios[] = {
    // Six days; the configuration changes inside the ring (day 5).
    {"ChangeInsideTheRing",
     6,
     5,
     {
         {"precommit:1", 0},                 // inside block 0's first transaction: a journal is left
         {"", 2 * kChunks + 100},            // during a chunk of block 2
         {"commit:3", 0},                    // between the commits of block 2
         {"resume:2", 0},                    // block 2 stored, its resume point not yet written
         {"", 3 * kChunks + 400},            // during a chunk of block 4 (the change)
         {"commit:2", 0},                    // between the commits of block 4
         {"statesaved:3", 0},                // block 5's states saved, nothing of it committed
     }},
    // Five days; the change is in the block being written, read again by
    // every run.
    {"ChangeInTheBlockBeingWritten",
     5,
     5,
     {
         {"", 0},                            // the whole ring: the change's block is the last one
         {"", 200},                          // during a chunk of that block read again
         {"statesaved:1", 0},                // that block's states saved again, nothing committed
         {"resume:1", 0},                    // that block read again, its resume point not written
     }},
};

INSTANTIATE_TEST_SUITE_P(Ring, CrashAndResume, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The block being written grows between two downloads; the second one,
// another process, reads it again from its start with the state it had
// there (the inputs' state carried from the block before), so the samples
// added since are stored as one download of the whole block stores them.
TEST_F(Acquisition, GrowingBlockReadAgainByAnotherProcess) {
    startRecorder(3, 3);
    ASSERT_TRUE(download(path("clean"))) << output.toStdString();
    const Tables clean = tables(path("clean"));

    const int last = kFbs + 2;
    device->storage.setBlock(last, dayBlock(3, 3, false, 5));  // up to 02:00, before any input change
    const QString root = path("grown");
    ASSERT_TRUE(download(root)) << output.toStdString();
    ASSERT_EQ(lastDownloadedBlock(root), 2);
    device->storage.setBlock(last, dayBlock(3, 3));  // the whole day, the new configuration included
    ASSERT_TRUE(download(root)) << output.toStdString();
    EXPECT_EQ(differences(clean, tables(root)).join('\n').toStdString(), "");
}

TEST_F(Acquisition, SecondProcessRefusesWhileTheFirstDownloads) {
    startRecorder(4, 3);
    ASSERT_TRUE(download(path("clean"))) << output.toStdString();
    const Tables clean = tables(path("clean"));

    const QString root = path("twice");
    chunks = 0;
    test::ChildProgram* first = start(root, QString());
    // The second starts while the first is reading its second block.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (chunks > kChunks + 10 || first->state() == QProcess::NotRunning) loop.quit();
    });
    poll.start(5);
    loop.exec();
    ASSERT_EQ(first->state(), QProcess::Running);
    test::ChildProgram* second = start(root, QString());
    EXPECT_FALSE(finish(second));
    EXPECT_TRUE(output.contains("Another download or card import is running")) << output.toStdString();
    EXPECT_TRUE(finish(first)) << output.toStdString();
    EXPECT_EQ(differences(clean, tables(root)).join('\n').toStdString(), "");
}

// A plant with no saved decoder state (its files written by an earlier
// version, say) whose config.mdb keeps the journal of a killed run: the
// journal is rolled back and the block is decoded with the configuration
// in force at its start, not with none.
TEST_F(Acquisition, LeftJournalOfTheConfigurationIsRolledBack) {
    const QString images = path("images");
    QDir().mkpath(images);
    const auto write = [&](const QString& name, const QByteArray& image) {
        QFile f(images + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    };
    // Without a saved state the inputs' state at the block's start is not
    // known: block 2 sets it first.
    write("1.bin", dayBlock(1, 99));
    write("2.bin", dayBlock(2, 2, true));  // samples, then at 12:00 a new configuration
    const auto decode = [&](const QString& root, int block, const QString& crashAt) {
        running.push_back(std::make_unique<test::ChildProgram>());
        test::ChildProgram* p = running.back().get();
        p->setProcessEnvironment(test::programEnvironment(
            path("app"), crashAt.isEmpty() ? QStringList{} : QStringList{"TARSEL_CRASH_AT=" + crashAt}));
        p->start(test::tarselctlPath(),
                 {"decode", images + QStringLiteral("/%1.bin").arg(block), root, kSerial, QString::number(block)});
        EXPECT_TRUE(p->waitForFinished(30000));
        output = QString::fromUtf8(p->readAllStandardOutput());
        return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    };
    ASSERT_TRUE(decode(path("clean"), 1, QString())) << output.toStdString();
    ASSERT_TRUE(decode(path("clean"), 2, QString())) << output.toStdString();
    ASSERT_TRUE(decode(path("killed"), 1, QString())) << output.toStdString();
    // Killed inside the transaction that writes block 2's new period.
    EXPECT_FALSE(decode(path("killed"), 2, QStringLiteral("precommit:1")));
    const QString plant = path("killed/data/") + kSerial;
    EXPECT_TRUE(QFile::exists(plant + "/config.mdb-journal"));
    // A process killed while its transaction had already written pages
    // into config.mdb (a large one spills its cache) leaves a journal that
    // must be played back before the file can be read.
    const std::string config = (plant + "/config.mdb").toStdString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            SQLite::Database db(config, SQLite::OPEN_READWRITE);
            db.exec("PRAGMA cache_size = 1");
            db.exec("BEGIN IMMEDIATE");
            for (int i = 0; i < 200; ++i)
                db.exec("INSERT INTO config_net0_A (fecha, NumSonda, Nombre, PF) VALUES ('2024-05-02 01:00:00', 9, '" +
                        std::string(900, 'x') + "', 0)");
            ::_exit(0);  // no commit, no rollback
        } catch (const std::exception& e) {
            std::fprintf(stderr, "journal child: %s\n", e.what());
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::exists(plant + "/config.mdb-journal"));
    ASSERT_TRUE(QFile::remove(plant + "/blockstates.json"));
    ASSERT_TRUE(decode(path("killed"), 2, QString())) << output.toStdString();
    EXPECT_FALSE(QFile::exists(plant + "/config.mdb-journal"));
    EXPECT_EQ(differences(tables(path("clean")), tables(path("killed"))).join('\n').toStdString(), "");
}

// The same recorder imported from its SD card and then downloaded over the
// link: card file n.bin is block n - 7 of the link's numbering, so every
// sample is stored exactly once.
TEST_F(Acquisition, CardImportThenLinkDownloadStoresEverySampleOnce) {
    startRecorder(5, 3);
    ASSERT_TRUE(download(path("clean"))) << output.toStdString();
    const Tables clean = tables(path("clean"));

    // The card holds the first four days, files 7.bin to 10.bin.
    const QString bin = path("card/TSDATA/00123456/bin");
    QDir().mkpath(bin);
    for (int d = 1; d <= 4; ++d) {
        QFile f(bin + QStringLiteral("/%1.bin").arg(6 + d));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dayBlock(d, 3));
    }
    const QString root = path("both");
    ASSERT_TRUE(ini::write(path("app/config.ini"), "CONFIG", "dataPath", root));
    QDir().mkpath(root + "/data");
    QString out;
    ASSERT_EQ(test::runTarselctl(path("app"), {"sd", path("card"), "--name=Cold room"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("decoded 7,8,9,10 failed - position 3")) << out.toStdString();
    EXPECT_EQ(lastDownloadedBlock(root), 3);

    ASSERT_TRUE(download(root)) << output.toStdString();
    EXPECT_EQ(lastDownloadedBlock(root), 4);
    EXPECT_EQ(differences(clean, tables(root)).join('\n').toStdString(), "");
}

}  // namespace
