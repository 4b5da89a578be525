// A block's flush around its writes: the look before it (is every row
// stored already?) reads each file's stored keys in one statement, never
// row by row (the statements counted as the database library runs them),
// and finds a row missing in any kind of file; the check before
// the first write stops a flush with nothing written anywhere when a file
// can't take its rows; a fault inside a write names the file and says
// what is wrong in the user's language.
#include "acquisition/decoder/pendingrows.h"
#include "platform/db.h"
#include "support/sampleplant.h"
#include "support/spoiledfile.h"
#include "support/uselanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace tarsel;
using decoder::PendingRows;

namespace {

constexpr int kSamples = 3000;
constexpr int kInputs = 3;
// The files of a block of every kind: config.mdb's four tables, alarms,
// system, one Network1 device, eight probes, eleven inputs.
constexpr int kBlockFiles = 4 + 1 + 1 + 1 + decoder::kProbeFiles + decoder::kDigitFiles;

std::string minuteText(int day, int i) {
    return QStringLiteral("2024-03-%1 %2:%3:00")
        .arg(day + i / 1440, 2, 10, QLatin1Char('0'))
        .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// A block of every kind of row; `block` moves its keys and days, so two
// blocks never share a row.
PendingRows everyKind(int block, int samples = kSamples) {
    PendingRows rows;
    const qint64 base = qint64(block) * 100000;
    const std::string fecha = minuteText(1 + 3 * block, 0);
    rows.configProbes.push_back({fecha, 0, "Air", "C", true, 1, base});
    rows.configProbes.push_back({fecha, 1, "Core", "C", true, 1, base});
    rows.configDigits.push_back({fecha, 0, "Door", true, base});
    rows.configDevices.push_back({fecha, 7, "DEV", 8, 0, base});
    rows.configNetProbes.push_back({fecha, 7, 0, "T", "C", true, base});
    for (int i = 0; i < 5; ++i) rows.alarms.push_back({minuteText(1 + 3 * block, i), "T1000", "Air", "A0", i % 3, i % 2, base + 10 + i});
    rows.events.push_back({minuteText(1 + 3 * block, 1), "001|Power", 0, true});
    rows.events.push_back({minuteText(1 + 3 * block, 2), "003|Status", base + 20, false});
    auto& device = rows.devices[{7, 0}];
    for (int i = 0; i < 50; ++i) device.push_back({minuteText(1 + 3 * block, i), float(i) / 10, base + 100 + i});
    for (int i = 0; i < samples; ++i) {
        decoder::SampleRow r;
        r.date = minuteText(1 + 3 * block, i);
        for (int p = 0; p < decoder::kProbeFiles; ++p) {
            r.value[size_t(p)] = float(p + i % 10);
            r.pf[size_t(p)] = base + 1000 + i * 10 + p;
        }
        r.analogStored = 0xFF;
        r.digitalStored = (1u << kInputs) - 1;
        r.digitalState = quint16(i % 8);
        rows.samples.push_back(r);
    }
    return rows;
}

// Every table of every file of the plant and its rows: what a flush that
// stored nothing leaves as it was.
using Counts = std::map<std::string, qint64>;

class FlushCheck : public ::testing::Test {
protected:
    test::SamplePlant plant;

    QString file(const QString& name) const { return plant.folder() + "/" + name; }

    bool flush(const PendingRows& rows, decoder::RowCounts* added = nullptr, decoder::FlushFailure* failure = nullptr) {
        decoder::RowCounts a;
        decoder::FlushFailure f;
        return decoder::flushRows(plant.dataRoot(), plant.plant(), rows, added ? *added : a, failure ? *failure : f);
    }

    qint64 count(const QString& name, const char* table = "data") const {
        SQLite::Database db(file(name).toStdString());
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    }

    Counts counts(const QString& skip = {}) const {
        Counts out;
        for (const QString& name : QDir(plant.folder()).entryList({"*.mdb"}, QDir::Files)) {
            if (name == skip) continue;
            SQLite::Database db(file(name).toStdString());
            SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
            while (tables.executeStep()) {
                const std::string table = tables.getColumn(0).getString();
                out[name.toStdString() + "/" + table] =
                    db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt64();
            }
        }
        return out;
    }
};

// Every statement run on a connection opened meanwhile, as the database
// library counts its runs: "<file>|<statement>".
class StatementLog {
public:
    StatementLog() {
        log() = &runs;
        sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&hook));
    }
    ~StatementLog() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(&hook));
        log() = nullptr;
    }
    QStringList runs;

private:
    static QStringList*& log() {
        static QStringList* current = nullptr;
        return current;
    }
    static int traced(unsigned, void* db, void*, void* sql) {
        if (log())
            *log() << QFileInfo(QString::fromUtf8(sqlite3_db_filename(static_cast<sqlite3*>(db), "main"))).fileName() +
                          "|" + QString::fromUtf8(static_cast<const char*>(sql));
        return 0;
    }
    static int hook(sqlite3* db, const char**, const void*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, db);
        return SQLITE_OK;
    }
};

// A block stored already: the look reads each file's stored keys with one
// statement, never row by row; it holds nothing and writes nothing.
TEST_F(FlushCheck, TheLookAtAStoredBlockRunsOneStatementAFile) {
    const PendingRows rows = everyKind(1);
    decoder::RowCounts added;
    ASSERT_TRUE(flush(rows, &added));
    ASSERT_EQ(added.probe, kSamples * decoder::kProbeFiles);
    ASSERT_EQ(added.digit, kSamples * kInputs);

    added = {};
    QStringList runs;
    {
        const StatementLog log;
        ASSERT_TRUE(flush(rows, &added));
        runs = log.runs;
    }
    EXPECT_EQ(added.total(), 0);
    // Each file opened once for each of its tables (the opening's one
    // statement), and its keys read by one; a look row by row runs one for
    // each of the 35,000 rows.
    EXPECT_GT(runs.size(), 0);
    EXPECT_LE(runs.size(), 2 * kBlockFiles) << runs.mid(0, 60).join('\n').toStdString();
    EXPECT_EQ(runs.filter("probe3.mdb|").size(), 2) << runs.filter("probe3.mdb|").join('\n').toStdString();
    EXPECT_TRUE(runs.filter("BEGIN").isEmpty()) << "a write began";
}

// A row missing in any one file (or a file missing) is found: the flush
// writes it again, and nothing else.
TEST_F(FlushCheck, TheLookFindsARowMissingInAnyKindOfFile) {
    const struct {
        const char* file;
        const char* remove;  // one row of it, or "" for the whole file
    } cases[] = {
        {"config.mdb", "DELETE FROM config_net0_A WHERE NumSonda = 1"},
        {"config.mdb", "DELETE FROM config_net0_D"},
        {"config.mdb", "DELETE FROM config_net1"},
        {"config.mdb", "DELETE FROM config_net1_A"},
        {"alarms.mdb", "DELETE FROM data WHERE alarmcode = 2"},
        {"system.mdb", "DELETE FROM data WHERE value = '001|Power'"},  // looked up by date
        {"system.mdb", "DELETE FROM data WHERE value = '003|Status'"},  // by PF
        {"device007-0.mdb", "DELETE FROM data WHERE rowid = 50"},
        {"probe5.mdb", "DELETE FROM data WHERE rowid = 2999"},
        {"digit2.mdb", "DELETE FROM data WHERE rowid = 1"},
        {"digit9.mdb", ""},  // a file without rows: made from its template
    };
    const PendingRows rows = everyKind(1);
    ASSERT_TRUE(flush(rows));
    const Counts stored = counts();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.remove);
        if (*c.remove) {
            test::SamplePlant::exec(file(c.file), c.remove);
        } else {
            ASSERT_TRUE(QFile::remove(file(c.file)));
        }
        decoder::RowCounts added;
        ASSERT_TRUE(flush(rows, &added));
        EXPECT_EQ(added.total(), *c.remove ? 1 : 0);
        EXPECT_EQ(counts(), stored);
    }
}

// A file that opens but can't take its rows, wherever it stands among the
// block's files, stops the flush before its first write: nothing is stored
// in any file, and the failure names the file and what is wrong.
TEST_F(FlushCheck, AFileThatCannotTakeItsRowsStopsTheFlushBeforeAnyWrite) {
    struct Case {
        QString file;
        std::string kind;
        std::function<void(const QString&)> spoil;
        QString told;
    };
    const auto exec = [](const char* sql) { return [sql](const QString& f) { test::SamplePlant::exec(f, sql); }; };
    std::vector<Case> cases{
        {"config.mdb", "a column renamed", exec("ALTER TABLE config_net0_A RENAME COLUMN decimals TO digits"),
         "config.mdb: no column decimals"},
        {"config.mdb", "a table dropped", exec("DROP TABLE config_net1_A"), "config.mdb: no table config_net1_A"},
        {"alarms.mdb", "a column renamed", exec("ALTER TABLE data RENAME COLUMN resourcecode TO code"),
         "alarms.mdb: no column resourcecode"},
        {"system.mdb", "a page of zeros", [](const QString& f) { test::zeroPage(f, 4); },
         "system.mdb: the database file is damaged"},
        {"device007-0.mdb", "a column renamed", exec("ALTER TABLE data RENAME COLUMN PF TO key"),
         "device007-0.mdb: no column PF"},
        {"digit2.mdb", "a column renamed", exec("ALTER TABLE data RENAME COLUMN value TO state"),
         "digit2.mdb: no column value"},
        {"digit2.mdb", "a page of zeros", [](const QString& f) { test::zeroPage(f, 3); },
         "digit2.mdb: the database file is damaged"},
    };
    for (test::SpoiledFile& spoiled : test::spoiledFiles("probe5.mdb", "PF"))
        cases.push_back({"probe5.mdb", spoiled.kind, spoiled.spoil, spoiled.told});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + ": " + c.kind);
        QDir(plant.folder()).removeRecursively();
        ASSERT_TRUE(flush(everyKind(1, 60)));
        c.spoil(file(c.file));
        const Counts before = counts(c.file);
        decoder::FlushFailure failure;
        decoder::RowCounts added;
        EXPECT_FALSE(flush(everyKind(2, 60), &added, &failure));
        EXPECT_EQ(failure.description.toStdString(), c.told.toStdString());
        EXPECT_EQ(added.total(), 0);
        EXPECT_EQ(counts(c.file), before);
    }
}

// The leftmost leaf of probe2.mdb's index on PF (a file of many pages)
// written as zeros: the check before the writes reads the ends of the file,
// where new rows go, and passes; the write meets the page. It stops there,
// naming the file and what is wrong, in the user's language.
TEST_F(FlushCheck, AFaultInsideAWriteNamesTheFileInTheUsersLanguage) {
    const PendingRows first = everyKind(1);
    ASSERT_TRUE(flush(first));
    {
        // The root of the index, an inner page: its first cell's child.
        SQLite::Database db(file("probe2.mdb").toStdString());
        const int root = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'data_PF'").getInt();
        const int size = db.execAndGet("PRAGMA page_size").getInt();
        QFile f(file("probe2.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.seek(qint64(root - 1) * size));
        const QByteArray page = f.read(size);
        ASSERT_EQ(quint8(page[0]), 0x02) << "the index's root is a leaf: more rows needed";
        const int cell = (quint8(page[12]) << 8) | quint8(page[13]);
        const int child = (quint8(page[cell]) << 24) | (quint8(page[cell + 1]) << 16) | (quint8(page[cell + 2]) << 8) |
                          quint8(page[cell + 3]);
        f.close();
        QFile out(file("probe2.mdb"));
        ASSERT_TRUE(out.open(QIODevice::ReadWrite));
        ASSERT_TRUE(out.seek(qint64(child - 1) * size));
        out.write(QByteArray(size, '\0'));
    }
    // The same rows and one more sample.
    PendingRows again = first;
    decoder::SampleRow extra = again.samples.back();
    extra.date = minuteText(9, 0);
    for (auto& pf : extra.pf) pf += 50000;
    again.samples.push_back(extra);

    const test::UseLanguage spanish(34);
    decoder::FlushFailure failure;
    decoder::RowCounts added;
    EXPECT_FALSE(flush(again, &added, &failure));
    EXPECT_EQ(failure.number, 11);
    EXPECT_EQ(failure.step, "Adding probes");
    EXPECT_EQ(failure.stepIndex, 2);
    EXPECT_EQ(failure.description.toStdString(), "probe2.mdb: el archivo de base de datos está dañado");
    // The files before it have their row.
    EXPECT_EQ(count("probe1.mdb"), kSamples + 1);
}

}  // namespace
