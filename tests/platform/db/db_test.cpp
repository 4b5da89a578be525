/*
 * Tests for the tarsel::db layer. They cover date parsing and formatting on wall-clock fields,
 * float-to-double conversion by shortest decimal, and opening existing files only. They also cover
 * bound statements with a cached prepared statement per SQL text, transactions that roll back
 * unless committed, a per-file registry of open handles, and copies that replace or fill a target
 * without leaving hidden files. Fixture files are made directly with SQLiteCpp by makeDb. The
 * openCount checks rely on every Database from earlier scopes and tests having been destroyed.
 */
#include "platform/db.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <sys/resource.h>

using namespace tarsel::db;

namespace {

// A small database file made outside the layer (which never creates one).
QString makeDb(const QString& path, const char* schema = "CREATE TABLE data (date TEXT, value REAL, PF INTEGER DEFAULT 0)") {
    // The parent folder is made first because OPEN_CREATE makes the file but not its folders.
    QDir().mkpath(QFileInfo(path).path());
    SQLite::Database db(QFile::encodeName(path).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // exec runs the whole text, so a schema of several statements separated by semicolons works,
    // as TablesAndColumns uses.
    db.exec(schema);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so a comparison fails instead of
    // throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

long long rowCount(Database& db) {
    // execAndGet throws on an SQL error, so this is used only where the data table is known to
    // exist.
    return db.sql().execAndGet("SELECT count(*) FROM data").getInt64();
}

}  // namespace

// ---- dates -----------------------------------------------------------

struct DateCase {
    const char* text;
    bool valid;
};

TEST(DbDate, ParseAcceptsOnlyRealDatesInTheExactForm) {
    const DateCase cases[] = {
        {"2024-02-29 00:00:00", true},   // leap day
        {"2000-02-29 12:00:00", true},   // leap century
        {"1900-02-29 12:00:00", false},  // not a leap year
        {"2023-02-29 00:00:00", false},
        {"2023-02-31 00:00:00", false},
        {"2023-04-31 00:00:00", false},
        {"2023-13-01 00:00:00", false},
        {"2023-00-10 00:00:00", false},
        {"2023-01-00 00:00:00", false},
        {"0000-01-01 00:00:00", false},
        {"2023-01-01 24:00:00", false},
        {"2023-01-01 23:60:00", false},
        {"2023-01-01 23:59:60", false},
        {"2023-12-31 23:59:59", true},
        {"0001-01-01 00:00:00", true},
        {"9999-12-31 23:59:59", true},
        {"2023/01/01 00:00:00", false},
        {"2023-1-01 00:00:00", false},
        {"2023-01-01T00:00:00", false},
        {" 2023-01-01 00:00:00", false},
        {"2023-01-01 00:00:00 ", false},
        {"2023-01-01", false},
        {"+023-01-01 00:00:00", false},
        {"", false},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.has_value(), c.valid);
        if (d) {
            // Each valid text must format back to itself: parse and format are exact inverses on
            // the fixed form, zero padding included.
            EXPECT_EQ(formatDate(*d), QString::fromLatin1(c.text));
        }
    }
}

TEST(DbDate, MakeDateRejectsImpossibleParts) {
    EXPECT_TRUE(makeDate(2024, 2, 29));
    EXPECT_FALSE(makeDate(2023, 2, 29));
    EXPECT_FALSE(makeDate(2023, 2, 31));
    EXPECT_FALSE(makeDate(2023, 13, 1));
    EXPECT_FALSE(makeDate(2023, 1, 1, 24, 0, 0));
    EXPECT_FALSE(makeDate(2023, 1, 1, 0, 0, 60));
    EXPECT_FALSE(makeDate(2023, 1, 1, -1, 0, 0));
    // Years 1 through 9999 are accepted and 0 and 10000 are not, the range of a four-digit year.
    EXPECT_FALSE(makeDate(10000, 1, 1));
    EXPECT_FALSE(makeDate(0, 1, 1));
    EXPECT_EQ(formatDate(*makeDate(2001, 5, 7, 10, 0, 0)), "2001-05-07 10:00:00");
    // Year 7 is padded to four digits, as every part is padded to its width.
    EXPECT_EQ(formatDate(*makeDate(7, 1, 2, 3, 4, 5)), "0007-01-02 03:04:05");
}

TEST(DbDate, WallClockTimesAreNeverShiftedByDaylightSaving) {
    // 02:30 on the spring-forward day does not exist in many local zones;
    // a recorder time is stored as it was read.
    struct ZoneGuard {
        QByteArray old = qgetenv("TZ");
        bool had = qEnvironmentVariableIsSet("TZ");
        ZoneGuard() { qputenv("TZ", "Europe/Madrid"); }
        // TZ is put back as it was: reset to its old value if it was set, removed if it was not.
        ~ZoneGuard() { had ? qputenv("TZ", old) : qunsetenv("TZ"); }
    } zone;
    // In that zone this time falls in the spring-forward gap, yet the parsed value still prints as
    // 02:30.
    const auto d = parseDate("2021-03-28 02:30:00");
    ASSERT_TRUE(d);
    EXPECT_EQ(formatDate(*d), "2021-03-28 02:30:00");
    // Adding 3600 seconds moves the wall clock by exactly one hour, with no skip over the gap.
    EXPECT_EQ(formatDate(d->addSecs(3600)), "2021-03-28 03:30:00");
    // A local date-time is formatted by its own wall-clock fields.
    const QDateTime local(QDate(2021, 10, 31), QTime(2, 15, 0), Qt::LocalTime);
    EXPECT_EQ(formatDate(local), "2021-10-31 02:15:00");
    EXPECT_EQ(formatDate(naive(local)), "2021-10-31 02:15:00");
    EXPECT_EQ(*parseDate("2021-10-31 02:15:00"), naive(local));
}

TEST(DbDate, FormatOfInvalidIsEmpty) {
    // An invalid date-time formats to an empty string and stays invalid through naive.
    EXPECT_EQ(formatDate(QDateTime()), "");
    EXPECT_FALSE(naive(QDateTime()).isValid());
}

// ---- single-precision values -------------------------------------------

TEST(DbValue, SingleToDoubleGivesTheShortestDecimal) {
    struct Case {
        float in;
        double out;
    };
    const Case cases[] = {
        {-5.2f, -5.2},       {0.1f, 0.1},           {1e-7f, 1e-7},          {25.3f, 25.3},
        {-3276.8f, -3276.8}, {3276.7f, 3276.7},     {999999.0f, 999999.0},  {0.0f, 0.0},
        {1.0f, 1.0},         {16777216.0f, 16777216.0}, {3.4028235e38f, 3.4028235e38},
        {1e-45f, 1e-45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Each float must become the double of its shortest decimal text. For example, -5.2f
        // becomes exactly the double -5.2.
        EXPECT_EQ(singleToDouble(c.in), c.out);
    }
    // A plain cast keeps the float's binary value, which lies just above -5.2.
    EXPECT_NE(static_cast<double>(-5.2f), -5.2);  // what a plain cast would store
}

TEST(DbValue, SingleToDoubleRoundTripsToTheSameFloat) {
    // Every float maps back to itself, for a spread of magnitudes and signs.
    for (float v = 1e-30f; v < 1e30f; v *= 1.37f) {
        for (float s : {v, -v}) {
            ASSERT_EQ(static_cast<float>(singleToDouble(s)), s) << s;
        }
    }
    // NaN stays NaN, and an infinity keeps its sign.
    EXPECT_TRUE(std::isnan(singleToDouble(std::nanf(""))));
    EXPECT_EQ(singleToDouble(-std::numeric_limits<float>::infinity()),
              -std::numeric_limits<double>::infinity());
}

// ---- opening ---------------------------------------------------------

TEST(DbOpen, MissingFileIsAnErrorAndCreatesNothing) {
    QTemporaryDir dir;
    // Both modes use the same missing name, and each pass must still find an empty folder and no
    // open handle.
    for (auto mode : {Database::ReadWrite, Database::ReadOnly}) {
        const QString missing = dir.path() + "/probe0.mdb";
        {
            Database db(missing, mode);
            EXPECT_FALSE(db.ok());
            EXPECT_TRUE(db.error().contains("probe0.mdb")) << db.error().toStdString();
            // Every call on a failed Database reports failure or an empty list instead of
            // throwing.
            EXPECT_FALSE(db.exec("CREATE TABLE x (a)"));
            EXPECT_FALSE(db.run("CREATE TABLE x (a)"));
            EXPECT_TRUE(db.tables().isEmpty());
        }
        // Hidden entries are listed too, so a journal or lock file left beside the missing name
        // would fail this check.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        Database inMissingFolder(dir.path() + "/nofolder/x.mdb", mode);
        EXPECT_FALSE(inMissingFolder.ok());
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nofolder"));
        // openCount() without an argument counts every open handle, and a failed open must not be
        // counted.
        EXPECT_EQ(openCount(), 0);
    }
}

TEST(DbOpen, NonDatabaseFileAndFolderAreErrors) {
    QTemporaryDir dir;
    // 4096 bytes of 'x' carry no SQLite header, so the open fails, and the file must be left
    // unchanged.
    writeAll(dir.path() + "/junk.mdb", QByteArray(4096, 'x'));
    Database junk(dir.path() + "/junk.mdb");
    EXPECT_FALSE(junk.ok());
    EXPECT_FALSE(junk.error().isEmpty());
    EXPECT_EQ(readAll(dir.path() + "/junk.mdb"), QByteArray(4096, 'x'));
    Database folder(dir.path());
    EXPECT_FALSE(folder.ok());
    EXPECT_EQ(openCount(), 0);
}

TEST(DbOpen, ReadOnlyRefusesWrites) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/p.mdb");
    Database db(p, Database::ReadOnly);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    EXPECT_FALSE(db.run("INSERT INTO data (date, value) VALUES (?, ?)", {"2024-01-01 00:00:00", 1.5}));
    EXPECT_FALSE(db.error().isEmpty());
}

TEST(DbOpen, TablesAndColumns) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/c.mdb",
                             "CREATE TABLE config_net0_A (fecha TEXT, NumSonda INTEGER, Nombre TEXT);"
                             "CREATE TABLE data (date TEXT, value REAL, PF INTEGER);"
                             "CREATE INDEX data_PF ON data (PF);");
    Database db(p);
    ASSERT_TRUE(db.ok());
    // The index data_PF is not listed; only tables are.
    EXPECT_EQ(db.tables(), (QStringList{"config_net0_A", "data"}));
    EXPECT_EQ(db.columns("config_net0_A"), (QStringList{"fecha", "NumSonda", "Nombre"}));
    // An unknown table gives an empty column list, not an error.
    EXPECT_EQ(db.columns("nosuch"), QStringList{});
    // hasTable matches without case, and a name holding SQL finds nothing and runs nothing, as the
    // next check shows.
    EXPECT_TRUE(db.hasTable("DATA"));
    EXPECT_FALSE(db.hasTable("data'; DROP TABLE data; --"));
    EXPECT_TRUE(db.hasTable("data"));
}

// ---- bound statements and "look the key up, add when absent" ---------

TEST(DbWrite, AddIfAbsentAddsOnceAndNeverUpdates) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/p.mdb");
    Database db(p);
    ASSERT_TRUE(db.ok());
    const char* lookup = "SELECT 1 FROM data WHERE PF = ?";
    const char* insert = "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)";
    // This key needs more than 32 bits, so a truncating bind would store a different PF.
    const long long pf = 4'000'000'123'456LL;  // beyond 32 bits
    // Added::Yes when the lookup finds no row, Present when it does. On Present the second value
    // list (99.0f) is never written.
    EXPECT_EQ(db.addIfAbsent(lookup, {pf}, insert, {"2024-01-01 00:00:00", -5.2f, pf}),
              Database::Added::Yes);
    EXPECT_EQ(db.addIfAbsent(lookup, {pf}, insert, {"2024-01-01 00:00:00", 99.0f, pf}),
              Database::Added::Present);
    EXPECT_EQ(db.addIfAbsent(lookup, {pf + 1}, insert, {"2024-01-01 00:00:10", 0.1f, pf + 1}),
              Database::Added::Yes);
    EXPECT_EQ(rowCount(db), 2);
    SQLite::Statement q(db.sql(), "SELECT value, PF FROM data ORDER BY PF");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getDouble(), -5.2);  // shortest decimal, and not updated to 99
    EXPECT_EQ(q.getColumn(1).getInt64(), pf);
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getDouble(), 0.1);
}

TEST(DbWrite, ValuesAreBoundNeverSpliced) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/s.mdb", "CREATE TABLE data (date TEXT, value TEXT, PF INTEGER)");
    Database db(p);
    // Spliced into SQL, this text would close the literal and drop the table.
    const QString hostile = "x'); DROP TABLE data; --";
    ASSERT_TRUE(db.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {"d", hostile, 1}));
    EXPECT_TRUE(db.hasTable("data"));
    // exists gives true or false for a query that ran and an empty optional for one that failed.
    EXPECT_EQ(db.exists("SELECT 1 FROM data WHERE value = ?", {hostile}), std::optional<bool>(true));
    EXPECT_EQ(db.exists("SELECT 1 FROM data WHERE value = ?", {"other"}), std::optional<bool>(false));
}

TEST(DbWrite, ValueKindsAreStoredAsDecided) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/k.mdb", "CREATE TABLE t (a, b, c, d, e)");
    Database db(p);
    // true and false bind as integers 1 and 0, a default Value as NULL, 7u as integer 7 and 2.5 as
    // a real.
    ASSERT_TRUE(db.run("INSERT INTO t VALUES (?, ?, ?, ?, ?)", {true, false, Value(), 7u, 2.5}));
    SQLite::Statement q(db.sql(), "SELECT typeof(a), a, b, typeof(c), d, e FROM t");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), "integer");
    EXPECT_EQ(q.getColumn(1).getInt(), 1);
    EXPECT_EQ(q.getColumn(2).getInt(), 0);
    EXPECT_EQ(q.getColumn(3).getString(), "null");
    EXPECT_EQ(q.getColumn(4).getInt(), 7);
    EXPECT_EQ(q.getColumn(5).getDouble(), 2.5);
}

TEST(DbWrite, FaultsAreReportedNotThrown) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/f.mdb");
    Database db(p);
    // Too few and too many values.
    EXPECT_EQ(db.addIfAbsent("SELECT 1 FROM data WHERE PF = ?", {}, "INSERT INTO data (PF) VALUES (?)", {1}),
              Database::Added::Failed);
    EXPECT_FALSE(db.run("INSERT INTO data (PF) VALUES (?)", {1, 2}));
    EXPECT_TRUE(db.error().contains("wrong number")) << db.error().toStdString();
    EXPECT_FALSE(db.run("INSERT INTO nosuch VALUES (?)", {1}));
    // SQL that does not prepare gives an empty optional rather than false, and prepare gives
    // nullptr.
    EXPECT_FALSE(db.exists("SELECT FROM", {}).has_value());
    EXPECT_EQ(db.prepare("NOT SQL"), nullptr);
    // The database still works afterwards.
    EXPECT_TRUE(db.run("INSERT INTO data (PF) VALUES (?)", {1}));
    EXPECT_EQ(rowCount(db), 1);
}

TEST(DbWrite, PreparedStatementsAreReusedAndReset) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/r.mdb");
    Database db(p);
    const char* sql = "SELECT PF FROM data WHERE PF >= ? ORDER BY PF";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(db.run("INSERT INTO data (PF) VALUES (?)", {i}));
    SQLite::Statement* a = db.prepare(sql);
    ASSERT_NE(a, nullptr);
    a->bind(1, 0);
    ASSERT_TRUE(a->executeStep());  // left in the middle of its rows
    SQLite::Statement* b = db.prepare(sql);
    // The same SQL text gives back the same statement pointer. The next step shows it was reset
    // before being handed out again.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(b->executeStep());  // reset, bindings cleared: PF >= NULL gives nothing
    b = db.prepare(sql);
    // With PF >= 1 the rows 1 and 2 match, so n ends at 2.
    b->bind(1, 1);
    int n = 0;
    while (b->executeStep()) ++n;
    EXPECT_EQ(n, 2);
}

// ---- transactions ----------------------------------------------------

TEST(DbTransaction, CommitKeepsAndDestructorRollsBack) {
    QTemporaryDir dir;
    const QString p = makeDb(dir.path() + "/t.mdb");
    Database db(p);
    {
        // Leaving this scope without commit rolls the insert back, so the count below is 0.
        Transaction t(db);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(db.run("INSERT INTO data (PF) VALUES (?)", {1}));
    }
    EXPECT_EQ(rowCount(db), 0);
    {
        Transaction t(db);
        ASSERT_TRUE(db.run("INSERT INTO data (PF) VALUES (?)", {2}));
        // A lookup statement left mid-step does not stop the commit.
        SQLite::Statement* s = db.prepare("SELECT PF FROM data");
        ASSERT_TRUE(s->executeStep());
        EXPECT_TRUE(t.commit());
        // A transaction commits once; a second commit reports failure.
        EXPECT_FALSE(t.commit());
    }
    EXPECT_EQ(rowCount(db), 1);
    // A separate read-only connection sees the row, so the commit reached the file.
    Database other(p, Database::ReadOnly);
    EXPECT_EQ(rowCount(other), 1);
}

TEST(DbTransaction, OnAFailedDatabaseDoesNothing) {
    QTemporaryDir dir;
    Database db(dir.path() + "/missing.mdb");
    // On a failed Database the transaction neither begins nor commits.
    Transaction t(db);
    EXPECT_FALSE(t.ok());
    EXPECT_FALSE(t.commit());
}

// ---- registry --------------------------------------------------------

TEST(DbRegistry, CountsNestedOpensPerFile) {
    QTemporaryDir dir;
    const QString a = makeDb(dir.path() + "/data/PLANT1/probe0.mdb");
    const QString b = makeDb(dir.path() + "/data/PLANT1/config.mdb");
    // PLANT10 shares the PLANT1 prefix, so anyOpenUnder must compare whole path components.
    makeDb(dir.path() + "/data/PLANT10/probe0.mdb");
    const QString plant1 = dir.path() + "/data/PLANT1";
    EXPECT_FALSE(anyOpenUnder(plant1));
    {
        Database one(a);
        EXPECT_EQ(openCount(a), 1);
        {
            Database two(a, Database::ReadOnly);
            // The ../PLANT1 spelling reaches the same file and adds to a's count instead of making
            // a new entry.
            Database three(dir.path() + "/data/PLANT1/../PLANT1/probe0.mdb");  // same file
            Database four(b);
            EXPECT_EQ(openCount(a), 3);
            EXPECT_EQ(openCount(b), 1);
            // Four in all: three handles on a and one on b.
            EXPECT_EQ(openCount(), 4);
        }
        EXPECT_EQ(openCount(a), 1);
        // The folder with or without a trailing slash, an ancestor and the file itself all count
        // as under.
        EXPECT_TRUE(anyOpenUnder(plant1));
        EXPECT_TRUE(anyOpenUnder(plant1 + "/"));
        EXPECT_TRUE(anyOpenUnder(dir.path() + "/data"));
        EXPECT_TRUE(anyOpenUnder(a));
        // A sibling whose name starts alike is not "under".
        EXPECT_FALSE(anyOpenUnder(dir.path() + "/data/PLANT10"));
        // PLANT is a string prefix of PLANT1 but no folder on its path.
        EXPECT_FALSE(anyOpenUnder(dir.path() + "/data/PLANT"));
        EXPECT_FALSE(anyOpenUnder(dir.path() + "/nosuch"));
    }
    EXPECT_FALSE(anyOpenUnder(plant1));
    EXPECT_EQ(openCount(a), 0);
    EXPECT_EQ(openCount(), 0);
}

TEST(DbRegistry, FilesOpenedThroughALinkCount) {
    QTemporaryDir dir;
    const QString real = makeDb(dir.path() + "/real/data/P/alarms.mdb");
    ASSERT_TRUE(QFile::link(dir.path() + "/real", dir.path() + "/root"));
    Database db(dir.path() + "/root/data/P/alarms.mdb");
    ASSERT_TRUE(db.ok());
    // Opened through the link, the handle is found by the real path and by the link path alike,
    // and counts once for the real file.
    EXPECT_TRUE(anyOpenUnder(dir.path() + "/real/data/P"));
    EXPECT_TRUE(anyOpenUnder(dir.path() + "/root/data/P"));
    EXPECT_EQ(openCount(real), 1);
}

// ---- copies ----------------------------------------------------------

namespace {
// Whatever a copy made aside and left: any hidden name.
QStringList leftovers(const QString& dir) {
    // Any name starting with a dot counts, so a hidden temporary file a copy left would show here.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).filter(
        QRegularExpression(QStringLiteral("^\\.")));
}
}  // namespace

TEST(DbCopy, ReplaceOverAnExistingFile) {
    QTemporaryDir dir;
    const QString from = dir.path() + "/data.mdb";
    const QString to = dir.path() + "/work/tempdata.mdb";
    // 3 << 20 is 3,145,728 bytes.
    writeAll(from, QByteArray(3 << 20, 'n'));  // several chunks
    QDir().mkpath(dir.path() + "/work");
    // The target exists beforehand, so copyReplace must replace it, not fail on it.
    writeAll(to, "old content that is longer than nothing");
    QString error;
    ASSERT_TRUE(copyReplace(from, to, &error)) << error.toStdString();
    EXPECT_EQ(readAll(to), QByteArray(3 << 20, 'n'));
    EXPECT_TRUE(leftovers(dir.path() + "/work").isEmpty());
    // To a new name as well.
    ASSERT_TRUE(copyReplace(from, dir.path() + "/work/new.mdb", &error));
    EXPECT_EQ(readAll(dir.path() + "/work/new.mdb").size(), 3 << 20);
}

TEST(DbCopy, ReplaceFailuresLeaveTheTargetAlone) {
    QTemporaryDir dir;
    const QString to = dir.path() + "/tempdata.mdb";
    writeAll(to, "kept");
    QString error;
    EXPECT_FALSE(copyReplace(dir.path() + "/missing.mdb", to, &error));
    // The message is the source path followed by the system's text for a missing file.
    EXPECT_TRUE(error.contains("missing.mdb: No such file or directory")) << error.toStdString();
    EXPECT_EQ(readAll(to), "kept");
    // A folder where the source belongs is named as one.
    ASSERT_TRUE(QDir().mkdir(dir.path() + "/folder.mdb"));
    error.clear();
    EXPECT_FALSE(copyReplace(dir.path() + "/folder.mdb", to, &error));
    // A folder given as the source is named "a folder" instead of an errno text.
    EXPECT_TRUE(error.contains("folder.mdb: a folder")) << error.toStdString();
    EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
    EXPECT_EQ(readAll(to), "kept");
    QDir().rmdir(dir.path() + "/folder.mdb");
    error.clear();
    EXPECT_FALSE(copyReplace(to, dir.path() + "/nofolder/x.mdb", &error));
    EXPECT_FALSE(error.isEmpty());
    // A target in a missing folder fails without creating that folder.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nofolder"));
    // The error is not cleared before this call because only the false result is checked.
    EXPECT_FALSE(copyReplace(to, dir.path(), &error));  // a folder is no target
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST(DbCopy, ReplaceRefusedWhileTheTargetIsOpen) {
    QTemporaryDir dir;
    const QString from = makeDb(dir.path() + "/data.mdb");
    const QString to = makeDb(dir.path() + "/tempdata.mdb", "CREATE TABLE old (a)");
    QString error;
    {
        Database open(to);
        // With a Database open on the target the replace is refused; once it is closed the same
        // call succeeds and the old table is gone.
        EXPECT_FALSE(copyReplace(from, to, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(copyReplace(from, to, &error)) << error.toStdString();
    Database db(to);
    EXPECT_TRUE(db.hasTable("data"));
    EXPECT_FALSE(db.hasTable("old"));
}

TEST(DbCopy, CopyIfMissingNeverOverwrites) {
    QTemporaryDir dir;
    const QString from = dir.path() + "/defaultAlarms.mdb";
    writeAll(from, "template");
    const QString to = dir.path() + "/alarms.mdb";
    bool copied = false;
    QString error;
    // The result tells success, and copied tells whether a copy was actually made.
    ASSERT_TRUE(copyIfMissing(from, to, &error, &copied)) << error.toStdString();
    EXPECT_TRUE(copied);
    EXPECT_EQ(readAll(to), "template");
    writeAll(to, "stored data");
    ASSERT_TRUE(copyIfMissing(from, to, &error, &copied));
    EXPECT_FALSE(copied);
    EXPECT_EQ(readAll(to), "stored data");
    // An existing target needs no template.
    EXPECT_TRUE(copyIfMissing(dir.path() + "/missing.mdb", to, &error, &copied));
    EXPECT_FALSE(copied);
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

TEST(DbCopy, CopyIfMissingReportsAMissingTemplate) {
    QTemporaryDir dir;
    QString error;
    // copied starts true so the test sees the failure set it false.
    bool copied = true;
    EXPECT_FALSE(copyIfMissing(dir.path() + "/defaultprobe.mdb", dir.path() + "/probe0.mdb", &error, &copied));
    EXPECT_FALSE(copied);
    EXPECT_TRUE(error.contains("defaultprobe.mdb")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/probe0.mdb"));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
}

namespace {

// A disk the copy fills: a small file system mounted for the test with
// `room` bytes left (ENOSPC), or a process file-size limit of `room` bytes
// standing in for one (EFBIG, SIGXFSZ ignored).
class FullDisk {
public:
    enum Kind { Mounted, SizeLimit };
    // For SizeLimit, SIGXFSZ is ignored so a write past the limit fails with EFBIG instead of
    // ending the process. The old limit is saved for lift.
    FullDisk(Kind kind, const QString& dir, qint64 room) : kind_(kind) {
        if (kind == SizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            struct rlimit l = saved_;
            // Only the soft limit is lowered, to room bytes.
            l.rlim_cur = rlim_t(room);
            // on_ records whether the limit took; if it did not, the case is skipped.
            on_ = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
            return;
        }
        // The support helper's on() tells whether its disk could be made, and it is filled to room
        // only then.
        mounted_.emplace(dir);
        on_ = mounted_->on();
        if (on_) mounted_->fill(room);
    }
    ~FullDisk() { lift(); }
    // The saved limit is restored only when it was set. The destructor calls lift again, which by
    // then does nothing more.
    void lift() {
        if (on_ && kind_ == SizeLimit) ::setrlimit(RLIMIT_FSIZE, &saved_);
        mounted_.reset();
        on_ = false;
    }
    bool on() const { return on_; }

private:
    Kind kind_;
    std::optional<tarsel::test::FullDisk> mounted_;
    struct rlimit saved_ {};
    bool on_ = false;
};

}  // namespace

// A copy onto a disk that fills names the file it was making and the
// system's reason, and leaves no temporary file behind.
TEST(DbCopy, AFullDiskNamesTheTargetAndTheReasonAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString from = dir.path() + "/defaultProbe.mdb";
    // A 524,288-byte source against 65,536 bytes of room, so each copy runs out partway.
    writeAll(from, QByteArray(512 * 1024, 't'));
    const struct {
        const char* name;
        FullDisk::Kind disk;
        const char* reason;
    } disks[] = {
        {"no space left", FullDisk::Mounted, "No space left on device"},
        {"file-size limit", FullDisk::SizeLimit, "File too large"},
    };
    const struct {
        const char* name;
        std::function<bool(const QString& to, QString* error)> copy;
    } copies[] = {
        {"template copy", [&](const QString& to, QString* error) { return copyIfMissing(from, to, error); }},
        {"replacement", [&](const QString& to, QString* error) { return copyReplace(from, to, error); }},
    };
    for (const auto& d : disks) {
        for (const auto& c : copies) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            // Each pair of disk and copy gets its own folder, so one case's leftovers can't show
            // in another's listing.
            const QString folder = dir.path() + "/" + d.name + " " + c.name;
            ASSERT_TRUE(QDir().mkpath(folder));
            FullDisk disk(d.disk, folder, 64 * 1024);
            // Where the disk can't be made here, the case is skipped, not failed.
            if (!disk.on()) {
                std::cerr << "skipped: " << d.name << " can't be made here\n";
                continue;
            }
            const QString to = folder + "/probe0.mdb";
            // The listings are taken right around the copy, while the disk is still full, and
            // include hidden names.
            const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            QString error;
            const bool copied = c.copy(to, &error);
            const QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The limit is lifted before the checks so later writes by the process are not cut
            // off.
            disk.lift();
            EXPECT_FALSE(copied);
            // The error must be the target path, a colon and the system's text, for example "<to>:
            // File too large".
            EXPECT_TRUE(error.contains(to + ": " + d.reason)) << error.toStdString();
            EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
            EXPECT_EQ(after, before);  // no temporary file, no target
        }
    }
}
