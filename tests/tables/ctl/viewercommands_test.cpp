// The viewer commands of tarselctl (graph, print, export-bmp, table-csv,
// stats) on one plant: the same options, the probes of the period's list
// (and of a chosen configuration period) and nothing else; the table's
// columns, energy increments, empty period and failure text as the window
// shows them; a Minaro site's probes in every command.
#include "support/probefixtures.h"
#include "tables/numbertext.h"
#include "support/sampleplant.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace tarsel::test {
namespace {

// The file's lines without the last line end's empty piece.
QStringList csvLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A recorder plant with two configurations: on 2024-05-01 AIR (probe0), OLD
// (probe1), METER (probe2, an energy counter) and SPARE (probe3, no file);
// from 2024-05-02 OLD is no longer active.
class ViewerCommands : public ::testing::Test {
protected:
    SamplePlant plant;
    QString out;

    void SetUp() override {
        plant.app().writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\n");
        using R = ConfigRow;
        std::vector<ConfigRow> rows;
        for (const char* date : {"2024-05-01 00:00:00", "2024-05-02 00:00:00"}) {
            const bool first = QString(date).startsWith("2024-05-01");
            rows.push_back({R::Analog, date, "AIR", "0", "C", true, {}});
            rows.push_back({R::Analog, date, "OLD", "1", "C", first, {}});
            rows.push_back({R::Analog, date, "METER", "2", "kWh", true, {}});
            rows.push_back({R::Analog, date, "SPARE", "3", "C", true, {}});
        }
        ASSERT_FALSE(makeConfigDb(plant.dataRoot(), plant.plant(), rows).isEmpty());
        plant.recorderRow("probe0", "2024-05-01 10:00:00", 4.5);
        plant.recorderRow("probe0", "2024-05-02 10:00:00", 5.5);
        plant.recorderRow("probe1", "2024-05-01 10:00:00", 7.0);
        // The counter: a fault code inside the day, and the day's end at
        // 86,364.015 s after the base.
        plant.recorderRow("probe2", "2024-05-01 00:00:00", 100.0);
        plant.recorderRow("probe2", "2024-05-01 12:00:00", 999999.0);
        plant.recorderRow("probe2", "2024-05-01 23:59:24", 150.0);
        plant.recorderRow("probe2", "2024-05-01 23:59:25", 200.0);
    }

    int run(QStringList args, const QString& from = "2024/05/01 00:00", const QString& to = "2024/05/03 00:00") {
        const QString command = args.takeFirst();
        QStringList all{command};
        if (command == "print") all << args.takeFirst();  // what is printed
        all << plant.plant() << "--data" << plant.dataRoot() << "--from" << from << "--to" << to;
        return runTarselctl(plant.app().path(), all + args, &out);
    }
    QString file(const QString& name) { return plant.app().path() + "/" + name; }
};

// Every viewer command takes the probes of the period's list: OLD is not
// active in the newest configuration of the period and is refused, until
// the configuration period that lists it is chosen with --period.
TEST_F(ViewerCommands, SelectOnlyWhatTheConfigurationPeriodLists) {
    const QStringList commands[] = {
        {"table-csv", "--out", file("t.csv")},
        {"stats"},
        {"graph", "--png", file("g.png")},
        {"print", "graph", "--pdf", file("g.pdf")},
        {"print", "table", "--pdf", file("t.pdf")},
        {"export-bmp", "--work-area", "15360x11520", "--out", file("g.bmp")},
    };
    for (const QStringList& c : commands) {
        SCOPED_TRACE(c.join(' ').toStdString());
        EXPECT_EQ(run(c + QStringList{"--select", "probe1"}), 2) << out.toStdString();
        EXPECT_EQ(run(c + QStringList{"--select", "probe0,OLD", "--period", "2024/05/01 00:00:00"}), 0)
            << out.toStdString();
        EXPECT_EQ(run(c + QStringList{"--select", "AIR", "--period", "2024/05/02 00:00"}), 0) << out.toStdString();
        // A configuration period the period does not list, a bad PF range or
        // energy period: refused.
        EXPECT_EQ(run(c + QStringList{"--select", "probe0", "--period", "2024/04/01 00:00:00"}), 2);
        EXPECT_EQ(run(c + QStringList{"--select", "probe0", "--pf", "9:1"}), 2);
        EXPECT_EQ(run(c + QStringList{"--select", "probe0", "--energy-period", "2"}), 2);
    }
    // The rows of the chosen configuration: OLD's figures in stats.
    ASSERT_EQ(run({"stats", "--select", "OLD", "--period", "2024/05/01 00:00:00"}), 0) << out.toStdString();
    EXPECT_TRUE(out.startsWith("OLD|7|7|7.0|7.0|0.0|")) << out.toStdString();
}

// A probe without rows in the period gets no column; the energy counter
// shows whole days (a fault code is no reading); an empty period prints
// nothing.
TEST_F(ViewerCommands, TableColumnsEnergyDaysAndAnEmptyPeriod) {
    const QString csv = file("t.csv");
    ASSERT_EQ(run({"table-csv", "--select", "probe0,probe2", "--seplist", ";", "--sepdec", ",", "--out", csv},
                  "2024/05/02 00:00", "2024/05/03 00:00"),
              0)
        << out.toStdString();
    QStringList lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], "Date;AIR;");
    // Number cells are the system's number text, whatever --sepdec says.
    const QString d = tarsel::tables::systemDecimal();
    EXPECT_TRUE(lines[3].endsWith(" 10:00:00;5" + d + "5;")) << lines[3].toStdString();

    ASSERT_EQ(run({"table-csv", "--select", "probe2", "--energy-period", "24", "--seplist", ";", "--sepdec", ",",
                   "--out", csv}),
              0)
        << out.toStdString();
    lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[2], "Date;METER;");
    EXPECT_TRUE(lines[3].endsWith(" 23:59:25;100" + d + "00;")) << lines[3].toStdString();

    const QString pdf = file("empty.pdf");
    ASSERT_EQ(run({"print", "table", "--select", "probe0", "--pdf", pdf}, "2024/06/01 00:00", "2024/06/02 00:00"), 0)
        << out.toStdString();
    EXPECT_EQ(out.trimmed(), "pages 0");
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// The statistics leave out every code, also those the table shows as
// numbers (32768, 3276.8, 999990 to 999996).
TEST_F(ViewerCommands, StatisticsLeaveOutCodesTheTableShowsAsNumbers) {
    plant.recorderRow("probe0", "2024-05-01 11:00:00", 32768.0);
    plant.recorderRow("probe0", "2024-05-01 12:00:00", 3276.8);
    plant.recorderRow("probe0", "2024-05-01 13:00:00", 999995.0);
    const QString csv = file("t.csv");
    ASSERT_EQ(run({"table-csv", "--select", "AIR", "--seplist", ";", "--sepdec", ",", "--out", csv}), 0)
        << out.toStdString();
    const QStringList lines = csvLines(csv);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[4].endsWith(" 11:00:00;32768;")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].endsWith(" 12:00:00;3276" + tarsel::tables::systemDecimal() + "8;")) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].endsWith(" 13:00:00;999995;")) << lines[6].toStdString();
    ASSERT_EQ(run({"stats", "--select", "AIR"}), 0) << out.toStdString();
    EXPECT_TRUE(out.startsWith("AIR|5.5|4.5|5.0|5.5|1.0|")) << out.toStdString();
}

// A probe file that can't be read (not a database) or is missing: every
// viewer command names it (the file, or for a missing file in the graph,
// its print and picture the probe) and ends non-zero, also where it still
// writes the others.
TEST_F(ViewerCommands, AnUnreadableOrMissingProbeFileEndsEveryCommandNonZero) {
    const QString probe1 = plant.dataRoot() + "/data/" + plant.plant() + "/probe1.mdb";
    ASSERT_TRUE(QFile::remove(probe1));
    {
        QFile f(probe1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QStringList commands[] = {
        {"table-csv", "--out", file("t.csv")},
        {"stats"},
        {"graph", "--png", file("g.png")},
        {"print", "graph", "--pdf", file("g.pdf")},
        {"print", "graph", "--stats", "1", "--pdf", file("gs.pdf")},
        {"print", "extra", "--pdf", file("e.pdf")},
        {"print", "table", "--pdf", file("t.pdf")},
        {"export-bmp", "--work-area", "15360x11520", "--out", file("g.bmp")},
    };
    // OLD's file (probe1) is no database; SPARE's (probe3) is missing.
    const struct {
        QStringList probes;
        QString named, namedAsProbe;
    } faults[] = {
        {{"--select", "probe0,OLD", "--period", "2024/05/01 00:00:00"}, "probe1.mdb", "probe1.mdb"},
        {{"--select", "probe0,SPARE"}, "probe3.mdb", "not drawn because their data file does not exist: SPARE"},
    };
    for (const auto& fault : faults) {
        for (QStringList c : commands) {
            SCOPED_TRACE((c.join(' ') + " " + fault.probes.join(' ')).toStdString());
            QStringList all{c.takeFirst()};
            if (all[0] == "print") all << c.takeFirst();
            const bool picture = all[0] == "graph" || all[0] == "export-bmp" || all.value(1) == "graph";
            all << plant.plant() << "--data" << plant.dataRoot() << "--from" << "2024/05/01 00:00" << "--to"
                << "2024/05/03 00:00" << fault.probes;
            QString errors;
            const int code = runTarselctlCapturing(plant.app().path(), all + c, &out, &errors);
            EXPECT_EQ(code, 1) << out.toStdString();
            EXPECT_TRUE(errors.contains(picture ? fault.namedAsProbe : fault.named)) << errors.toStdString();
        }
    }
}

// A failed table tells the error number and the description (on stderr).
TEST_F(ViewerCommands, AFailedTableTellsTheErrorNumber) {
    auto tableCsv = [&](const QString& select) {
        QString errors;
        const int code = runTarselctlCapturing(plant.app().path(),
                                               {"table-csv", plant.plant(), "--data", plant.dataRoot(), "--from",
                                                "2024/05/01 00:00", "--to", "2024/05/03 00:00", "--select", select,
                                                "--out", file("t.csv")},
                                               &out, &errors);
        return std::make_pair(code, out + errors);
    };
    // Nothing could be read: the table fails with its error number.
    auto [code, text] = tableCsv("SPARE");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.contains("table failed: 53 probe3.mdb: No such file or directory")) << text.toStdString();
    // One probe could: it is written, the missing file named, and the
    // command tells that it left something out.
    std::tie(code, text) = tableCsv("probe0,SPARE");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.contains("probe3.mdb: No such file or directory")) << text.toStdString();
    EXPECT_TRUE(text.contains("written ")) << text.toStdString();
}

// A Minaro site: the probes of the period's network in every command.
TEST(ViewerCommandsMinaro, EveryCommandListsTheSitesProbes) {
    SamplePlant plant;
    plant.app().writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\nmode=MINARO\r\n");
    ASSERT_FALSE(makeMinaroDb(plant.dataRoot(), plant.plant(),
                              {{"2024-01-10 00:00:00", "1", "Tank 2", "Temperature", "r04", "analog", "C"},
                               {"2024-01-10 00:00:00", "1", "Cell 4", "Probe 1", "r01", "analog", "C"}})
                     .isEmpty());
    for (int m = 0; m < 60; ++m)
        plant.minaroRow("r04", QString("2024-03-04 10:%1:00").arg(m, 2, 10, QChar('0')), 4.0 + m / 10.0);
    const QStringList period{"--data", plant.dataRoot(), "--from", "2024/03/04 09:00", "--to", "2024/03/04 12:00"};
    const QString dir = plant.app().path();
    const QStringList commands[] = {
        {"graph", plant.plant(), "--png", dir + "/g.png"},
        {"print", "graph", plant.plant(), "--pdf", dir + "/g.pdf"},
        {"print", "table", plant.plant(), "--pdf", dir + "/t.pdf"},
        {"export-bmp", plant.plant(), "--work-area", "15360x11520", "--out", dir + "/g.bmp"},
        {"table-csv", plant.plant(), "--out", dir + "/t.csv"},
        {"stats", plant.plant()},
    };
    QString out;
    for (const QStringList& c : commands) {
        SCOPED_TRACE(c.join(' ').toStdString());
        for (const char* item : {"r04", "Tank 2 [Temperature]"})
            EXPECT_EQ(runTarselctl(dir, c + period + QStringList{"--select", item}, &out), 0) << out.toStdString();
        EXPECT_EQ(runTarselctl(dir, c + period + QStringList{"--select", "r09"}, &out), 2) << out.toStdString();
    }
    ASSERT_EQ(runTarselctl(dir, commands[0] + period + QStringList{"--select", "r04"}, &out), 0);
    EXPECT_TRUE(out.contains(" rows=60 ")) << out.toStdString();
    ASSERT_EQ(runTarselctl(dir, commands[5] + period + QStringList{"--select", "r04,r01"}, &out), 0);
    EXPECT_TRUE(out.startsWith("Cell 4 [Probe 1]|--|--|--|--|--|--\nTank 2 [Temperature]|9.9|4|")) << out.toStdString();
}

}  // namespace
}  // namespace tarsel::test
