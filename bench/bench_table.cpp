// The table view of a year of one-minute samples on 8 probes (8 x 525,600
// rows): the crosstab built by merging the probes' date-ordered streams,
// beside a bare read of the same rows (the reader's bound, date-ordered
// query on each file, reading each row's date text, value and PF). The
// probes are logged together, as a recorder logs them: 525,600 rows of 8
// cells. Timed in pairs (paired.h).
// The goal: the table takes at most 2 times the bare read.
#include "platform/db.h"
#include "tables/crosstab.h"
#include "paired.h"
#include "yearplant.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int kProbes = tarsel::bench::kYearProbes;
const char* kFrom = "2023-01-01 00:00:00";
const char* kTo = "2024-01-01 00:00:00";

// A state that selects the year plant's eight probes for its year.
struct TablePlant {
    tarsel::viewer::GraphState state;
    tarsel::tables::TableSettings settings;

    TablePlant() {
        tarsel::bench::selectYearProbes(state);
        state.startDate = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
        state.endDate = state.startDate.addYears(1);
        settings.source.dataPath = tarsel::bench::yearPlantRoot();
        settings.source.plantId = "P1";
        settings.texts.on = "On";
        settings.texts.off = "Off";
        settings.texts.dateHeader = "Date";
        settings.texts.decimal = ",";
    }
};

TablePlant& plant() {
    static TablePlant p;
    return p;
}

// The bare read: rows read.
long bareRead() {
    double sum = 0;
    long rows = 0;
    size_t chars = 0;
    for (int p = 0; p < kProbes; ++p) {
        tarsel::db::Database db(tarsel::bench::yearProbeFile(p), tarsel::db::Database::ReadOnly);
        SQLite::Statement* q = db.prepare(
            "SELECT date, value, PF FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 "
            "ORDER BY date");
        q->bind(1, kTo);
        q->bind(2, kFrom);
        q->bind(3, static_cast<int64_t>(0));
        q->bind(4, static_cast<int64_t>(999999999));
        while (q->executeStep()) {
            chars += std::strlen(q->getColumn(0).getText());
            sum += q->getColumn(1).getDouble() + double(q->getColumn(2).getInt64());
            ++rows;
        }
        q->reset();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    return rows;
}

void BM_TableYear(benchmark::State& st) {
    TablePlant& y = plant();
    long rows = 0, bareRows = 0;
    tarsel::bench::runPaired(
        st, "table", [&] { bareRows = bareRead(); },
        [&] {
            const tarsel::tables::TableBuild b = tarsel::tables::buildTable(y.state, y.settings);
            if (b.status != tarsel::tables::TableBuild::Status::Built) st.SkipWithError(b.error.toStdString().c_str());
            rows = b.table.rowCount();
        });
    st.counters["rows"] = double(rows);
    st.counters["rows_read"] = double(bareRows);
}
BENCHMARK(BM_TableYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
