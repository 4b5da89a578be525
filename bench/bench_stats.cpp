// The statistics of a year of one-minute samples on 8 probes (8 x 525,600
// rows), beside a bare read of the same rows and columns: the same bound,
// date-ordered query of each row's date text and value, as the statistics
// read them (yearplant.h), timed in pairs (paired.h).
// The goal: the statistics take at most 1.25 times the bare read.
#include "platform/clock.h"
#include "tables/statsource.h"
#include "paired.h"
#include "yearplant.h"

#include <benchmark/benchmark.h>

namespace {

struct YearPlant {
    tarsel::tables::StatsOptions options;
    tarsel::viewer::GraphState state;

    YearPlant() {
        tarsel::bench::selectYearProbes(state);
        state.period.setFrom({state.period.from().text, "2023/01/01 00:00"});
        state.period.setTo({state.period.to().text, "2024/01/01 00:00"});
        options.dataPath = tarsel::bench::yearPlantRoot();
        options.plantId = "P1";
    }
};

YearPlant& plant() {
    static YearPlant p;
    return p;
}

void BM_StatisticsYear(benchmark::State& st) {
    YearPlant& y = plant();
    tarsel::bench::runPaired(
        st, "stats", [&] { benchmark::DoNotOptimize(tarsel::bench::bareReadYearDatesAndValues()); },
        [&] {
            const tarsel::tables::StatsRun run = tarsel::tables::computeStatistics(y.state, y.options);
            benchmark::DoNotOptimize(run.errors.size());
        });
    st.counters["avg0"] = double(y.state.statsPanel.statAvg.empty() ? 0 : y.state.statsPanel.statAvg[0]);
}
BENCHMARK(BM_StatisticsYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The same run in the window's slices (a wait every 40 ms, here without a
// window): `max_gap_ms` is the longest stretch without a wait (the goal:
// at most 100 ms), `stats_ms` the whole run.
void BM_StatisticsYearInSlices(benchmark::State& st) {
    YearPlant& y = plant();
    tarsel::tables::StatsOptions o = y.options;
    tarsel::bench::GapMeter gaps;
    o.pacing.wait = [&gaps] { return gaps.wait(); };
    tarsel::bench::GapMeter worst;
    double best = 1e300;
    for (auto _ : st) {
        gaps.start();
        o.pacing.since = tarsel::monotonicMs();
        const double ms = tarsel::bench::millisecondsOf([&] { tarsel::tables::computeStatistics(y.state, o); });
        gaps.mark();
        best = std::min(best, ms);
        worst.keepWorst(gaps);
        st.SetIterationTime(ms / 1000);
    }
    st.counters["stats_ms"] = best;
    worst.report(st);
}
BENCHMARK(BM_StatisticsYearInSlices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
