// `tarselctl table-csv` on a plant decoded from a block image as the demo's
// recorders hold it: the file's rows match the plant's probe databases.
#include "support/demoplant.h"
#include "support/probefixtures.h"
#include "support/sampleplant.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "tables/numbertext.h"
#include "viewer/refrigerant.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

// The date field of an export line ("yyyy?mm?dd HH?MM?SS" with the system's
// separators) as a stored date text; "" when it has another form.
QString storedDate(const QString& field) {
    // The unescaped dots accept any single separator character. For example, "2024/05/01 00:10:00"
    // gives "2024-05-01 00:10:00", while a field with a two-character separator gets no match.
    static const QRegularExpression re("^(\\d{4}).(\\d{2}).(\\d{2}) (\\d{2}).(\\d{2}).(\\d{2})$");
    const auto m = re.match(field);
    if (!m.hasMatch()) return QString();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6));
}

// Each test gets its own application folder holding plant P1. SetUp builds the plant from a
// scripted block, so every test reads the same two probes.
class TableCommand : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;

    // Returns tarselctl's exit code; its output goes to out, which the failure messages print.
    int run(const QStringList& args, QString* out) { return tarsel::test::runTarselctl(app.path(), args, out); }

    void SetUp() override {
        // CRLF line ends, as the test writes them in every config.ini.
        app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\n");
        // One configuration with two analog probes named AIR and PRODUCT, dated on the day the
        // samples below belong to.
        QByteArray script = "header 0:0:0 2024/5/1\n"
                            "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:PRODUCT\n"
                            "cfgend 0:0:0\n";
        // Two hours of minute samples; a few sentinels among them.
        for (int i = 0; i < 120; ++i) {
            // Raw values lie around 32768. At i = 30 the air sample is the sentinel 32767.
            // Otherwise, for example, i = 1 gives 32768 + 40 + 7 = 32815.
            const int air = i == 30 ? 32767 : 32768 + 40 + (i * 7) % 25;
            // For example, i = 2 gives 32768 - 180 + 6 = 32594; the remainder keeps the product
            // values within 7 steps of each other.
            const int product = 32768 - 180 + (i * 3) % 7;
            // Minute i becomes hour i / 60 and minute i % 60; for example, i = 75 is the sample at
            // 1:15:0.
            script += QStringLiteral("sample %1:%2:0 %3 %4\n").arg(i / 60).arg(i % 60).arg(air).arg(product).toLatin1();
        }
        app.writeFile("day.txt", script);
        QString out;
        // The block image is built from the script first; decode then writes P1's databases below
        // root/. Both must succeed before any test runs.
        ASSERT_EQ(run({"mkblock", app.path() + "/day.txt", app.path() + "/day.bin"}, &out), 0) << out.toStdString();
        ASSERT_EQ(run({"decode", app.path() + "/day.bin", app.path() + "/root", "P1", "2", "--quiet"}, &out), 0)
            << out.toStdString();
    }

    // date -> value of a probe database within the period.
    QMap<QString, double> stored(const QString& db) {
        // stored() needs SetUp's decode to have run, since the probe files exist only under
        // root/data/P1.
        SQLite::Database d((app.path() + "/root/data/P1/" + db).toStdString());
        // Both limits are included, so 00:10 through 01:30 is 81 minutes, the count the first test
        // expects.
        SQLite::Statement st(d, "SELECT date, value FROM data WHERE date >= '2024-05-01 00:10:00' AND "
                                "date <= '2024-05-01 01:30:00' ORDER BY date");
        QMap<QString, double> out;
        // Only the first row of a date is kept; a later duplicate row for the same date is
        // skipped.
        while (st.executeStep())
            if (!out.contains(QString::fromStdString(st.getColumn(0).getString())))
                out.insert(QString::fromStdString(st.getColumn(0).getString()), st.getColumn(1).getDouble());
        return out;
    }
};

TEST_F(TableCommand, CsvRowsMatchTheProbeDatabases) {
    const QString file = app.path() + "/table.csv";
    QString out;
    ASSERT_EQ(run({"table-csv", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:10", "--to",
                   "2024/05/01 01:30", "--select", "probe1,probe0", "--seplist", ";", "--sepdec", ",", "--out",
                   file},
                  &out),
              0)
        << out.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The export must not start with the UTF-8 byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF, so splitting on "\r\n" leaves no stray carriage returns in the cells.
    const QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    ASSERT_GE(lines.size(), 4);
    // The plant's line is its name and a colon, and a blank line follows it.
    EXPECT_EQ(lines[0], "P1:");
    EXPECT_EQ(lines[1], "");
    // The captions are the names config.mdb holds for probes 0 and 1 ("A..."
    // sorts before "P...").
    SQLite::Database config((app.path() + "/root/data/P1/config.mdb").toStdString());
    // Rows come in probe-number order, so captions[1] is probe0 and captions[2] is probe1.
    SQLite::Statement names(config, "SELECT Nombre FROM config_net0_A ORDER BY NumSonda");
    QStringList captions{"Date"};
    // Without the blanks the recorder pads them with.
    while (names.executeStep()) captions << QString::fromStdString(names.getColumn(0).getString()).trimmed();
    ASSERT_EQ(captions.size(), 3);
    // The columns follow the captions, not the order given to --select ("probe1,probe0"), so
    // cells[1] is checked against probe0 further down.
    ASSERT_TRUE(captions[1].startsWith('A') && captions[2].startsWith('P'));
    // The caption line ends with the list separator, which leaves an empty last field.
    EXPECT_EQ(lines[2], captions.join(';') + ";");

    const QMap<QString, double> air = stored("probe0.mdb");
    const QMap<QString, double> product = stored("probe1.mdb");
    // 81 stored dates; the file must list exactly these dates.
    ASSERT_EQ(air.size(), 81);
    QStringList dates;
    // The data rows end at the first empty line, the piece left after the final CRLF.
    for (int i = 3; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QStringList cells = lines[i].split(';');
        // Date, two values and the empty field after the trailing separator.
        ASSERT_EQ(cells.size(), 4) << lines[i].toStdString();
        EXPECT_EQ(cells[3], "");
        const QString date = storedDate(cells[0]);
        ASSERT_FALSE(date.isEmpty()) << cells[0].toStdString();
        dates << date;
        auto check = [&](const QMap<QString, double>& probe, const QString& cell) {
            ASSERT_TRUE(probe.contains(date)) << date.toStdString();
            const double v = probe[date];
            // The stored sentinel 32767, sampled at minute 30, is written as "Err" rather than as
            // a number.
            if (v == 32767) {
                EXPECT_EQ(cell, "Err");
                return;
            }
            bool ok = false;
            EXPECT_NEAR(QString(cell).replace(',', '.').toDouble(&ok), v, 1e-4) << date.toStdString();
            EXPECT_TRUE(ok) << cell.toStdString();
        };
        check(air, cells[1]);
        check(product, cells[2]);
    }
    // The file's dates must match the stored keys one for one, in ascending order and with no
    // repeats.
    EXPECT_EQ(dates, QStringList(air.keys()));
    // The summary counts 81 rows and 3 columns: the date and the two probes.
    EXPECT_TRUE(out.contains("rows 81 columns 3")) << out.toStdString();
}

TEST_F(TableCommand, EmptyTableWritesNoFileAndRefusedArguments) {
    const QString file = app.path() + "/empty.csv";
    QString out;
    // A period a year before the data has no rows: exit 1 and no file.
    EXPECT_EQ(run({"table-csv", "P1", "--data", app.path() + "/root", "--from", "2023/05/01 00:10", "--to",
                   "2023/05/01 01:30", "--select", "probe0", "--out", file},
                  &out),
              1);
    EXPECT_TRUE(out.contains("empty table: no file written")) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    // Each argument set below must give exit 2 and leave no file, while the period has data.
    for (const QStringList& bad :
         {QStringList{"--select", "../probe0"}, QStringList{"--select", "probe0", "--pf", "1-2"},
          QStringList{"--select", "probe0", "--energy-period", "2"},
          // Separators no CSV reader can tell apart, and equal ones.
          QStringList{"--select", "probe0", "--seplist", "\""}, QStringList{"--select", "probe0", "--sepdec", "\""},
          QStringList{"--select", "probe0", "--seplist", "\n"}, QStringList{"--select", "probe0", "--sepdec", "\r"},
          QStringList{"--select", "probe0", "--seplist", ";;", "--sepdec", ","},
          QStringList{"--select", "probe0", "--seplist", ";", "--sepdec", ";"}}) {
        // These arguments would succeed on their own; every failure comes from the pieces in bad.
        QStringList args{"table-csv", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:10",
                         "--to", "2024/05/01 01:30", "--out", file};
        args << bad;
        EXPECT_EQ(run(args, &out), 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(file)) << bad.join(' ').toStdString();
    }
    // A list separator the numbers or the dates hold would rewrite them:
    // refused, and an earlier export stays byte for byte.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier export\r\n");
    }
    // Entries starting with "dec" test the decimal sign instead: "dec-" gives list separator ";"
    // and decimal sign "-". Every other entry is the list separator, with "," as the decimal sign.
    for (const char* sep : {"-", "+", "1", "0", "E", "/", ":", " ", "dec1", "dec-"}) {
        EXPECT_EQ(run({"table-csv", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:10", "--to",
                       "2024/05/01 01:30", "--select", "probe0", "--seplist",
                       QString(sep).startsWith("dec") ? ";" : sep, "--sepdec",
                       QString(sep).startsWith("dec") ? QString(sep).mid(3) : ",", "--out", file},
                      &out),
                  2)
            << sep;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A refused run must not touch the existing target, even truncate it.
        EXPECT_EQ(f.readAll(), QByteArray("earlier export\r\n")) << sep;
    }
    // Characters that appear in no number or date are accepted as list separators.
    for (const char* sep : {"|", "#"}) {
        EXPECT_EQ(run({"table-csv", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:10", "--to",
                       "2024/05/01 01:30", "--select", "probe0", "--seplist", sep, "--sepdec", ",", "--out", file},
                      &out),
                  0)
            << sep << out.toStdString();
    }
    // The accepted runs left an export behind; removing it keeps the database check below apart
    // from it.
    QFile::remove(file);

    // A database file is never a target; the refused file stops the merge,
    // so no table size is told (it would be the rows written: none).
    const QString mdb = app.path() + "/root/data/P1/probe0.mdb";
    const qint64 size = QFileInfo(mdb).size();
    // Pointing --out at probe0.mdb gives exit 1, and the database's size stays the same.
    EXPECT_EQ(run({"table-csv", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:10", "--to",
                   "2024/05/01 01:30", "--select", "probe0", "--out", mdb},
                  &out),
              1);
    EXPECT_EQ(QFileInfo(mdb).size(), size);
    EXPECT_FALSE(out.contains("rows ")) << out.toStdString();
}

// The table of tarselctl is the window's: the probe list of the period's
// configuration (a pressure probe followed by its derived temperature
// row), the plant's refrigerant table, LongNames of config.ini and the
// order list of the application folder.
TEST(TableCommandSettings, ProbeListGasLongNamesAndOrderListAsTheWindowHasThem) {
    tarsel::test::TempAppDir app;
    const QString root = app.path() + "/root";
    // 9 + 39 + 2 = 50 characters, so the caption ends in "yz" and is longer than the cut applied
    // without LongNames.
    const QString longName = "T07 Room " + QString("x").repeated(39) + "yz";  // 50 characters
    using tarsel::test::ConfigRow;
    // probe0 is a pressure probe (unit Bar) named S02 Suction; probe1 is a temperature probe with
    // the long name. Both start at the period's beginning.
    ASSERT_FALSE(tarsel::test::makeConfigDb(root, "P1",
                                            {{ConfigRow::Analog, "2024-05-01 00:00:00", "S02 Suction", "0", "Bar", true, {}},
                                             {ConfigRow::Analog, "2024-05-01 00:00:00", longName, "1", "C", true, {}}})
                     .isEmpty());
    // Each probe file gets a single row at 10:00; that row is the line checked further down.
    for (const auto& [tag, value] : {std::pair{"probe0", 0.3}, std::pair{"probe1", 4.5}}) {
        const QString file = root + "/data/P1/" + tag + ".mdb";
        ASSERT_TRUE(QFile::copy(app.path() + "/data/default/defaultprobe.mdb", file));
        // Owner read and write, so the insert below can write the copied file.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        tarsel::test::SamplePlant::exec(file, "INSERT INTO data (date, value, PF) VALUES (?, ?, 0)",
                                        {"2024-05-01 10:00:00", value});
    }
    // R404A: 100 degrees per bar.
    QByteArray gas = "[CONVERSION]\r\nnumdec=1\r\n";
    for (int i = 0; i <= 400; ++i)
        gas += tarsel::viewer::gasStepKey(i, 10).toUtf8() + "=" + QByteArray::number((i - 10) * 10) + "\r\n";
    app.writeFile("gas/R404A.ini", gas);
    // The plant names R404A as its gas, so the derived row is read from the table written just
    // above.
    app.writeFile("root/data/P1/info.ini", "[INFO]\r\ngas=R404A\r\n");
    // The order list names S02 but not T07, and it holds no derived row.
    app.writeFile("Orderby.ini", "S01\r\nS02\r\n");

    const QString file = app.path() + "/table.csv";
    // Writes config.ini, exports, and returns the file's lines. "S02 Suction" picks probe0 by its
    // caption, so the export has three columns: probe0, its derived row and probe1.
    auto captions = [&](const char* config) {
        app.writeFile("config.ini", config);
        QString out;
        EXPECT_EQ(tarsel::test::runTarselctl(app.path(),
                                             {"table-csv", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to",
                                              "2024/05/02 00:00", "--select", "probe1,(*)probe0,S02 Suction",
                                              "--seplist", ";", "--sepdec", ",", "--out", file},
                                             &out),
                  0)
            << out.toStdString();
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split("\r\n");
    };
    // The order list puts S02 first; the derived row and T07 are not in it.
    QStringList lines = captions("[CONFIG]\r\nlanguage=44\r\nLongNames=1\r\n");
    ASSERT_GE(lines.size(), 4);
    // The order list puts S02 first and its derived row follows it. T07, which is not in the list,
    // comes last.
    EXPECT_EQ(lines[2], "Date;S02 Suction;(*)S02 Suction;" + longName + ";");
    // Numbers in the system's decimal sign, as the statistics write them.
    const QString dec = tarsel::tables::systemDecimal();
    // At 10:00: probe0 shows 0.3, its derived row shows 30, and probe1 shows 4.5.
    EXPECT_TRUE(lines[3].endsWith(" 10:00:00;0" + dec + "3;30;4" + dec + "5;")) << lines[3].toStdString();
    // Without LongNames: the first 47 characters of the column name (with
    // its "999-"), a blank and the caption's last 2.
    lines = captions("[CONFIG]\r\nlanguage=44\r\nLongNames=0\r\n");
    ASSERT_GE(lines.size(), 3);
    // 43 characters of the caption, which make 47 with the 4 of "999-", then a blank and "yz".
    EXPECT_EQ(lines[2], "Date;S02 Suction;(*)S02 Suction;" + longName.left(43) + " yz;");
    // A probe the period's list does not hold is refused.
    QString out;
    // Only the Bar probe has a derived row in the period's list, so "(*)probe1" is refused with
    // exit 2.
    EXPECT_EQ(tarsel::test::runTarselctl(app.path(),
                                         {"table-csv", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to",
                                          "2024/05/02 00:00", "--select", "(*)probe1", "--out", file},
                                         &out),
              2);
}

// The demo plant's ten files over a day and a half: one line per minute,
// each cell the stored row's value (sentinels as their texts, the door as
// On/Off, the energy meter with two decimals), compared through SQLite.
TEST(TableCommandDemo, RowsMatchTheProbeDatabasesOfTheDemoPlant) {
    tarsel::test::DemoPlant plant;
    ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
    const QStringList tags{"probe0", "probe1", "probe2", "probe3", "probe4", "probe5",
                           "probe6", "probe7", "digit0", "device018-0"};
    const QString file = plant.app().path() + "/demo.csv";
    QString out;
    // The period runs from 00:00 on one day to 12:00 the next: 36 hours.
    ASSERT_EQ(tarsel::test::runTarselctl(plant.app().path(),
                                         {"table-csv", plant.plant(), "--data", plant.dataRoot(), "--from",
                                          "2026/03/09 00:00", "--to", "2026/03/10 12:00", "--select", tags.join(','),
                                          "--seplist", ";", "--sepdec", ",", "--out", file},
                                         &out),
              0)
        << out.toStdString();

    // Caption -> stored rows (date -> value) of the period, as the probe
    // databases hold them.
    SQLite::Database config(plant.file("config").toStdString(), SQLite::OPEN_READONLY);
    // Returns the first row's name without padding, or "" when the query finds no row.
    auto name = [&](const char* sql) {
        SQLite::Statement st(config, sql);
        // The file's captions leave out the blanks the recorder pads names with.
        return st.executeStep() ? QString::fromStdString(st.getColumn(0).getString()).trimmed() : QString();
    };
    QMap<QString, QString> tagOf;
    for (int n = 0; n < 8; ++n)
        tagOf[name(QString("SELECT Nombre FROM config_net0_A WHERE NumSonda = %1").arg(n).toLatin1().constData())] =
            "probe" + QString::number(n);
    tagOf[name("SELECT Nombre FROM config_net0_D WHERE NumSonda = 0")] = "digit0";
    tagOf[name("SELECT Nombre FROM config_net1_A WHERE direccion = 18 AND numSonda = 0")] = "device018-0";
    // Ten distinct captions: no two of the selected probes share a name, so each header maps to
    // one tag.
    ASSERT_EQ(tagOf.size(), 10);
    QMap<QString, QMap<QString, double>> stored;
    QSet<QString> allDates;
    for (const QString& tag : tags) {
        SQLite::Database d(plant.file(tag).toStdString(), SQLite::OPEN_READONLY);
        // Ordering by rowid as well keeps the first stored row of a repeated date, as the export
        // does.
        SQLite::Statement st(d, "SELECT date, value FROM data WHERE date >= '2026-03-09 00:00:00' AND "
                                "date <= '2026-03-10 12:00:00' ORDER BY date, rowid");
        while (st.executeStep()) {
            const QString date = QString::fromStdString(st.getColumn(0).getString());
            if (!stored[tag].contains(date)) stored[tag].insert(date, st.getColumn(1).getDouble());
            allDates.insert(date);
        }
    }
    // 36 * 60 minutes plus the closing minute, since both limits are included: 2161 dates.
    ASSERT_EQ(allDates.size(), 36 * 60 + 1);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    // The plant line, a blank line and the captions, then 2161 rows and the empty piece: 2165.
    ASSERT_EQ(lines.size(), 3 + allDates.size() + 1);  // the last line end leaves an empty piece
    // The demo plant's line carries its description after the colon.
    EXPECT_EQ(lines[0], plant.plant() + ":Demo cold store");
    QStringList headers = lines[2].split(';');
    // The date, ten value columns and the empty field after the trailing separator.
    ASSERT_EQ(headers.size(), 12);
    EXPECT_EQ(headers.takeFirst(), "Date");
    EXPECT_EQ(headers.takeLast(), "");
    QStringList sorted = headers;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // The captions come in alphabetical order, ignoring case.
    EXPECT_EQ(headers, sorted);
    const QRegularExpression twoDecimals("^-?\\d+" + QRegularExpression::escape(tarsel::tables::systemDecimal()) +
                                         "\\d\\d$");
    // Stored values that are written as text instead of numbers.
    const QMap<double, QString> sentinels{{999999, "NoLnk"}, {999998, "Err"}, {999997, "???"}, {32536, "NoLnk"},
                                          {32767, "Err"},    {-32768, "NoLnk"}};
    QStringList dates;
    int numbers = 0;
    // The loop stops before the empty piece left after the last CRLF.
    for (int i = 3; i < lines.size() - 1; ++i) {
        const QStringList cells = lines[i].split(';');
        ASSERT_EQ(cells.size(), 12) << lines[i].toStdString();
        const QString date = storedDate(cells[0]);
        ASSERT_FALSE(date.isEmpty()) << cells[0].toStdString();
        dates << date;
        for (int c = 0; c < 10; ++c) {
            // After takeFirst, headers[c] is the caption of cells[c + 1].
            const QString tag = tagOf.value(headers[c]);
            const QString& cell = cells[c + 1];
            SCOPED_TRACE((date + " " + tag + " [" + cell + "]").toStdString());
            ASSERT_TRUE(stored[tag].contains(date));
            const double v = stored[tag][date];
            if (tag.startsWith("digit")) {
                // The door column shows On for any non-zero stored value and Off for zero.
                EXPECT_EQ(cell, v != 0 ? "On" : "Off");
            } else if (sentinels.contains(v)) {
                EXPECT_EQ(cell, sentinels[v]);
            } else {
                if (tag.startsWith("device")) {
                    // Non-sentinel values of the energy meter always show exactly two decimals.
                    EXPECT_TRUE(twoDecimals.match(cell).hasMatch());
                }
                bool ok = false;
                const double shown = QString(cell).replace(tarsel::tables::systemDecimal(), ".").toDouble(&ok);
                EXPECT_TRUE(ok);
                // The tolerance grows with the value: for v = 250000 it is 0.25, and below 100 it
                // stays 1e-4.
                EXPECT_NEAR(shown, v, std::max(1e-4, std::fabs(v) * 1e-6));
                ++numbers;
            }
        }
    }
    QStringList expected(allDates.begin(), allDates.end());
    expected.sort();
    EXPECT_EQ(dates, expected);
    // More than 8 * 36 * 60 = 17280 cells must be numbers, so sentinels cannot have stood in for
    // most of the analog readings.
    EXPECT_GT(numbers, 8 * 36 * 60);
}

}  // namespace
