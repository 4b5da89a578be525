// The statistics of the supervision products' files through the shared
// sample reader: a Minaro table and a ZHQ/WNC device database give the same
// figures as the recorder's files, with the table view's exclusions (a
// Minaro value of -2000 or below, a ZHQ/WNC reading whose state is 3 or more
// or missing, the NoLnk/Err/??? codes), first and last in date order (then
// storage order), and a probe that can't be read beside one that can.
#include "support/sampleplant.h"
#include "tables/statsource.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;

namespace {

class SupervisionStats : public ::testing::Test {
protected:
    test::SamplePlant plant;
    viewer::GraphState s;

    StatsOptions options(const QString& mode) const {
        const viewer::SampleSettings t = plant.settings(mode);
        StatsOptions o;
        o.source = t.source;
        o.dataPath = t.dataPath;
        o.plantId = t.plantId;
        o.clientPath = t.clientPath;
        o.pathZhq = t.pathZhq;
        o.areaWidth = 12000;
        o.areaHeight = 6000;
        return o;
    }

    void SetUp() override {
        s.plantData.plantId = plant.plant();
        s.period.setFrom({s.period.from().text, "2024/05/01 13:00"});
        s.period.setTo({s.period.to().text, "2024/05/01 13:45"});
    }
};

TEST_F(SupervisionStats, MinaroTable) {
    // Storage order is not time order. Valid in the period: 20 (13:00),
    // 23.45 (13:10), 21 (13:40). Max 23.45, min 20, average 64.45 / 3 =
    // 21.483 -> "21.5", last 21, last minus first 1.
    // MKT: T = 293.15, 296.60, 294.15 K (single); exp(-10000 / T) =
    // 1.53196e-15, 2.27809e-15, 1.72033e-15, mean 1.84346e-15,
    // -ln = 33.92713, 10000 / 33.92713 = 294.7493 K -> 21.599 C -> "21.6".
    const struct {
        const char* date;
        QVariant value;
    } rows[] = {
        {"2024-05-01 13:40:00", 21.0},
        {"2024-05-01 13:00:00", 20.0},
        {"2024-05-01 13:20:00", -2000.0},   // the table shows NoLnk
        {"2024-05-01 13:10:00", 23.45},
        {"2024-05-01 13:30:00", 999999.0},  // NoLnk
        {"2024-05-01 13:32:00", 32767.0},   // Err
        {"2024-05-01 13:35:00", QVariant()},
        {"2024-05-01 13:36:00", QString("n/a")},
        {"2024-05-01 13:45:30", 99.0},      // after the minute-cut end
        {"2024-05-01 12:59:59", 98.0},
    };
    for (const auto& r : rows) plant.minaroRow("Cooler 1", r.date, r.value);
    plant.minaroRow("Cooler 2", "2024-05-01 13:00:00", -2500.0);
    test::addRow(s, test::probeRow("Cooler 1", "m1"), "Cooler 1");
    test::addRow(s, test::probeRow("Cooler 2", "m2"), "cooler 2");  // the table's name in another case
    test::addRow(s, test::probeRow("Gone", "m3"), "No such table");

    const StatsRun run = computeStatistics(s, options("MINARO"));
    const viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].max, "23.45");
    EXPECT_EQ(p.rows[0].min, "20");
    EXPECT_EQ(p.rows[0].avg, "21.5");
    EXPECT_EQ(p.rows[0].last, "21.0");
    EXPECT_EQ(p.rows[0].dif, "1.0");
    EXPECT_EQ(p.rows[0].mkt, "21.6");
    // Only a "no link" value: "--" everywhere, no error.
    for (const QString& t : {p.rows[1].max, p.rows[1].min, p.rows[1].avg, p.rows[1].last, p.rows[1].dif,
                             p.rows[1].mkt})
        EXPECT_EQ(t, "--");
    // A table the file does not hold: "--" and reported; the others computed.
    EXPECT_EQ(p.rows[2].max, "--");
    ASSERT_EQ(run.errors.size(), 1) << run.errors.join('\n').toStdString();
    EXPECT_TRUE(run.errors[0].startsWith("data.mdb: ")) << run.errors[0].toStdString();

    // Without data.mdb every probe is reported, none stops the run.
    QFile::remove(plant.dataRoot() + "/database/" + plant.plant() + "/data.mdb");
    EXPECT_EQ(computeStatistics(s, options("MINARO")).errors.size(), 3);
    EXPECT_EQ(p.rows[0].max, "--");
}

TEST_F(SupervisionStats, ZhqAndWncDeviceDatabases) {
    for (const QString mode : {"ZHQ", "WNC"}) {
        SCOPED_TRACE(mode.toStdString());
        const StatsOptions o = options(mode);
        const QString file =
            mode == "ZHQ" ? plant.zhqFile(o.clientPath, "dev7") : plant.wncFile(o.pathZhq, "dev7");
        QFile::remove(file);
        // Column 2 is the probe's; column 1 holds another probe's readings.
        // Valid in the period: 20, 23.45, 21 and 22 (both at 13:40, stored
        // in that order, so the last is 22). Average 86.45 / 4 = 21.6125 ->
        // "21.6", last minus first 22 - 20 = 2.
        // MKT: T = 293.15, 296.60, 294.15, 295.15 K; mean of exp(-10000 / T)
        // 1.86518e-15, -ln = 33.91542, 10000 / 33.91542 = 294.8511 K ->
        // 21.701 C -> "21.7".
        const struct {
            const char* date;
            const char* hour;
            QVariant value, state;
        } rows[] = {
            {"2024-05-01", "13:40:00", 21.0, 0},
            {"2024-05-01 00:00:00", "1899-12-30 13:00:00", 20.0, 1},
            {"2024-05-01", "13:10:00", 23.45, 2},
            {"2024-05-01", "13:20:00", 99.0, 3},          // state 3: not a reading
            {"2024-05-01", "13:21:00", -5.0, 7},
            {"2024-05-01", "13:25:00", 98.0, QVariant()}, // no state
            {"2024-05-01", "13:30:00", 32767.0, 0},       // Err
            {"2024-05-01", "13:31:00", -32768.0, 0},      // NoLnk
            {"2024-05-01", "13:40:00", 22.0, 0},
            {"2024-05-01", "13:45:30", 97.0, 0},          // after the end
        };
        for (const auto& r : rows) plant.recRow(file, r.date, r.hour, 2, r.value, r.state);
        plant.recRow(file, "2024-05-01", "13:05:00", 1, 500.0, 0);

        s = viewer::GraphState();
        SetUp();
        test::addRow(s, test::probeRow("Room", "z2"), "dev7", "2");
        test::addRow(s, test::probeRow("Missing", "z9"), "dev9", "1");
        const StatsRun run = computeStatistics(s, o);
        const viewer::StatsPanelRow& r = s.statsPanel.rows[0];
        EXPECT_EQ(r.max, "23.45");
        EXPECT_EQ(r.min, "20");
        EXPECT_EQ(r.avg, "21.6");
        EXPECT_EQ(r.last, "22.0");
        EXPECT_EQ(r.dif, "2.0");
        EXPECT_EQ(r.mkt, "21.7");
        EXPECT_EQ(s.statsPanel.rows[1].max, "--");
        ASSERT_EQ(run.errors.size(), 1);
        EXPECT_TRUE(run.errors[0].startsWith("dev9.mdb: ")) << run.errors[0].toStdString();

        // The laboratory variant writes no counts for these sources: the
        // cell keeps its text.
        StatsOptions lab = o;
        lab.type = "LAB";
        computeStatistics(s, lab);
        EXPECT_EQ(s.statsPanel.rows[0].mkt, "21.7");
        EXPECT_EQ(s.statsPanel.rows[0].avg, "21.6");
    }
}

}  // namespace
