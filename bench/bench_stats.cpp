// The statistics of a year of one-minute samples on 8 probes (8 x 525,600
// rows), beside a bare read of the same rows (the same bound, date-ordered
// query, each value summed).
// The goal: the statistics take at most 1.5 times the bare read.
#include "platform/db.h"
#include "tables/statsource.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kProbes = 8;
constexpr int kMinutes = 365 * 24 * 60;

struct YearPlant {
    QTemporaryDir dir;
    tarsel::tables::StatsOptions options;
    tarsel::viewer::GraphState state;

    YearPlant() {
        const QString plant = dir.filePath("data/P1");
        QDir().mkpath(plant);
        const QString templ = QStringLiteral(TARSEL_BUILD_APPDIR) + "/data/default/defaultprobe.mdb";
        for (int p = 0; p < kProbes; ++p) {
            const QString file = plant + QStringLiteral("/probe%1.mdb").arg(p);
            QFile::copy(templ, file);
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            tarsel::db::Database db(file);
            tarsel::db::Transaction t(db);
            QDateTime when(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
            for (int m = 0; m < kMinutes; ++m) {
                // A daily wave with an occasional "no link" code.
                const double v = m % 997 == 0 ? 32767.0 : std::round((5 + 3 * std::sin(m / 229.0) + p) * 10) / 10;
                db.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                       {tarsel::db::formatDate(when.addSecs(60LL * m)), v, (long long)(m + 1)});
            }
            t.commit();
            tarsel::viewer::ProbeRow row;
            row.caption = QStringLiteral("probe %1").arg(p);
            row.tag = QStringLiteral("probe%1").arg(p);
            row.colour = 0xFF;
            state.probes.push_back(row);
        }
        state.numProbes = kProbes;
        state.plantId = "P1";
        state.txtFrom.tag = "2023/01/01 00:00";
        state.txtTo.tag = "2024/01/01 00:00";
        options.dataPath = dir.path();
        options.plantId = "P1";
    }
};

YearPlant& plant() {
    static YearPlant p;
    return p;
}

void BM_BareReadYear(benchmark::State& st) {
    YearPlant& y = plant();
    const auto period = tarsel::tables::statsPeriod(y.state);
    const std::string from = tarsel::db::formatDate(period->from).toStdString();
    const std::string to = tarsel::db::formatDate(period->to).toStdString();
    for (auto _ : st) {
        double sum = 0;
        long rows = 0;
        for (int p = 0; p < kProbes; ++p) {
            tarsel::db::Database db(y.dir.filePath(QStringLiteral("data/P1/probe%1.mdb").arg(p)),
                                    tarsel::db::Database::ReadOnly);
            SQLite::Statement* q = db.prepare(
                "SELECT value FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 ORDER BY date");
            q->bind(1, to);
            q->bind(2, from);
            q->bind(3, static_cast<int64_t>(period->pfFrom));
            q->bind(4, static_cast<int64_t>(period->pfTo));
            while (q->executeStep()) {
                sum += q->getColumn(0).getDouble();
                ++rows;
            }
            q->reset();
        }
        benchmark::DoNotOptimize(sum);
        st.counters["rows"] = double(rows);
    }
}
BENCHMARK(BM_BareReadYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StatisticsYear(benchmark::State& st) {
    YearPlant& y = plant();
    for (auto _ : st) {
        const tarsel::tables::StatsRun run = tarsel::tables::computeStatistics(y.state, y.options);
        benchmark::DoNotOptimize(run.errors.size());
    }
    st.counters["avg0"] = double(y.state.statsPanel.statAvg.empty() ? 0 : y.state.statsPanel.statAvg[0]);
}
BENCHMARK(BM_StatisticsYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
