// Reloading the graph for a year of one-minute samples on eight probes
// (4.2 million rows) through the window's own sample reader and curve
// painter, on a screen-sized picture with its frames, side by side with
// the bare read of the same rows (yearplant.h). The goal: the reload takes
// at most 1.3 times the bare read.
//
// The reload reads as the window does: in slices of rows, each source
// closed between them while the application's queued events run (the
// offscreen platform). `max_gap_ms` is the longest time the event loop
// went without a turn during any reload (from its start to the first wait,
// between two waits, from the last wait to its end): the window must
// answer within 100 ms. `waits` counts the waits of one reload;
// `max_gap_cpu_ms` is the thread's processor time in that longest stretch
// (far less than `max_gap_ms`: the machine's other work lengthened it),
// `max_cpu_gap_ms` the longest stretch in processor time, `max_gap_at` the
// wait it ended at and `max_gap_in` the reader (0 the graph, 1 the table);
// `max_gap_work` the program's own work in that stretch (rows read from
// the sources, 100 for each opening), so a long stretch with the usual
// work in it was the machine's.
//
// Timed beside the bare read (paired.h): `bare_ms`, `reload_ms` and their
// `ratio`; beside them the same reload in one piece, without waits
// (`unsliced_ms`, `unsliced_ratio`), so `reload_per_unsliced` is what the
// slices themselves cost. All run with the GUI application in place, as
// the window reads with one.
#include "chart/frame.h"
#include "chart/series.h"
#include "chart/seriessource.h"
#include "chart/surface_image.h"
#include "chart/units.h"
#include "viewer/readpacing.h"
#include "tables/tableview.h"
#include "tables/ui/tablegrid.h"
#include "paired.h"
#include "yearplant.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace tarsel;

constexpr int kProbes = bench::kYearProbes;

void ensureApp() {
    static std::unique_ptr<QApplication> app;
    if (app) return;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarsel_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
}

// The window's state for the year plant and its reader.
struct Reload {
    viewer::GraphState state;
    chart::SeriesInput input;

    Reload() {
        bench::selectYearProbes(state);
        for (int p = 0; p < kProbes; ++p) state.probes.setColour(p, chart::kRed + quint32(p) * 0x1F00);
        state.period.setFrom({state.period.from().text, QStringLiteral("2023/01/01 00:00")});
        state.period.setTo({state.period.to().text, QStringLiteral("2024/01/01 00:00")});
        state.resetAxes(-10.f, 20.f, 5.f, {"-10", "20", "5"});
        viewer::SampleSettings settings;
        settings.dataPath = bench::yearPlantRoot();
        settings.plantId = state.plantData.plantId;
        input.open = chart::sampleOpener(state, settings);
        input.source = settings.source;
    }

    bench::GapMeter gaps;

    // One reload, waiting with `wait` between slices (none: in one piece).
    long runWith(const std::function<bool()>& wait) {
        input.pacing.since = viewer::sliceClockMs();
        input.pacing.wait = wait;
        return paintYear();
    }

    // One reload in the window's slices (or in one piece), its stretches
    // measured: the longest of all runs is kept in `worst`.
    long run(bool sliced = true) {
        gaps.start();
        input.pacing.since = viewer::sliceClockMs();
        input.pacing.wait = [&] {
            gaps.wait();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            gaps.resume();
            return true;
        };
        if (!sliced) input.pacing.wait = {};
        const long rows = paintYear();
        gaps.mark();
        worst.keepWorst(gaps);
        return rows;
    }
    bench::GapMeter worst;

    long paintYear() {
        chart::ImageSurface area(1000, 500), area2(1000, 97);
        chart::PaintInput paint = chart::paintInput(state);
        chart::assignUnits(paint);
        chart::FrameResult frame = chart::plotArea(area, paint, 0, 0, area.scaleWidth(), area.scaleHeight());
        chart::plotArea2(area2, frame.geometry, 0, 0, area2.scaleWidth(), area2.scaleHeight());
        const chart::SeriesReport r =
            chart::PintaTemperaturas(chart::DrawPass{area, area2, frame.geometry, false}, paint, input);
        benchmark::DoNotOptimize(area.image().constBits());
        long rows = 0;
        for (const auto& p : r.probes) rows += p.rows;
        return rows;
    }
};

void BM_GraphReloadYear(benchmark::State& st) {
    bench::yearPlantRoot();
    long bareRows = 0, reloadRows = 0, unslicedRows = 0;
    ensureApp();
    Reload reload, unsliced;
    bench::runPairedWith(
        st, "reload", "unsliced", [&] { bareRows = bench::bareReadYear(); }, [&] { reloadRows = reload.run(); },
        [&] { unslicedRows = unsliced.run(false); });
    if (reloadRows != bareRows || unslicedRows != bareRows)
        st.SkipWithError("the reload read other rows than the bare read");
    st.counters["rows"] = double(reloadRows);
    reload.worst.report(st);
}
BENCHMARK(BM_GraphReloadYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The first reload of a freshly opened window: a new state and reader
// each time (frames, opening the sources and the first slice included).
void BM_GraphFirstReloadYear(benchmark::State& st) {
    bench::yearPlantRoot();
    ensureApp();
    bench::GapMeter worst;
    double best = 1e300;
    for (auto _ : st) {
        QCoreApplication::processEvents();
        Reload fresh;
        const double ms = bench::millisecondsOf([&] { fresh.run(); });
        st.SetIterationTime(ms / 1000);
        best = std::min(best, ms);
        worst.keepWorst(fresh.gaps);
    }
    st.counters["reload_ms"] = best;
    worst.report(st);
}
BENCHMARK(BM_GraphFirstReloadYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The table view's ▶: the graph reloaded, then the table rebuilt at once,
// each in the window's slices with the event loop turning at every wait.
// `max_gap_ms` is the longest stretch without a wait from the reload's
// start to the table's end, the passage from the graph to the table
// included (the goal: 100 ms); `graph_then_table_ms` the whole.
void BM_GraphThenTableYear(benchmark::State& st) {
    bench::yearPlantRoot();
    ensureApp();
    Reload graph;
    viewer::GraphState tableState = graph.state;
    tables::TableView table(tableState);
    tables::TableSettings settings;
    settings.source.dataPath = bench::yearPlantRoot();
    settings.source.plantId = tableState.plantData.plantId;
    settings.texts.on = "On";
    settings.texts.off = "Off";
    settings.texts.dateHeader = "Date";
    settings.texts.decimal = ",";
    table.settings = [&settings](const viewer::GraphState&) { return settings; };
    QTemporaryDir dir;
    table.workDbPath = dir.filePath("tempdata.mdb");
    table.message = [](const QString&) {};
    // The window's grid follows every rebuild (its model reset and its
    // columns laid out after the build) and paints at the waits.
    tables::TableGrid grid(table);
    grid.resize(780, 400);
    grid.show();
    bench::GapMeter gaps, worst;
    auto wait = [&gaps] {
        gaps.wait();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        gaps.resume();
        return true;
    };
    table.pacing.wait = wait;
    double best = 1e300;
    long rows = 0;
    for (auto _ : st) {
        // The run starts after a turn of the event loop, as a click does.
        QCoreApplication::processEvents();
        gaps.start();
        const auto t0 = std::chrono::steady_clock::now();
        graph.runWith(wait);
        gaps.phase = 1;  // the table's (the passage from the graph included)
        tableState.probes.setTableStale(true);
        if (!table.PintaTabla()) st.SkipWithError("the table failed");
        gaps.mark();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        st.SetIterationTime(ms / 1000);
        best = std::min(best, ms);
        worst.keepWorst(gaps);
        rows = table.table().rowCount();
    }
    st.counters["graph_then_table_ms"] = best;
    worst.report(st);
    st.counters["table_rows"] = double(rows);
}
BENCHMARK(BM_GraphThenTableYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
