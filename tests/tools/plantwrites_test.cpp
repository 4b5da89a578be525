// The writers of a plant's files under faults, through the real tarselctl:
//  - a decode or a data deletion killed inside a file's commit (the test
//    hook "incommit": the journal complete, the database file written, the
//    journal not yet gone) leaves that file's journal; the views
//    (`table-csv`, `stats`, `graph`) then read the plant as it was
//    committed: a block's rows in the files its flush committed and none in
//    the later ones, a deletion whole or not at all. A viewer that may not write the plant names the file
//    with the true reason and shows the others;
//  - a probe file of 0 bytes is made again and gets the block; one that
//    can't take the block stops the flush before its first write, named;
//  - a hard link at the acquisition lock's name is refused and the file it
//    links to stays as it was;
//  - each plant database has one name: a probe file or config.mdb that is
//    a link or has other hard links is refused by name by the decode, the
//    NT text import, the views and the data deletion, and no file changes;
//  - a journal that is not the file's own (another probe's copied beside
//    it, a killed write's beside an older copy of the file put back) is
//    never played into the file: every view names the file and the
//    journal, and every probe file passes the integrity check; a fifo at a
//    journal's name is named by every view, which ends;
//  - a deletion killed after its commit point is read as it stands by a
//    viewer who may not write the plant.
#include "support/filebytes.h"
#include "support/otheruser.h"
#include "support/spoiledfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <array>
#include <map>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tarsel;

namespace {

const test::Identity kViewer{4254, 4355, {}};
const QString kPlant = QStringLiteral("P1");

// A block of three probes from `hour`:00, one sample a minute for an hour,
// its configuration written at its start.
QByteArray hourScript(int hour) {
    QByteArray s = QStringLiteral("header %1:0:0 2024/5/1\n"
                                  "probecfg %1:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:PRODUCT probe=0:1:on:WALL\n"
                                  "cfgend %1:0:0\n")
                       .arg(hour)
                       .toLatin1();
    for (int m = 0; m < 60; ++m)
        s += QStringLiteral("sample %1:%2:0 %3 %4 %5\n").arg(hour).arg(m).arg(32868 + m).arg(32700 + m).arg(32800).toLatin1();
    return s;
}

class PlantWrites : public ::testing::Test {
protected:
    test::TempAppDir app;
    QTemporaryDir home;

    QString root() const { return app.path() + "/root"; }
    QString folder() const { return root() + "/data/" + kPlant; }

    test::CtlRun ctl(const QStringList& args, const QStringList& env = {}, const test::Identity* who = nullptr) {
        return test::runTarselctlAs(who, app.path(), home.path(), args, env);
    }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        app.writeFile("config.ini", ("[CONFIG]\r\nlanguage=44\r\ndataPath=" + root() + "\r\n").toUtf8());
        for (int hour : {0, 1, 2}) {
            const QString script = app.writeFile(QStringLiteral("h%1.txt").arg(hour), hourScript(hour));
            const test::CtlRun made = ctl({"mkblock", script, app.path() + QStringLiteral("/h%1.bin").arg(hour)});
            ASSERT_EQ(made.code, 0) << made.err.toStdString();
        }
    }

    // A fresh plant holding the first hour.
    void makePlant() {
        QDir(root()).removeRecursively();
        const test::CtlRun first = ctl({"decode", app.path() + "/h0.bin", root(), kPlant, "2", "--quiet"});
        ASSERT_EQ(first.code, 0) << first.out.toStdString() << first.err.toStdString();
    }

    // The second hour's block decoded and killed inside `file`'s commit.
    void killDecodeIn(const QString& file) {
        const test::CtlRun killed = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"},
                                        {"TARSEL_CRASH_AT=incommit:" + file + ":1"});
        ASSERT_EQ(killed.code, -2) << "not killed: " << killed.out.toStdString() << killed.err.toStdString();
        ASSERT_GT(QFileInfo(folder() + "/" + file + "-journal").size(), 0) << "no journal left";
    }

    // A fresh plant of both hours, and a deletion of 00:30 to 01:29 killed
    // as it removes probe1.mdb's journal: past the point where its commit
    // across the files holds.
    void killDeletionAfterItsCommitPoint() {
        makePlant();
        const test::CtlRun second = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
        ASSERT_EQ(second.code, 0) << second.err.toStdString();
        const test::CtlRun killed = ctl({"delete-data", kPlant, "--data", root(), "--from", "2024/05/01 00:30", "--to",
                                         "2024/05/01 01:29", "--yes"},
                                        {"TARSEL_CRASH_AT=incommit:probe1.mdb:1"});
        ASSERT_EQ(killed.code, -2) << "not killed: " << killed.out.toStdString() << killed.err.toStdString();
        ASSERT_GT(QFileInfo(folder() + "/probe1.mdb-journal").size(), 0) << "no journal left";
    }

    // The viewer may read the plant and its journals, and write its own
    // home, but not the plant.
    void letTheViewerRead() {
        for (const QString& p : {app.path(), root(), root() + "/data", folder()})
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0755), 0);
        for (const QString& f : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_EQ(::chmod(QFile::encodeName(folder() + "/" + f).constData(), 0644), 0);
        ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kViewer.uid, kViewer.gid), 0);
    }

    // The three views of both hours, by `who` (root: null).
    std::vector<std::pair<QString, test::CtlRun>> views(const test::Identity* who = nullptr) {
        const QStringList period{kPlant,  "--data", root(),     "--from", "2024/05/01 00:00", "--to",
                                 "2024/05/01 02:00", "--select", "probe0,probe1,probe2"};
        std::vector<std::pair<QString, test::CtlRun>> out;
        for (const auto& [name, extra] : std::vector<std::pair<QString, QStringList>>{
                 {"table-csv", {"--out", home.filePath("view.csv")}},
                 {"stats", {}},
                 {"graph", {"--png", home.filePath("view.png")}}})
            out.emplace_back(name, ctl(QStringList{name} + period + extra, {}, who));
        return out;
    }

    // The bytes of every database file (and journal) of the plant folder
    // and of `more`, by path.
    std::map<QString, QByteArray> snapshot(const QStringList& more = {}) const {
        std::map<QString, QByteArray> out;
        QStringList paths = more;
        for (const QString& f : QDir(folder()).entryList({"*.mdb", "*.mdb-journal"}, QDir::Files | QDir::System))
            paths << folder() + "/" + f;
        for (const QString& p : paths) {
            QFile f(p);
            out[p] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        }
        return out;
    }

    // Every probe file of the plant passes the library's integrity check,
    // checked on a copy without the journal beside it.
    void expectProbeFilesPassTheCheck() const {
        QTemporaryDir scratch;
        for (const QString& f : QDir(folder()).entryList({"probe*.mdb"}, QDir::Files)) {
            const QString copy = scratch.filePath(f);
            ASSERT_TRUE(QFile::copy(folder() + "/" + f, copy));
            SQLite::Database d(QFile::encodeName(copy).toStdString(), SQLite::OPEN_READONLY);
            EXPECT_EQ(d.execAndGet("PRAGMA integrity_check").getString(), "ok") << f.toStdString();
        }
    }

    // Each view reads the plant; the graph counts `rows` of probe0..2.
    void expectViews(const std::array<int, 3>& rows) {
        for (const auto& [name, r] : views()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
            EXPECT_FALSE((r.out + r.err).contains("read-only")) << r.err.toStdString();
            if (name == "graph") {
                for (int p = 0; p < 3; ++p)
                    EXPECT_TRUE(r.out.contains(QStringLiteral("probe probe%1 rows=%2").arg(p).arg(rows[size_t(p)])))
                        << r.out.toStdString();
            }
            if (name == "table-csv") {
                EXPECT_TRUE(r.out.contains(QStringLiteral("rows %1 columns 4").arg(*std::max_element(rows.begin(), rows.end()))))
                    << r.out.toStdString();
            }
        }
    }
};

// A flush killed inside the commit of config.mdb (its first file) or of a
// probe file: the files before it hold the block, the rest do not.
TEST_F(PlantWrites, AKilledDecodeLeavesThePlantReadAsCommitted) {
    const struct {
        const char* file;
        std::array<int, 3> rows;
    } cases[] = {
        {"config.mdb", {60, 60, 60}},
        {"probe1.mdb", {120, 60, 60}},
        {"probe2.mdb", {120, 120, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        makePlant();
        killDecodeIn(c.file);
        expectViews(c.rows);
        EXPECT_FALSE(QFileInfo::exists(folder() + "/" + c.file + "-journal"));
        // The next decode completes the block.
        const test::CtlRun again = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        expectViews({120, 120, 120});
    }
}

// A data deletion killed inside its commit, as it removes probe1.mdb's
// journal: the deletion is all or nothing across the files (here all of
// it: it had passed the point where its commit across the files holds),
// and every view reads the plant.
TEST_F(PlantWrites, AKilledDeletionLeavesThePlantReadable) {
    ASSERT_NO_FATAL_FAILURE(killDeletionAfterItsCommitPoint());
    expectViews({60, 60, 60});
}

// A viewer that may not write the plant: the file a killed decode left
// half-written is named with the true reason, and the other probes are
// shown (config.mdb's journal leaves no probe to list: it is named).
TEST_F(PlantWrites, AViewerThatMayNotWriteNamesTheHalfWrittenFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to view as another user";
    for (const char* file : {"probe1.mdb", "config.mdb"}) {
        SCOPED_TRACE(file);
        makePlant();
        killDecodeIn(file);
        ASSERT_NO_FATAL_FAILURE(letTheViewerRead());
        const QString told = QString::fromLatin1(file) +
                             ": left half-written by a run that ended; the next download, import or deletion "
                             "completes it";
        for (const auto& [name, r] : views(&kViewer)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_NE(r.code, -1) << "did not end";
            EXPECT_TRUE((r.out + r.err).contains(told)) << r.out.toStdString() << r.err.toStdString();
            if (name == "graph" && QString(file) == "probe1.mdb") {
                EXPECT_TRUE(r.out.contains("probe probe0 rows=120")) << r.out.toStdString();
                EXPECT_TRUE(r.out.contains("probe probe2 rows=60")) << r.out.toStdString();
            }
        }
        EXPECT_GT(QFileInfo(folder() + "/" + file + "-journal").size(), 0);
    }
}

// A probe file of 0 bytes (an interrupted template copy) is made again and
// gets the block like the others; a probe file that can't take the block
// (a folder, a file of garbage, a database of another table, a `data`
// table without its PF column, a page of zeros where the rows go) stops
// the flush before its first write: no file gets the block, and the file
// is named with its reason.
TEST_F(PlantWrites, AFlushChecksEveryProbeFileBeforeItWritesAny) {
    struct Case {
        std::string kind;
        std::function<void(const QString&)> make;
        QString told;  // "" when the block is stored
    };
    std::vector<Case> cases{
        {"empty", [](const QString& f) { QFile(f).open(QIODevice::WriteOnly | QIODevice::Truncate); }, ""},
        {"a folder", [](const QString& f) { QFile::remove(f), QDir().mkdir(f); }, "probe2.mdb: a folder"},
    };
    for (const test::SpoiledFile& spoiled : test::spoiledFiles("probe2.mdb", "PF"))
        cases.push_back({spoiled.kind, spoiled.spoil, spoiled.told});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        makePlant();
        c.make(folder() + "/probe2.mdb");
        const test::CtlRun r = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
        if (c.told.isEmpty()) {
            EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
            const auto v = views();
            EXPECT_TRUE(v[2].second.out.contains("probe probe0 rows=120")) << v[2].second.out.toStdString();
            EXPECT_TRUE(v[2].second.out.contains("probe probe2 rows=60")) << v[2].second.out.toStdString();
            continue;
        }
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.out.contains(c.told)) << r.out.toStdString() << r.err.toStdString();
        // Nor the second hour's configuration period, written first.
        SQLite::Database config((folder() + "/config.mdb").toStdString());
        EXPECT_EQ(config.execAndGet("SELECT count(*) FROM config_net0_A").getInt(), 3);
        QDir(folder()).remove("probe2.mdb"), QDir(folder()).rmdir("probe2.mdb");
        const auto v = views();
        EXPECT_TRUE(v[2].second.out.contains("probe probe0 rows=60")) << v[2].second.out.toStdString();
        EXPECT_TRUE(v[2].second.out.contains("probe probe1 rows=60")) << v[2].second.out.toStdString();
    }
}

// A hard link at the acquisition lock's name to a plant's database: every
// writer is refused and the database stays byte for byte as it was.
TEST_F(PlantWrites, AHardLinkedAcquisitionLockIsRefused) {
    makePlant();
    const QString probe = folder() + "/probe1.mdb";
    const QByteArray before = [&] {
        QFile f(probe);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    const QString lock = root() + "/data/acquisition.lock";
    QFile::remove(lock);
    ASSERT_EQ(::link(QFile::encodeName(probe).constData(), QFile::encodeName(lock).constData()), 0);
    for (const QStringList& args : {QStringList{"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"},
                                    QStringList{"delete-data", kPlant, "--data", root(), "--from", "2024/05/01 00:30",
                                                "--to", "2024/05/01 00:40", "--yes"}}) {
        SCOPED_TRACE(args.first().toStdString());
        const test::CtlRun r = ctl(args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE((r.out + r.err).contains("other hard links")) << r.out.toStdString() << r.err.toStdString();
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

}  // namespace

namespace {

// An NT text file of three probes for an hour from 2024-05-01 03:00.
QByteArray ntText() {
    const QByteArray dashes(40, '-');
    QByteArray f = dashes + "\r\nTarsel NT  S/N: 1\r\n" + dashes + "\r\nT1: AIR\r\nT2: PRODUCT\r\nT3: WALL\r\n" + dashes +
                   "\r\n01/05/2024\r\n";
    for (int m = 0; m < 60; ++m) f += QStringLiteral("%1 03:%2:00 4.5 -2 7\r\n").arg(m + 1).arg(m, 2, 10, QLatin1Char('0')).toLatin1();
    return f;
}

}  // namespace

// Each plant database has one name: two probe files hard-linked (a
// restore with cp -l), a probe file that is a link to a file elsewhere,
// config.mdb hard-linked or a link: the decode, the NT text import, every
// view and the data deletion refuse the plant naming the file, exit 1,
// and no database of the plant, nor the file the name leads to, changes.
TEST_F(PlantWrites, APlantFileWithASecondNameIsRefusedByEveryWriterAndView) {
    const QString nt = app.writeFile("0001_A.txt", ntText());
    const auto hardLink = [](const QString& from, const QString& to) {
        ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    };
    const struct {
        const char* kind;
        const char* file;
        bool symbolic;
        bool toProbe2;  // hard-linked to the plant's probe2.mdb, else to a file elsewhere
        const char* told;
    } cases[] = {
        {"probe files hard-linked", "probe1.mdb", false, true, "probe1.mdb: a file with other hard links"},
        {"a probe file that is a link", "probe1.mdb", true, false, "probe1.mdb: a link: "},
        {"config.mdb hard-linked", "config.mdb", false, false, "config.mdb: a file with other hard links"},
        {"config.mdb a link", "config.mdb", true, false, "config.mdb: a link: "},
    };
    const QStringList period{"--from", "2024/05/01 00:00", "--to", "2024/05/01 04:00"};
    const QStringList view{kPlant, "--data", root(), "--from", "2024/05/01 00:00", "--to", "2024/05/01 04:00",
                           "--select", "probe0,probe1,probe2"};
    const QList<QStringList> runs{
        {"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"},
        {"ntimport", nt, "--plant=" + kPlant},
        QStringList{"table-csv"} + view + QStringList{"--out", home.filePath("view.csv")},
        QStringList{"stats"} + view,
        QStringList{"graph"} + view + QStringList{"--png", home.filePath("view.png")},
        {"delete-data", kPlant, "--data", root(), "--from", "2024/05/01 00:10", "--to", "2024/05/01 00:20", "--yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        makePlant();
        const QString name = folder() + "/" + c.file;
        const QString elsewhere = root() + "/elsewhere.mdb";
        QFile::remove(elsewhere);
        if (c.toProbe2) {
            ASSERT_TRUE(QFile::remove(name));
            hardLink(folder() + "/probe2.mdb", name);
        } else {
            ASSERT_TRUE(QFile::rename(name, elsewhere));
            if (c.symbolic) ASSERT_TRUE(QFile::link(elsewhere, name));
            else hardLink(elsewhere, name);
        }
        const auto before = snapshot({elsewhere});
        for (const QStringList& args : runs) {
            SCOPED_TRACE(args.first().toStdString());
            const test::CtlRun r = ctl(args);
            EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
            EXPECT_TRUE((r.out + r.err).contains(c.told)) << r.out.toStdString() << r.err.toStdString();
            const auto after = snapshot({elsewhere});
            for (const auto& [path, bytes] : after) {
                const auto was = before.find(path);
                EXPECT_TRUE(was != before.end() && was->second == bytes) << "changed: " << path.toStdString();
            }
            EXPECT_EQ(after.size(), before.size());
        }
    }
}

// A journal that is not the file's own is never played into the file:
// another probe's journal copied beside probe1.mdb, and a killed write's
// journal left beside an older copy of probe1.mdb put back (over the file
// itself, or as a new file). Every view names the file and the journal and
// shows the other probes; probe1.mdb stays as it was, and every probe file
// passes the integrity check. The next decode is refused alike.
TEST_F(PlantWrites, AJournalThatIsNotTheFilesOwnIsNamedAndNeverPlayed) {
    const QString probe1 = folder() + "/probe1.mdb";
    // probe1.mdb's bytes now; then the second hour decoded, and the third
    // killed inside probe1.mdb's commit.
    const auto laterDecodesThenAKilledOne = [&] {
        const QByteArray older = test::readAll(probe1);
        const test::CtlRun second = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
        EXPECT_EQ(second.code, 0) << second.err.toStdString();
        const test::CtlRun killed = ctl({"decode", app.path() + "/h2.bin", root(), kPlant, "4", "--quiet"},
                                        {"TARSEL_CRASH_AT=incommit:probe1.mdb:1"});
        EXPECT_EQ(killed.code, -2);
        return older;
    };
    const struct {
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"another probe's journal",
         [&] {
             killDecodeIn("probe2.mdb");
             ASSERT_TRUE(QFile::copy(folder() + "/probe2.mdb-journal", probe1 + "-journal"));
         }},
        {"an older copy put back over the file",
         [&] {
             const QByteArray older = laterDecodesThenAKilledOne();
             test::writeAll(probe1, older);
         }},
        {"an older copy put back as a new file",
         [&] {
             const QByteArray older = laterDecodesThenAKilledOne();
             ASSERT_TRUE(QFile::remove(probe1));
             test::writeAll(probe1, older);
         }},
    };
    const QString told = "probe1.mdb: its journal probe1.mdb-journal is not its own";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        makePlant();
        c.make();
        ASSERT_GT(QFileInfo(probe1 + "-journal").size(), 0);
        const QByteArray before = test::readAll(probe1);
        for (const auto& [name, r] : views()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_NE(r.code, -1) << "did not end";
            EXPECT_TRUE((r.out + r.err).contains(told)) << r.out.toStdString() << r.err.toStdString();
            if (name == "graph") {
                EXPECT_TRUE(r.out.contains("probe probe0 rows=")) << r.out.toStdString();
            }
        }
        const test::CtlRun next = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
        EXPECT_NE(next.code, 0);
        EXPECT_TRUE((next.out + next.err).contains(told)) << next.out.toStdString() << next.err.toStdString();
        EXPECT_EQ(test::readAll(probe1), before);
        EXPECT_GT(QFileInfo(probe1 + "-journal").size(), 0);
        expectProbeFilesPassTheCheck();
    }
}

// A fifo at a journal's name is never opened: each view ends and names it,
// and so does the next decode.
TEST_F(PlantWrites, AFifoAtAJournalsNameIsNamedByEveryViewWhichEnds) {
    makePlant();
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + "/probe1.mdb-journal").constData(), 0644), 0);
    const QString told = "probe1.mdb: its journal probe1.mdb-journal is never opened: a named pipe, not a file";
    for (const auto& [name, r] : views()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(r.code, -1) << "did not end";
        EXPECT_TRUE((r.out + r.err).contains(told)) << r.out.toStdString() << r.err.toStdString();
    }
    const test::CtlRun next = ctl({"decode", app.path() + "/h1.bin", root(), kPlant, "3", "--quiet"});
    EXPECT_NE(next.code, -1) << "did not end";
    EXPECT_TRUE((next.out + next.err).contains(told)) << next.out.toStdString() << next.err.toStdString();
}

// A deletion killed after its commit point (the journals of its files
// left, the commit across them complete): a viewer who may not write the
// plant reads every file as it stands, the deletion whole, and is told of
// no half-written file.
TEST_F(PlantWrites, ADeletionKilledAfterItsCommitPointIsReadAsItStandsByAViewerWhoMayNotWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to view as another user";
    ASSERT_NO_FATAL_FAILURE(killDeletionAfterItsCommitPoint());
    ASSERT_NO_FATAL_FAILURE(letTheViewerRead());
    for (const auto& [name, r] : views(&kViewer)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("half-written")) << r.out.toStdString() << r.err.toStdString();
        if (name == "graph") {
            for (int p = 0; p < 3; ++p)
                EXPECT_TRUE(r.out.contains(QStringLiteral("probe probe%1 rows=60").arg(p))) << r.out.toStdString();
        }
    }
    // The journals stay for a user who may write the plant, whose next
    // open removes them without playing them back.
    EXPECT_GT(QFileInfo(folder() + "/probe1.mdb-journal").size(), 0);
    expectViews({60, 60, 60});
    EXPECT_FALSE(QFileInfo::exists(folder() + "/probe1.mdb-journal"));
}
