// The statistics of a year of one-minute samples on 8 probes (8 x 525,600
// rows), beside a bare read of the same rows (the same bound, date-ordered
// query, each value summed), timed in pairs (paired.h).
// The goal: the statistics take at most 1.5 times the bare read.
#include "platform/db.h"
#include "tables/statsource.h"
#include "paired.h"
#include "yearplant.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kProbes = tarsel::bench::kYearProbes;

struct YearPlant {
    tarsel::tables::StatsOptions options;
    tarsel::viewer::GraphState state;

    YearPlant() {
        tarsel::bench::selectYearProbes(state);
        state.txtFrom.tag = "2023/01/01 00:00";
        state.txtTo.tag = "2024/01/01 00:00";
        options.dataPath = tarsel::bench::yearPlantRoot();
        options.plantId = "P1";
    }
};

YearPlant& plant() {
    static YearPlant p;
    return p;
}

// The bare read: each value summed.
void bareRead(const YearPlant& y) {
    const auto period = tarsel::tables::statsPeriod(y.state);
    const std::string from = tarsel::db::formatDate(period->from).toStdString();
    const std::string to = tarsel::db::formatDate(period->to).toStdString();
    double sum = 0;
    for (int p = 0; p < kProbes; ++p) {
        tarsel::db::Database db(tarsel::bench::yearProbeFile(p), tarsel::db::Database::ReadOnly);
        SQLite::Statement* q = db.prepare(
            "SELECT value FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 ORDER BY date");
        q->bind(1, to);
        q->bind(2, from);
        q->bind(3, static_cast<int64_t>(period->pfFrom));
        q->bind(4, static_cast<int64_t>(period->pfTo));
        while (q->executeStep()) sum += q->getColumn(0).getDouble();
        q->reset();
    }
    benchmark::DoNotOptimize(sum);
}

void BM_StatisticsYear(benchmark::State& st) {
    YearPlant& y = plant();
    tarsel::bench::runPaired(
        st, "stats", [&] { bareRead(y); },
        [&] {
            const tarsel::tables::StatsRun run = tarsel::tables::computeStatistics(y.state, y.options);
            benchmark::DoNotOptimize(run.errors.size());
        });
    st.counters["avg0"] = double(y.state.statsPanel.statAvg.empty() ? 0 : y.state.statsPanel.statAvg[0]);
}
BENCHMARK(BM_StatisticsYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
