// The statistics run on plant files: each selected probe read in date order
// within the minute-cut period and the PF limits, rows stored out of time
// order, a probe that can't be read beside one that can, the laboratory
// counts, and the ratio line of info.ini.
#include "platform/db.h"
#include "support/testenv.h"
#include "tables/statsource.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;

namespace {

class StatsRunTest : public ::testing::Test {
protected:
    test::TempAppDir app;
    viewer::GraphState s;
    StatsOptions o;

    QString plantDir() const { return app.path() + "/root/data/P1"; }

    void SetUp() override {
        QDir().mkpath(plantDir());
        o.dataPath = app.path() + "/root";
        o.plantId = "P1";
        o.areaWidth = 12000;
        o.areaHeight = 6000;
        s.plantData.plantId = "P1";
        s.period.setFrom({s.period.from().text, "2024/05/01 13:00"});
        s.period.setTo({s.period.to().text, "2024/05/01 13:45"});
    }

    // probe<n>.mdb with (date, value, PF) rows in the given storage order.
    void probeFile(int n, const std::vector<std::tuple<const char*, double, qint64>>& rows) {
        const QString file = plantDir() + QStringLiteral("/probe%1.mdb").arg(n);
        ASSERT_TRUE(QFile::copy(app.path() + "/data/default/defaultprobe.mdb", file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        db::Database d(file);
        for (const auto& [date, value, pf] : rows)
            ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {date, value, (long long)pf}));
    }

    void select(std::initializer_list<const char*> tags) {
        for (const char* t : tags) {
            viewer::ProbeRow row;
            row.caption = QString::fromLatin1(t);
            row.tag = QString::fromLatin1(t);
            row.colour = 0xFF;
            s.probes.append(row);
        }
        s.probes.setCount(int(s.probes.size()));
    }

    void info(const QByteArray& text) { app.writeFile("root/data/P1/info.ini", text); }
};

// The run reads what it needs of the state first and writes the panel at
// the end: a run whose wait says stop (the window went away in the middle
// of the second probe) leaves the panel as it was, rows and captions alike.
TEST_F(StatsRunTest, ARunAWaitEndsLeavesThePanelAsItWas) {
    const std::vector<std::tuple<const char*, double, qint64>> rows = {
        {"2024-05-01 13:00:00", 20, 1}, {"2024-05-01 13:10:00", 21, 2}, {"2024-05-01 13:20:00", 22, 3}};
    probeFile(0, rows);
    probeFile(1, rows);
    select({"probe0", "probe1"});
    const viewer::StatsPanelState before = s.statsPanel;
    int waits = 0;
    o.pacing.sliceRows = 2;
    o.pacing.wait = [&waits] { return ++waits < 2; };
    const StatsRun run = computeStatistics(s, o);
    EXPECT_TRUE(run.abandoned);
    EXPECT_EQ(waits, 2);
    const viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), before.rows.size());
    EXPECT_EQ(p.rows[0].name, before.rows[0].name);
    EXPECT_EQ(p.rows[0].max, before.rows[0].max);
    EXPECT_EQ(p.rows[0].visible, before.rows[0].visible);
    EXPECT_EQ(p.gas, before.gas);
    EXPECT_EQ(p.avgSuper, before.avgSuper);

    // Run whole, the same state fills both rows.
    o.pacing.wait = {};
    EXPECT_FALSE(computeStatistics(s, o).abandoned);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[1].name, "probe1");
    EXPECT_EQ(p.rows[1].max, "22");
}

// A row whose date can't be read (an impossible date, a time that is no
// time) counts nowhere, as the graph and the table leave it out.
TEST_F(StatsRunTest, RowsWithAnUnreadableDateAreSkipped) {
    probeFile(0, {{"2024-05-01 13:00:00", 20, 1},
                  {"2024-05-01 13:10:99", 90, 2},
                  {"2024-05-01 13:2x:00", 80, 2},
                  {"2024-05-01 13:30:00", 22, 3}});
    select({"probe0"});
    const StatsRun run = computeStatistics(s, o);
    const viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.rows[0].max, "22");
    EXPECT_EQ(p.rows[0].min, "20");
    EXPECT_EQ(p.rows[0].avg, "21.0");
    EXPECT_TRUE(run.errors.isEmpty());
}

TEST_F(StatsRunTest, FiguresFromTheFilesInDateOrder) {
    // Stored out of time order: the last value is the latest sample (13:40),
    // not the last row stored. 13:45:30 lies after the minute-cut end 13:45.
    probeFile(0, {{"2024-05-01 13:40:00", 21, 3},
                  {"2024-05-01 13:00:00", 20, 1},
                  {"2024-05-01 13:20:00", -32768, 2},
                  {"2024-05-01 13:10:00", 23.45, 2},
                  {"2024-05-01 13:45:30", 99, 5},
                  {"2024-05-01 12:59:59", 98, 0}});
    select({"probe0", "probe1"});  // probe1.mdb does not exist
    const StatsRun run = computeStatistics(s, o);
    const viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(p.rows[0].max, "23.45");
    EXPECT_EQ(p.rows[0].min, "20");
    EXPECT_EQ(p.rows[0].avg, "21.5");   // (20 + 23.45 + 21) / 3 = 21.483
    EXPECT_EQ(p.rows[0].last, "21.0");
    EXPECT_EQ(p.rows[0].dif, "1.0");
    // The unreadable probe shows "--" and is reported; the run goes on.
    EXPECT_EQ(p.rows[1].max, "--");
    EXPECT_EQ(p.rows[1].mkt, "--");
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_EQ(run.errors[0], "probe1.mdb: No such file or directory") << run.errors[0].toStdString();
    EXPECT_FALSE(p.ratioVisible);  // no info.ini
    EXPECT_FALSE(p.superVisible);
    EXPECT_EQ(p.avgSuper, "21.50");

    // PF limits narrow the rows: only PF 2..3.
    s.period.setPf(2, s.period.pfTo());
    s.period.setPf(s.period.pfFrom(), 3);
    computeStatistics(s, o);
    EXPECT_EQ(p.rows[0].max, "23.45");
    EXPECT_EQ(p.rows[0].min, "21");
}

TEST_F(StatsRunTest, LaboratoryCountsAndTheRatio) {
    probeFile(0, {{"2024-05-01 13:00:00", 4.5, 1},
                  {"2024-05-01 13:01:00", 5, 2},
                  {"2024-05-01 13:02:00", 6, 3},
                  {"2024-05-01 13:03:00", 999997, 4},
                  {"2024-05-01 13:04:00", 32767, 5}});
    select({"probe0"});
    o.type = "LAB";
    info("[INFO]\r\nsondaintDb=probe0\r\nintNominal=4,5\r\n");
    const StatsRun run = computeStatistics(s, o);
    const viewer::StatsPanelState& p = s.statsPanel;
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_EQ(p.rows[0].mkt, "2/3");
    EXPECT_TRUE(p.superVisible);
    EXPECT_TRUE(p.ratioVisible);
    EXPECT_EQ(p.ratio, "66% - 34%");  // 5 and 6 above 4.5; 4.5 at or below

    // A name that is no probe file: the line is hidden and reported once.
    info("[INFO]\r\nsondaintDb=../../config\r\nintNominal=4.5\r\n");
    EXPECT_TRUE(computeStatistics(s, o).ratioRefused);
    EXPECT_FALSE(p.ratioVisible);
    // A probe file that does not exist: "--" and an error, the line shown.
    info("[INFO]\r\nsondaintDb=probe5\r\n");
    const StatsRun missing = computeStatistics(s, o);
    EXPECT_TRUE(p.ratioVisible);
    EXPECT_EQ(p.ratio, "--");
    EXPECT_EQ(missing.errors.size(), 1);
}

TEST_F(StatsRunTest, PeriodFromTheDrawnDatesCutToMinutes) {
    { auto drawn = s.period.drawn(); drawn.start = QDateTime(QDate(2024, 5, 1), QTime(14, 0, 40), Qt::UTC); s.period.setDrawn(drawn); }
    { auto drawn = s.period.drawn(); drawn.end = QDateTime(QDate(2024, 5, 1), QTime(14, 5, 40), Qt::UTC); s.period.setDrawn(drawn); }
    const std::optional<StatsPeriod> p = statsPeriod(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->from, QDateTime(QDate(2024, 5, 1), QTime(14, 0), Qt::UTC));
    EXPECT_EQ(p->to, QDateTime(QDate(2024, 5, 1), QTime(14, 5), Qt::UTC));
    viewer::GraphState none;
    EXPECT_FALSE(statsPeriod(none));
}

}  // namespace

namespace {

TEST_F(StatsRunTest, DerivedRowsThroughTheRefrigerantTable) {
    // Table: step i (0.1 bar) holds i - 10 degrees; pressures 2 and 4 bar.
    s.plantData.gasScale = 10;
    s.plantData.gasOffset = 0;
    for (int i = 0; i <= 100; ++i) s.plantData.gasTable.push_back(float(i - 10));
    probeFile(3, {{"2024-05-01 13:00:00", 2, 1}, {"2024-05-01 13:10:00", 4, 2}});
    select({"(*)probe3"});
    const StatsRun run = computeStatistics(s, o);
    EXPECT_TRUE(run.errors.isEmpty());
    const viewer::StatsPanelRow& r = s.statsPanel.rows[0];
    EXPECT_EQ(r.avg, "20.0");  // the temperature of the average pressure 3 bar
    EXPECT_EQ(r.max, "30");
    EXPECT_EQ(r.min, "10");
    EXPECT_EQ(r.dif, "20.0");
    // Without a table the derived figures show "--".
    s.plantData.gasTable.clear();
    computeStatistics(s, o);
    EXPECT_EQ(s.statsPanel.rows[0].max, "--");
}

}  // namespace

namespace {

TEST_F(StatsRunTest, TheEndMinuteCountsItsSecondsDoNot) {
    // The period ends at 13:45: a sample at 13:45:00 is inside, 13:45:30 outside.
    probeFile(0, {{"2024-05-01 13:00:00", 1, 1}, {"2024-05-01 13:45:00", 5, 2}, {"2024-05-01 13:45:30", 99, 3}});
    select({"probe0"});
    computeStatistics(s, o);
    EXPECT_EQ(s.statsPanel.rows[0].max, "5");
    EXPECT_EQ(s.statsPanel.rows[0].last, "5.0");
}

TEST_F(StatsRunTest, TheToggleClosesThenRecomputesEveryRow) {
    probeFile(0, {{"2024-05-01 13:00:00", 5, 1}});
    select({"probe0"});
    Statistics(s, o);
    EXPECT_TRUE(s.view.statsShown);
    EXPECT_EQ(s.statsPanel.rows[0].max, "5");
    db::Database d(plantDir() + "/probe0.mdb");
    ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {"2024-05-01 13:30:00", 7.0, 2LL}));
    Statistics(s, o);  // closes: nothing computed
    EXPECT_FALSE(s.view.statsShown);
    EXPECT_EQ(s.statsPanel.rows[0].max, "5");
    Statistics(s, o);  // opens: computed afresh
    EXPECT_TRUE(s.view.statsShown);
    EXPECT_EQ(s.statsPanel.rows[0].max, "7");
}

TEST_F(StatsRunTest, NoLimitOfAHundredAndOneRows) {
    probeFile(0, {{"2024-05-01 13:00:00", 5, 1}});
    for (int i = 0; i < 120; ++i) select({"probe0"});
    const StatsRun run = computeStatistics(s, o);
    EXPECT_TRUE(run.errors.isEmpty());
    ASSERT_EQ(s.statsPanel.rows.size(), 120u);
    EXPECT_EQ(s.statsPanel.rows[119].max, "5");
    EXPECT_TRUE(s.statsPanel.rows[119].visible);
}

}  // namespace

namespace {

TEST_F(StatsRunTest, AProbeOfNoLinkCodesShowsDashesAndTheRunGoesOn) {
    probeFile(0, {{"2024-05-01 13:00:00", -32768, 1}, {"2024-05-01 13:10:00", -32768, 2}});
    probeFile(1, {{"2024-05-01 13:00:00", 4, 1}});
    select({"probe0", "probe1"});
    const StatsRun run = computeStatistics(s, o);
    EXPECT_TRUE(run.errors.isEmpty());
    const viewer::StatsPanelRow& none = s.statsPanel.rows[0];
    for (const QString& t : {none.max, none.min, none.avg, none.last, none.dif, none.mkt}) EXPECT_EQ(t, "--");
    EXPECT_EQ(s.statsPanel.rows[1].max, "4");
    EXPECT_EQ(s.statsPanel.rows[1].mkt, "4.0");
    EXPECT_EQ(s.statsPanel.avgSuper, "4.00");  // the "--" row takes no part
}

}  // namespace
