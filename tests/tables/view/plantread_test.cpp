// A view read in slices by the window while a flush of this program writes
// the same plant inside one of the read's waits (the automatic cycle's
// timer runs there): the flush neither waits for the paused read nor fails,
// and the view shows every row of the flush in every probe, those older
// than the newest included, never one probe's rows without the other's.
// The same between processes is tested with the real programs
// (tests/acquisition/download/programs_test.cpp).
#include "acquisition/decoder/pendingrows.h"
#include "chart/graphpaint.h"
#include "platform/db.h"
#include "platform/folderlock.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/sampleplant.h"
#include "tables/crosstab.h"
#include "tables/statsource.h"
#include "tables/tablemodel.h"
#include "viewer/samples.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

struct Fixture {
    SamplePlant plant;
    viewer::GraphState st;
    AppContext saved = ctx();
    bool flushed = false;
    decoder::RowCounts added;

    Fixture() {
        test::ensureApp();
        ctx().gDataPath = plant.dataRoot();
        st.plantData.plantId = plant.plant();
        st.plantData.dataSource = viewer::DataSource::Ts1000;
        auto drawn = st.period.drawn();
        drawn.start = at("2024-03-01 00:00:00");
        drawn.end = at("2024-03-02 00:00:00");
        st.period.setDrawn(drawn);
        st.period.setFrom({st.period.from().text, "2024/03/01 00:00"});
        st.period.setTo({st.period.to().text, "2024/03/01 23:59"});
        int k = 0;
        for (const char* d : {"2024-03-01 10:00:00", "2024-03-01 11:00:00", "2024-03-01 12:00:00"}) {
            ++k;
            plant.recorderRow("probe0", d, k, k);
            plant.recorderRow("probe1", d, 10 + k, 10 + k);
        }
        addRow(st, probeRow("Air", "probe0"));
        addRow(st, probeRow("Core", "probe1"));
    }
    ~Fixture() { ctx() = saved; }

    // A block's flush of both probes: a row older than every stored one
    // (a recorder whose clock was set back) and a newer one.
    void flush() {
        decoder::PendingRows rows;
        const auto sample = [&rows](const char* date, float v0, float v1, qint64 pf) {
            decoder::SampleRow r;
            r.date = date;
            r.value[0] = v0;
            r.value[1] = v1;
            r.pf[0] = pf;
            r.pf[1] = pf + 1;
            r.analogStored = 0b11;
            rows.samples.push_back(r);
        };
        sample("2024-03-01 09:00:00", -5, -6, 100);
        sample("2024-03-01 13:00:00", 50, 60, 200);
        decoder::FlushFailure failure;
        flushed = decoder::flushRows(plant.dataRoot(), plant.plant(), rows, added, failure);
        EXPECT_TRUE(flushed) << failure.description.toStdString();
        // The paused read of this process does not hold the flush back, and
        // the flush lets the plant go.
        EXPECT_FALSE(folderlock::writerIn(plant.folder()));
    }

    // The window's pacing: a wait after every row (and every opening); the
    // `flushAt`-th wait (by default the third, once rows of probe0 were
    // read) runs the flush, as a timer of the program would inside it.
    viewer::ReadPacing pacing() {
        viewer::ReadPacing p;
        p.sliceRows = 1;
        p.wait = [this] {
            if (++waits == flushAt) flush();
            return true;
        };
        return p;
    }
    int waits = 0;
    int flushAt = 3;

    std::string table(bool paced = true) {
        TableSettings settings;
        settings.source = viewer::SampleSettings::fromState(st);
        settings.texts.decimal = ".";
        if (paced) settings.pacing = pacing();
        const TableBuild b = buildTable(st, settings);
        EXPECT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        QStringList out;
        for (int r = 0; r < b.table.rowCount(); ++r) {
            QStringList cells{b.table.date(r).toString("HH:mm")};
            for (int c = 1; c < b.table.columnCount(); ++c) cells << cellText(b.table.cell(r, c), settings.texts);
            out << cells.join('|');
        }
        return out.join(", ").toStdString();
    }

    // Each probe's minimum and maximum, then the ratio line when shown.
    std::string statistics(bool paced = true) {
        StatsOptions o = StatsOptions::fromState(st);
        o.areaWidth = 12000;
        o.areaHeight = 6000;
        if (paced) o.pacing = pacing();
        const StatsRun run = computeStatistics(st, o);
        EXPECT_FALSE(run.abandoned);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join('\n').toStdString();
        QStringList out;
        for (const auto& row : st.statsPanel.rows) out << row.min + "/" + row.max;
        if (st.statsPanel.ratioVisible) out << "ratio " + st.statsPanel.ratio;
        return out.join(", ").toStdString();
    }

    // The graph's painting stops at the wait the flush overtook (the
    // window paints again, see GraphPainter); the next painting reads the
    // rows each probe holds then.
    std::string graph() {
        const auto paint = [this](bool paced) {
            chart::GraphPaintInput in = chart::screenPaintInput(st);
            if (paced) in.series.pacing = pacing();
            return chart::paintPictures(st, QSize(600, 400), QSize(600, 100), in).result;
        };
        const chart::GraphPaintResult first = paint(true);
        EXPECT_TRUE(first.series.abandoned);
        EXPECT_TRUE(first.series.overtaken);
        const chart::GraphPaintResult again = paint(false);
        QStringList out;
        for (const auto& p : again.series.probes) out << QString::number(p.rows);
        return out.join(", ").toStdString();
    }
};

TEST(PlantRead, AFlushOfThisProgramInsideAReadsWaitIsReadWholeByEveryView) {
    const struct {
        const char* view;
        std::function<std::string(Fixture&)> read;
        const char* shown;
    } cases[] = {
        {"table", [](Fixture& f) { return f.table(); },
         "09:00|-5|-6, 10:00|1|11, 11:00|2|12, 12:00|3|13, 13:00|50|60"},
        {"statistics", [](Fixture& f) { return f.statistics(); }, "-5/50, -6/60"},
        {"graph", [](Fixture& f) { return f.graph(); }, "5, 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        Fixture f;
        EXPECT_EQ(c.read(f), c.shown);
        EXPECT_TRUE(f.flushed);
        EXPECT_EQ(f.added.probe, 4);
        EXPECT_EQ(folderlock::readersIn(f.plant.folder()), 0);
    }
}

// The statistics with the ratio line of the plant's internal probe
// (probe0): whichever wait of the run the flush comes in, the ratio line's
// own included, every figure shown is of the rows after the flush, as a run
// after it shows them; none is left from the rows read before it.
TEST(PlantRead, AFlushInAnyWaitOfTheStatisticsLeavesNoFigureOfBeforeIt) {
    int flushes = 0;
    for (int at = 1; at < 100; ++at) {
        SCOPED_TRACE(at);
        Fixture f;
        f.plant.app().writeFile("dataroot/data/" + f.plant.plant() + "/info.ini",
                                "[INFO]\r\nsondaintDb=probe0\r\nintNominal=2,5\r\n");
        ASSERT_TRUE(QFileInfo::exists(f.plant.folder() + "/info.ini"));
        f.flushAt = at;
        const std::string shown = f.statistics();
        if (!f.flushed) break;  // past the run's last wait
        ++flushes;
        EXPECT_EQ(shown, f.statistics(false));
        EXPECT_EQ(shown, "-5/50, -6/60, ratio 40% - 60%");
    }
    // Every wait of the two probes' rows and of the ratio line's was one.
    EXPECT_GE(flushes, 3 + 3 + 3);
}

// A run that has not read its recorder's serial yet (a connect to an
// address where nothing answers) may come to write any plant, but writes
// none yet: every view reads all that is stored.
TEST(PlantRead, ARunThatHasNotLearnedItsPlantHidesNoRow) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 12:30:00", 4, 4);
    ASSERT_TRUE(acquisition::tryAcquire("", "connect"));
    EXPECT_EQ(f.table(false), "10:00|1|11, 11:00|2|12, 12:00|3|13, 12:30|4|");
    acquisition::release();
}

}  // namespace
