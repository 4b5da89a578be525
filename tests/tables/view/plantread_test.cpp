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

#include "platform/runturns.h"
#include "support/folderholder.h"
#include "support/otherprogram.h"
#include "support/sliceclock.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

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

    // The table's merge beside the flush: its rows, and how many times it
    // started over.
    std::pair<int, int> merged() {
        TableSettings settings;
        settings.source = viewer::SampleSettings::fromState(st);
        settings.pacing = pacing();
        int rows = 0, startOvers = 0;
        TableRowSink sink;
        sink.header = [](const QStringList&, const QStringList&) { return true; };
        sink.row = [&rows](qint64, const Cell*) { return ++rows > 0; };
        sink.startOver = [&] {
            ++startOvers;
            rows = 0;
        };
        const TableBuild b = mergeTable(st, settings, sink);
        EXPECT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        return {rows, startOvers};
    }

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

// Another program of ours that flushes a block into the plant whenever the
// test asks (a download that flushes often): forked, it takes the plant's
// write hold, which waits for the view's read, and says 'd' once written.
class OtherFlusher {
public:
    explicit OtherFlusher(const QString& folder)
        : folder_(folder), program_([folder](test::OtherProgram& me) {
              while (me.hear(120000) == 'f') {
                  { const folderlock::WriteHold w(folder, 60000); }
                  me.say('d');
              }
          }) {}
    ~OtherFlusher() {
        finish();
        program_.say('q');
    }
    // At a wait of the view: a flush that waits for the view's read, once
    // the last one asked for has written.
    void flushBesideTheRead() {
        if (asked_ && program_.hear(0) == 'd') asked_ = false;
        if (asked_) return;
        program_.say('f');
        asked_ = true;
        for (int i = 0; i < 20000 && !test::turnHeld(folder_); ++i) ::usleep(500);
        ++flushes;
    }
    // The last flush asked for has written.
    void finish() {
        if (asked_) {
            EXPECT_EQ(program_.hear(60000), 'd');
        }
        asked_ = false;
    }
    int flushes = 0;

private:
    QString folder_;
    test::OtherProgram program_;
    bool asked_ = false;
};

// A slice clock that moves a tenth of a second at every reading: the
// view's thirty seconds pass within a few hundred waits, whatever the
// machine's speed.
std::function<qint64()> tickingClock() {
    auto t = std::make_shared<qint64>(1000);
    return [t] { return *t += 100; };
}

// Beside another program's download that flushes at every wait of the
// view, each view lets the plant go and starts over, but only for thirty
// seconds from its first try: then it keeps the plant and shows every row
// (the graph's painting starts over with a new read each time, counting
// from the first one's try).
TEST(PlantRead, AViewKeepsThePlantThirtySecondsAfterItsFirstTryBesideAnotherProgramsFlushes) {
    const struct {
        const char* view;
        std::function<std::string(Fixture&, const viewer::ReadPacing&)> read;
        const char* shown;
    } cases[] = {
        {"table",
         [](Fixture& f, const viewer::ReadPacing& p) {
             TableSettings settings;
             settings.source = viewer::SampleSettings::fromState(f.st);
             settings.texts.decimal = ".";
             settings.pacing = p;
             const TableBuild b = buildTable(f.st, settings);
             EXPECT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
             return std::to_string(b.table.rowCount());
         },
         "3"},
        {"statistics",
         [](Fixture& f, const viewer::ReadPacing& p) {
             StatsOptions o = StatsOptions::fromState(f.st);
             o.areaWidth = 12000;
             o.areaHeight = 6000;
             o.pacing = p;
             const StatsRun run = computeStatistics(f.st, o);
             EXPECT_FALSE(run.abandoned);
             QStringList out;
             for (const auto& row : f.st.statsPanel.rows) out << row.min + "/" + row.max;
             return out.join(", ").toStdString();
         },
         "1/3, 11/13"},
        {"graph",
         [](Fixture& f, const viewer::ReadPacing& p) {
             // As the window's painter does: a painting a flush overtook is
             // painted again, from the first one's try.
             viewer::ReadPacing pacing = p;
             pacing.firstTry = viewer::sliceClockMs();
             for (int paintings = 1; paintings < 1000; ++paintings) {
                 chart::GraphPaintInput in = chart::screenPaintInput(f.st);
                 in.series.pacing = pacing;
                 const chart::GraphPaintResult r =
                     chart::paintPictures(f.st, QSize(600, 400), QSize(600, 100), in).result;
                 if (r.series.overtaken) continue;
                 QStringList out;
                 for (const auto& probe : r.series.probes) out << QString::number(probe.rows);
                 return out.join(", ").toStdString();
             }
             return std::string("never drawn");
         },
         "3, 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        Fixture f;
        const test::TestSliceClock clock(tickingClock());
        OtherFlusher other(f.plant.folder());
        viewer::ReadPacing p;
        p.sliceRows = 1;
        p.wait = [&other] {
            other.flushBesideTheRead();
            return true;
        };
        EXPECT_EQ(c.read(f, p), c.shown);
        // It let the plant go many times, but within thirty seconds of
        // slice clock (about three readings of the clock a wait).
        EXPECT_GE(other.flushes, 10);
        EXPECT_LE(other.flushes, 200);
        other.finish();
        EXPECT_EQ(folderlock::readersIn(f.plant.folder()), 0);
    }
}

// The window's own automatic cycle runs its flushes inside the view's
// waits and overtakes the read, but only for thirty seconds from the
// view's first try: then the view keeps the plant and the program's runs
// wait for its end (runturns::runMayStart), and it is drawn. A flush that
// stores no row (a block read again) overtakes nothing.
TEST(PlantRead, TheProgramsOwnFlushesOvertakeAViewOnlyForItsFirstThirtySeconds) {
    for (const char* view : {"table", "graph"}) {
        SCOPED_TRACE(view);
        Fixture f;
        const test::TestSliceClock clock(tickingClock());
        int overtakings = 0, refusedRuns = 0, flushes = 0;
        viewer::ReadPacing p;
        p.sliceRows = 1;
        p.firstTry = viewer::sliceClockMs();
        p.wait = [&] {
            // The cycle's tick: a download, unless a kept view reads.
            if (!runturns::runMayStart()) {
                ++refusedRuns;
                return true;
            }
            // A new sampling instant of both probes each time.
            decoder::PendingRows rows;
            decoder::SampleRow r;
            r.date = QDateTime(QDate(2024, 3, 1), QTime(14, 0)).addSecs(++flushes).toString("yyyy-MM-dd HH:mm:ss").toStdString();
            r.value[0] = 7;
            r.value[1] = 8;
            r.pf[0] = 1000 + 2 * flushes;
            r.pf[1] = 1001 + 2 * flushes;
            r.analogStored = 0b11;
            rows.samples.push_back(r);
            decoder::RowCounts added;
            decoder::FlushFailure failure;
            EXPECT_TRUE(decoder::flushRows(f.plant.dataRoot(), f.plant.plant(), rows, added, failure));
            EXPECT_EQ(added.probe, 2);
            return true;
        };
        bool shown = false;
        for (int tries = 0; tries < 1000 && !shown; ++tries) {
            if (std::string(view) == "table") {
                TableSettings settings;
                settings.source = viewer::SampleSettings::fromState(f.st);
                settings.pacing = p;
                int startOvers = 0;
                TableRowSink sink;
                sink.header = [](const QStringList&, const QStringList&) { return true; };
                sink.row = [](qint64, const Cell*) { return true; };
                sink.startOver = [&startOvers] { ++startOvers; };
                const TableBuild b = mergeTable(f.st, settings, sink);
                overtakings += startOvers;
                shown = b.status == TableBuild::Status::Built;
            } else {
                chart::GraphPaintInput in = chart::screenPaintInput(f.st);
                in.series.pacing = p;
                const chart::GraphPaintResult r = chart::paintPictures(f.st, QSize(600, 400), QSize(600, 100), in).result;
                if (r.series.overtaken) ++overtakings;
                shown = !r.series.abandoned;
            }
        }
        EXPECT_TRUE(shown);
        EXPECT_GE(overtakings, 1);
        EXPECT_GE(refusedRuns, 1);
        EXPECT_TRUE(runturns::runMayStart());
    }
}

TEST(PlantRead, AFlushThatStoresNoRowOvertakesNoRead) {
    Fixture f;
    f.flushAt = 0;
    f.flush();  // the block stored once
    ASSERT_EQ(f.added.probe, 4);
    f.added = {};
    f.flushed = false;
    f.flushAt = 3;  // read again at the third wait of the table: nothing new
    EXPECT_EQ(f.merged(), std::make_pair(5, 0));
    EXPECT_TRUE(f.flushed);
    EXPECT_EQ(f.added.probe, 0);
}

// A painting without waits (tarselctl graph, a printout, a picture) can't
// take back what it drew: beside a flush of another program that waits
// for the plant it keeps the plant to its end and draws every curve whole;
// the flush writes after it.
TEST(PlantRead, APaintingWithoutWaitsDrawsEveryCurveBesideAWaitingFlush) {
    Fixture f;
    // Every row ends a slice by the clock.
    const test::TestSliceClock clock(tickingClock(), 1);
    OtherFlusher other(f.plant.folder());
    chart::GraphPaintResult r;
    {
        // The flush waits for a read of this process that began first.
        const folderlock::ReadHold first(f.plant.folder(), 1000);
        ASSERT_TRUE(first.held());
        other.flushBesideTheRead();
        ASSERT_TRUE(first.writerWaits());
        const chart::GraphPaintInput in = chart::screenPaintInput(f.st);
        r = chart::paintPictures(f.st, QSize(600, 400), QSize(600, 100), in).result;
    }
    other.finish();
    EXPECT_FALSE(r.series.abandoned);
    QStringList rows;
    for (const auto& p : r.series.probes) rows << QString::number(p.rows);
    EXPECT_EQ(rows.join(", "), "3, 3");
}

}  // namespace
