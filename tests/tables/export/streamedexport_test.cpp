// The table export written as the rows are merged: the same bytes as the
// table built and then written, for the cases the merge decides (one time
// in several probes, two probes of one column, a probe without rows, a
// file that can't be read, unreadable dates, digital and energy probes);
// nothing written when the table has no rows or the read is stopped. The
// table build and the statistics read in slices: the same results, no
// file open during a wait.
#include "platform/db.h"
#include "support/sampleplant.h"
#include "tables/statsource.h"
#include "tables/tableexport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Plant {
    SamplePlant plant;
    viewer::GraphState st;
    TableSettings settings;
    viewcsv::Separators seps;
    Plant() {
        settings.source = plant.settings();
        settings.texts.on = "On";
        settings.texts.off = "Off";
        settings.texts.dateHeader = "Date";
        settings.texts.decimal = ",";
        { auto drawn = st.period.drawn(); drawn.start = *db::parseDate("2024-03-01 00:00:00"); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = *db::parseDate("2024-03-02 00:00:00"); st.period.setDrawn(drawn); }
        seps.list = ";";
        seps.decimal = ",";
        plant.recorderRow("probe0", "2024-03-01 10:00:00", 4.5);
        plant.recorderRow("probe0", "2024-03-01 10:00:00", 7);  // the first stored row of a time wins
        plant.recorderRow("probe0", "2024-03-01 10:02:00", 999999.0);
        plant.recorderRow("probe0", "2024-03-01 1x:03:00", 3);  // unreadable: skipped
        plant.recorderRow("probe1", "2024-03-01 10:01:00", -3.25);
        plant.recorderRow("probe1", "2024-03-01 10:02:00", QString("abc"));
        plant.recorderRow("probe3", "2024-03-01 10:02:00", 8.25);  // the same column as probe0
        plant.recorderRow("probe2", "2024-03-05 10:00:00", 1);     // no row in the period: no column
        plant.recorderRow("digit1", "2024-03-01 10:01:00", 1);
        for (int m = 0; m < 50; ++m)
            plant.recorderRow("probe4", db::formatDate(st.period.startDate().addSecs(60 * (600 + m))), 100 + m);
        addRow(st, probeRow("Air", "probe0"));
        addRow(st, probeRow("Room;1", "probe1"));
        addRow(st, probeRow("Empty", "probe2"));
        addRow(st, probeRow("Air", "probe3"));
        addRow(st, probeRow("Door", "digit1", "D"));
        addRow(st, probeRow("Meter", "probe4", "kWh"));
        addRow(st, probeRow("Gone", "probe7"));  // no file: named, left out
    }
    QByteArray builtThenWritten(const QString& path) {
        const TableBuild b = buildTable(st, settings);
        EXPECT_EQ(b.status, TableBuild::Status::Built);
        EXPECT_EQ(writeTableCsv(b.table, settings.texts, seps, "12345:North", path, nullptr), CsvResult::Written);
        return readAll(path);
    }
};

TEST(StreamedTableCsv, TheSameBytesAsTheTableBuiltThenWritten) {
    for (const int energyPeriod : {0, 1}) {
        Plant p;
        p.st.energyPeriod = energyPeriod;
        const QString a = p.plant.dataRoot() + "/built.csv", b = p.plant.dataRoot() + "/streamed.csv";
        const QByteArray expected = p.builtThenWritten(a);
        TableBuild build;
        long rows = 0;
        int columns = 0;
        ASSERT_EQ(exportTableCsv(p.st, p.settings, p.seps, "12345:North", b, build, nullptr, &rows, &columns),
                  CsvResult::Written);
        EXPECT_EQ(readAll(b), expected);
        // With hourly increments the meter's 50 minutes give no row, nor a column.
        EXPECT_TRUE(expected.contains(energyPeriod == 0 ? "Date;Air;Door;Meter;Room,1;\r\n" : "Date;Air;Door;Room,1;\r\n"))
            << expected.toStdString();
        EXPECT_TRUE(expected.contains(";4,5;")) << expected.toStdString();
        EXPECT_EQ(build.status, TableBuild::Status::Built);
        EXPECT_EQ(build.skippedRows, 1);
        EXPECT_EQ(build.problems.size(), 1);
        EXPECT_EQ(build.table.rowCount(), 0) << "no table is kept";
        EXPECT_EQ(columns, energyPeriod == 0 ? 5 : 4);
        EXPECT_EQ(rows, expected.count("\r\n") - 3);
    }
}

// Exported again and again into one file (as a user re-exports, as the
// benchmark does), every export is written whole and replaces the last.
TEST(StreamedTableCsv, TheSameTargetWrittenManyTimesInARow) {
    Plant p;
    const QString target = p.plant.dataRoot() + "/again.csv";
    const QByteArray expected = p.builtThenWritten(p.plant.dataRoot() + "/once.csv");
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        TableBuild build;
        QString error;
        ASSERT_EQ(exportTableCsv(p.st, p.settings, p.seps, "12345:North", target, build, &error), CsvResult::Written)
            << error.toStdString();
        ASSERT_EQ(readAll(target), expected);
    }
    EXPECT_EQ(QDir(p.plant.dataRoot()).entryList({"again*"}, QDir::Files | QDir::Hidden), QStringList{"again.csv"});
}

TEST(StreamedTableCsv, NoRowsOrAStoppedReadWriteNothing) {
    Plant p;
    const QString target = p.plant.dataRoot() + "/out.csv";
    { auto drawn = p.st.period.drawn(); drawn.start = *db::parseDate("2024-04-01 00:00:00"); p.st.period.setDrawn(drawn); }
    { auto drawn = p.st.period.drawn(); drawn.end = *db::parseDate("2024-04-02 00:00:00"); p.st.period.setDrawn(drawn); }
    TableBuild build;
    EXPECT_EQ(exportTableCsv(p.st, p.settings, p.seps, "x", target, build, nullptr), CsvResult::NoRows);
    EXPECT_FALSE(QFile::exists(target));
    { auto drawn = p.st.period.drawn(); drawn.start = *db::parseDate("2024-03-01 00:00:00"); p.st.period.setDrawn(drawn); }
    { auto drawn = p.st.period.drawn(); drawn.end = *db::parseDate("2024-03-02 00:00:00"); p.st.period.setDrawn(drawn); }
    p.settings.pacing.sliceRows = 5;
    p.settings.pacing.wait = [] { return false; };  // the window went away
    EXPECT_EQ(exportTableCsv(p.st, p.settings, p.seps, "x", target, build, nullptr), CsvResult::Failed);
    EXPECT_TRUE(build.abandoned);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(p.plant.dataRoot()).entryList({".out.csv*"}, QDir::Hidden | QDir::Files).isEmpty());
}

// The table and the statistics read in slices of a few rows give what one
// piece gives; no file is open while the wait runs.
TEST(SlicedReads, TheTableAndTheStatisticsComeOutTheSame) {
    Plant p;
    const QString a = p.plant.dataRoot() + "/whole.csv", b = p.plant.dataRoot() + "/sliced.csv";
    const QByteArray whole = p.builtThenWritten(a);
    int waits = 0, openDuringWaits = 0;
    p.settings.pacing.sliceRows = 3;
    p.settings.pacing.wait = [&] {
        ++waits;
        openDuringWaits += db::openCount();
        return true;
    };
    EXPECT_EQ(p.builtThenWritten(b), whole);
    EXPECT_GE(waits, 15);
    EXPECT_EQ(openDuringWaits, 0);

    StatsOptions o;
    static_cast<viewer::SampleSettings&>(o) = p.plant.settings();
    viewer::GraphState once = p.st;
    computeStatistics(once, o);
    waits = 0;
    o.pacing = p.settings.pacing;
    viewer::GraphState sliced = p.st;
    computeStatistics(sliced, o);
    EXPECT_GE(waits, 15);
    EXPECT_EQ(openDuringWaits, 0);
    ASSERT_EQ(sliced.statsPanel.rows.size(), once.statsPanel.rows.size());
    for (size_t k = 0; k < once.statsPanel.rows.size(); ++k) {
        const auto& x = once.statsPanel.rows[k];
        const auto& y = sliced.statsPanel.rows[k];
        EXPECT_EQ(QStringList({y.max, y.min, y.avg, y.last, y.dif}), QStringList({x.max, x.min, x.avg, x.last, x.dif}))
            << k;
    }
    EXPECT_EQ(once.statsPanel.rows[0].max, QStringLiteral("7"));

    o.pacing.wait = [] { return false; };
    viewer::GraphState stopped = p.st;
    EXPECT_TRUE(computeStatistics(stopped, o).abandoned);
}

}  // namespace
