// The table view of a year of one-minute samples on 8 probes (8 x 525,600
// rows): the crosstab built by merging the probes' date-ordered streams,
// beside the bare read of the same rows (yearplant.h). The probes are logged together, as a recorder logs them: 525,600 rows of 8
// cells. Timed in pairs (paired.h).
// The goal: the table takes at most 2 times the bare read.
#include "tables/crosstab.h"
#include "paired.h"
#include "yearplant.h"

#include <benchmark/benchmark.h>

namespace {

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

void BM_TableYear(benchmark::State& st) {
    TablePlant& y = plant();
    long rows = 0, bareRows = 0;
    tarsel::bench::runPaired(
        st, "table", [&] { bareRows = tarsel::bench::bareReadYear(); },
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
