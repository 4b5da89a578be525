// `tarselctl alarms` and `tarselctl audit` on a plant decoded from a block
// image (as the demo's recorders hold it): the rows they print match the
// plant's alarms.mdb and system.mdb, and --csv writes the window's file.
#include "support/guiapp.h"
#include "support/printcheck.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

// Each test gets a plant built from the text day in SetUp: mkblock turns it into a block image and
// decode writes the P1 databases under root/data.
class RecordCommands : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;

    int run(const QStringList& args, QString* out) { return tarsel::test::runTarselctl(app.path(), args, out); }

    void SetUp() override {
        // Language 44 and the ';' list separator are what the CSV headers and event texts below
        // are checked against.
        app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nconstSepList=;\r\nconstSepDec=,\r\n");
        // Two probe configurations on one day, the second renaming the second probe from PRODUCT
        // to CORE; the audit test expects that change as its rename row.
        app.writeFile("day.txt",
                      "header 0:0:0 2024/5/1\n"
                      "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:PRODUCT\n"
                      "cfgend 0:0:0\n"
                      "sample 0:0:0 33018 32900\n"
                      "alarm 0:10:0 0 0 0 0 0 0 0 0 0 0\n"
                      "alarm 0:20:0 0 0 2 0 0 0 0 0 0 0\n"
                      "alarm 0:30:0 0 0 2 3 0 0 0 0 0 0\n"
                      "alarm 0:40:0 0 0 0 3 0 0 0 0 0 0\n"
                      "alarm 0:50:0 0 0 0 0 0 0 0 0 0 0\n"
                      "power 1:0:0 2024/5/1\n"
                      "clock 2024/5/1 1:10:0 2024/5/1 1:15:0\n"
                      "param 1:20:0 1:17=32778/32788\n"
                      "probecfg 2:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:CORE\n"
                      "cfgend 2:0:0\n");
        QString out;
        ASSERT_EQ(run({"mkblock", app.path() + "/day.txt", app.path() + "/day.bin"}, &out), 0) << out.toStdString();
        ASSERT_EQ(run({"decode", app.path() + "/day.bin", app.path() + "/root", "P1", "2", "--quiet"}, &out), 0)
            << out.toStdString();
    }

    // Opens a decoded database directly and returns column 0 of every row as text, so output can
    // be compared with what decode stored.
    QStringList column(const QString& db, const char* sql) {
        SQLite::Database d((app.path() + "/root/data/P1/" + db).toStdString());
        SQLite::Statement st(d, sql);
        QStringList out;
        while (st.executeStep()) out << QString::fromStdString(st.getColumn(0).getString());
        return out;
    }
};

// SkipEmptyParts drops the empty piece after the final newline, so the count is the number of
// printed rows.
QStringList lines(const QString& out) { return out.split('\n', Qt::SkipEmptyParts); }

TEST_F(RecordCommands, AlarmsListTheRowsOfAlarmsMdb) {
    QString out;
    ASSERT_EQ(run({"alarms", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:00", "--to",
                   "2024/05/02 00:00"},
                  &out),
              0)
        << out.toStdString();
    // The printed rows are checked against this query, so the command leaves out alarm codes 1 and
    // 4 and prints in date, PF, BeginEnd order, with dashes turned into slashes.
    const QStringList stored =
        column("alarms.mdb",
               "SELECT replace(date, '-', '/') || '|' || device || '|' || resource FROM data "
               "WHERE alarmcode NOT IN (1, 4) ORDER BY date, PF, BeginEnd");
    ASSERT_FALSE(stored.isEmpty());
    QStringList printed;
    for (const QString& l : lines(out)) printed << l.section('|', 0, 2);
    EXPECT_EQ(printed, stored);
    EXPECT_TRUE(out.contains("|High temperature|Begin\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("|Low temperature|End\n")) << out.toStdString();

    // A resource filter (the second probe's stored name) and the export.
    const QString second = column("config.mdb", "SELECT Nombre FROM config_net0_A WHERE NumSonda = 1").value(0);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(run({"alarms", "P1", "--data", app.path() + "/root", "--resource", second, "--csv",
                   app.path() + "/Alarms.csv"},
                  &out),
              0);
    EXPECT_EQ(lines(out).size(), 2) << out.toStdString();
    QFile f(app.path() + "/Alarms.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> csv = f.readAll().split('\n');
    // Splitting on '\n' leaves the CR of each CRLF at the end of the piece.
    EXPECT_EQ(csv[0], "Date;Device;Resource;Alarm;Begin/End;\r");
    EXPECT_EQ(csv.size(), 4);  // header, two rows, nothing after the last line end

    // A quote in the resource lists nothing.
    ASSERT_EQ(run({"alarms", "P1", "--data", app.path() + "/root", "--resource", "x' OR '1'='1"}, &out), 0);
    // The quoted text is taken as a resource value; exit 0 with no rows.
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(RecordCommands, AuditListsTheRowsOfSystemMdbAndTheRenames) {
    QString out;
    ASSERT_EQ(run({"audit", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:00", "--to",
                   "2024/05/02 00:00", "--csv", app.path() + "/Legal.csv"},
                  &out),
              0)
        << out.toStdString();
    // One event of each type, in the order of the power, clock and param lines.
    const QStringList stored = column("system.mdb", "SELECT substr(value, 1, 3) FROM data ORDER BY PF");
    ASSERT_EQ(stored, QStringList({"001", "002", "003"}));
    const QStringList l = lines(out);
    // Three events plus the rename of the second probe from the later configuration.
    ASSERT_EQ(l.size(), 4) << out.toStdString();
    EXPECT_TRUE(l[0].contains("|001|Power on|--|--")) << l[0].toStdString();
    EXPECT_TRUE(l[1].contains("|002|Clock change|2024/05/01 01:10:00|2024/05/01 01:15:00")) << l[1].toStdString();
    // Parameter 1:17 is shown with the language 44 text, not the test's own text.
    EXPECT_TRUE(l[2].contains("|003|Probe 1 calibration offset|")) << l[2].toStdString();
    const QStringList names =
        column("config.mdb", "SELECT Nombre FROM config_net0_A WHERE NumSonda = 1 ORDER BY fecha");
    ASSERT_EQ(names.size(), 2);
    // The names ordered by fecha give the old name first and the new one second.
    EXPECT_TRUE(l[3].endsWith("|003|Probe 2 name|" + names[0] + "|" + names[1])) << l[3].toStdString();
    QFile f(app.path() + "/Legal.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Header plus the four rows, each ending in CRLF.
    EXPECT_EQ(f.readAll().count("\r\n"), 5);

    ASSERT_EQ(run({"audit", "P1", "--data", app.path() + "/root", "--type", "002"}, &out), 0);
    EXPECT_EQ(lines(out).size(), 1);
    // Bad arguments end with 2 even without --data, so they are rejected before any database is
    // read; a valid but unknown plant ends with 1.
    EXPECT_EQ(run({"audit", "P1", "--type", "9"}, &out), 2);
    EXPECT_EQ(run({"alarms", "P1", "--from", "yesterday"}, &out), 2);
    EXPECT_EQ(run({"alarms", "../x", "--data", app.path() + "/root"}, &out), 2);
    EXPECT_EQ(run({"alarms", "NOPLANT", "--data", app.path() + "/root"}, &out), 1);
}

TEST_F(RecordCommands, PrintWritesTheListsToAPdfFile) {
    for (const QString& what : {QStringLiteral("alarms"), QStringLiteral("audit")}) {
        const QString pdf = app.path() + "/" + what + ".pdf";
        QString out;
        ASSERT_EQ(run({"print", what, "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:00", "--to",
                       "2024/05/02 00:00", "--pdf", pdf},
                      &out),
                  0)
            << out.toStdString();
        // The command reports the page count it wrote.
        EXPECT_EQ(out.trimmed(), QStringLiteral("pages 1"));
        EXPECT_EQ(tarsel::test::pdfPageCount(pdf), 1) << what.toStdString();
        // Every date is printed whole, seconds and all.
        if (!tarsel::test::hasPoppler()) continue;
        const QString text = tarsel::test::pdfPageText(pdf, 1);
        static const QRegularExpression whole(QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        // Matches a date cut after the minutes or after one digit of seconds, with no digit or
        // colon following.
        static const QRegularExpression cut(QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d(:\\d)?(?![\\d:])"));
        EXPECT_TRUE(text.contains(whole)) << text.toStdString();
        EXPECT_FALSE(text.contains(cut)) << text.toStdString();
    }
    QString out;
    EXPECT_EQ(run({"print", "alarms", "P1", "--data", app.path() + "/root"}, &out), 2);  // no --pdf
    // A path-like plant name ends with 2 and leaves no PDF behind.
    EXPECT_EQ(run({"print", "alarms", "../x", "--data", app.path() + "/root", "--pdf", app.path() + "/x.pdf"}, &out), 2);
    EXPECT_FALSE(QFile::exists(app.path() + "/x.pdf"));
}

// A database whose columns are not what the program reads: the audit trail
// and its print say which file, and end non-zero.
TEST_F(RecordCommands, AnUnreadableAuditDatabaseIsNamed) {
    const struct {
        const char* file;
        const char* sql;
        const char* said;
    } cases[] = {
        {"config.mdb", "ALTER TABLE config_net0_A RENAME COLUMN fecha TO fecha_old", "config.mdb: no such column: fecha"},
        {"system.mdb", "ALTER TABLE data RENAME COLUMN value TO value_old", "system.mdb: no such column: value"},
    };
    for (const auto& c : cases) {
        const QString file = app.path() + "/root/data/P1/" + c.file;
        // The copy restores the file after the case, since both cases change the same decoded
        // plant.
        ASSERT_TRUE(QFile::copy(file, file + ".keep"));
        {
            // The inner scope closes the database before the command opens it.
            SQLite::Database d(file.toStdString(), SQLite::OPEN_READWRITE);
            d.exec(c.sql);
        }
        QString out, errors;
        EXPECT_EQ(tarsel::test::runTarselctlCapturing(app.path(), {"audit", "P1", "--data", app.path() + "/root"},
                                                      &out, &errors),
                  1)
            << c.file;
        EXPECT_TRUE(errors.contains(c.said)) << errors.toStdString();
        const QString pdf = app.path() + "/audit.pdf";
        // The print command must name the same file and end with 1.
        EXPECT_EQ(tarsel::test::runTarselctlCapturing(
                      app.path(), {"print", "audit", "P1", "--data", app.path() + "/root", "--pdf", pdf}, &out, &errors),
                  1)
            << c.file;
        EXPECT_TRUE(errors.contains(c.said)) << errors.toStdString();
        // The failed print leaves no PDF.
        EXPECT_FALSE(QFile::exists(pdf));
        // Replacing the altered file with the copy lets the next case start from the decoded
        // databases.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::rename(file + ".keep", file));
    }
}

}  // namespace
