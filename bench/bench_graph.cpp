// Reloading the graph for a year of one-minute samples on eight probes
// (4.2 million rows) through the window's own sample reader and curve
// painter, on a screen-sized picture with its frames, side by side with
// the bare read of the same rows (yearplant.h). The goal: the reload takes at most 1.5 times the bare
// read.
//
// Timed in pairs (paired.h): `bare_ms`, `reload_ms` and their `ratio`. Both
// run with the GUI application in place, as the window reads with one;
// `bare_noapp_ms` is the bare read before the application is made, for
// comparison.
#include "chart/frame.h"
#include "chart/series.h"
#include "chart/seriessource.h"
#include "chart/surface_image.h"
#include "chart/units.h"
#include "paired.h"
#include "yearplant.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace tarsel;

constexpr int kProbes = bench::kYearProbes;

void ensureApp() {
    static std::unique_ptr<QGuiApplication> app;
    if (app) return;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarsel_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
}

// The window's state for the year plant and its reader.
struct Reload {
    viewer::GraphState state;
    chart::SeriesInput input;

    Reload() {
        bench::selectYearProbes(state);
        for (int p = 0; p < kProbes; ++p) state.probes[size_t(p)].colour = chart::kRed + quint32(p) * 0x1F00;
        state.txtFrom.tag = QStringLiteral("2023/01/01 00:00");
        state.txtTo.tag = QStringLiteral("2024/01/01 00:00");
        state.resetAxes(-10.f, 20.f, 5.f, {"-10", "20", "5"});
        viewer::SampleSettings settings;
        settings.dataPath = bench::yearPlantRoot();
        settings.plantId = state.plantData.plantId;
        input.open = chart::sampleOpener(state, settings);
        input.source = settings.source;
    }

    long run() {
        chart::ImageSurface area(1000, 500), area2(1000, 97);
        chart::CalculaUM(state);
        chart::plotArea(area, state, state.plot, 0, 0, area.scaleWidth(), area.scaleHeight());
        chart::plotArea2(area2, state.plot, 0, 0, area2.scaleWidth(), area2.scaleHeight());
        const chart::SeriesReport r =
            chart::PintaTemperaturas(chart::DrawPass{area, area2, state.plot, false}, state, input);
        benchmark::DoNotOptimize(area.image().constBits());
        long rows = 0;
        for (const auto& p : r.probes) rows += p.rows;
        return rows;
    }
};

void BM_GraphReloadYear(benchmark::State& st) {
    bench::yearPlantRoot();
    long bareRows = 0, reloadRows = 0;
    double bareWithoutApp = 1e300;
    for (int i = 0; i < 2; ++i)
        bareWithoutApp = std::min(bareWithoutApp, bench::millisecondsOf([&] { bareRows = bench::bareReadYear(); }));
    ensureApp();
    Reload reload;
    bench::runPaired(
        st, "reload", [&] { bareRows = bench::bareReadYear(); }, [&] { reloadRows = reload.run(); });
    if (reloadRows != bareRows) st.SkipWithError("the reload read other rows than the bare read");
    st.counters["rows"] = double(reloadRows);
    st.counters["bare_noapp_ms"] = bareWithoutApp;
}
BENCHMARK(BM_GraphReloadYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
