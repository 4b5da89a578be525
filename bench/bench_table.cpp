// The table view of a year of one-minute samples on 8 probes (8 x 525,600
// rows): the crosstab built by merging the probes' date-ordered streams,
// and the same table written as its CSV export, each beside the bare read of
// the same rows (yearplant.h). The probes are logged together, as a recorder
// logs them: 525,600 rows of 8 cells. Timed in pairs (paired.h).
// The goal: the table takes at most 1.6 times the bare read.
// `table_bytes` is the heap the built table holds (malloc's count of bytes
// in use after the build, less before it), `bytes_per_row` the same per row.
#include "tables/crosstab.h"
#include "tables/tableexport.h"
#include "tables/tablemodel.h"
#include "tables/tableview.h"
#include "paired.h"
#include "yearplant.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// A state that selects the year plant's eight probes for its year.
struct TablePlant {
    tarsel::viewer::GraphState state;
    tarsel::tables::TableSettings settings;

    TablePlant() {
        tarsel::bench::selectYearProbes(state);
        { auto drawn = state.period.drawn(); drawn.start = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC); state.period.setDrawn(drawn); }
        { auto drawn = state.period.drawn(); drawn.end = state.period.startDate().addYears(1); state.period.setDrawn(drawn); }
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

size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

void BM_TableYear(benchmark::State& st) {
    TablePlant& y = plant();
    long rows = 0, bareRows = 0;
    double bytes = 0;
    tarsel::bench::runPaired(
        st, "table", [&] { bareRows = tarsel::bench::bareReadYear(); },
        [&] {
            const size_t before = heapInUse();
            const tarsel::tables::TableBuild b = tarsel::tables::buildTable(y.state, y.settings);
            bytes = double(heapInUse()) - double(before);
            if (b.status != tarsel::tables::TableBuild::Status::Built) st.SkipWithError(b.error.toStdString().c_str());
            rows = b.table.rowCount();
        });
    st.counters["rows"] = double(rows);
    st.counters["rows_read"] = double(bareRows);
    st.counters["table_bytes"] = bytes;
    st.counters["bytes_per_row"] = rows > 0 ? bytes / double(rows) : 0;
}
BENCHMARK(BM_TableYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The table's CSV export (";" and ",", the file in a scratch folder),
// written as the rows are merged as tarselctl table-csv writes it, beside
// the bare read.
void BM_TableCsvYear(benchmark::State& st) {
    TablePlant& y = plant();
    QTemporaryDir dir;
    const QString file = dir.filePath("year.csv");
    tarsel::viewcsv::Separators seps;
    seps.list = ";";
    seps.decimal = ",";
    tarsel::bench::runPaired(
        st, "table_csv", [&] { tarsel::bench::bareReadYear(); },
        [&] {
            tarsel::tables::TableBuild b;
            QString error;
            if (tarsel::tables::exportTableCsv(y.state, y.settings, seps, "P1:Year", file, b, &error) !=
                tarsel::tables::CsvResult::Written)
                st.SkipWithError(("the export failed: " + error).toStdString().c_str());
        });
    st.counters["csv_bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_TableCsvYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The table view's rebuild in the window's slices (a wait every 40 ms,
// here without a window), each one the first of its view, as the first
// opening of the table in a run: `first_screen_ms` is the time until the
// first wait at which the grid's model reports rows (the grid paints them
// then), `first_screen_rows` how many, `table_ms` the whole rebuild,
// `max_gap_ms` the longest stretch without a wait. The goal: the first
// screen within 1 s, no stretch over 100 ms.
void BM_TableViewFirstScreenYear(benchmark::State& st) {
    TablePlant& y = plant();
    QTemporaryDir dir;
    tarsel::viewer::GraphState state = y.state;
    double firstMs = 1e300, wholeMs = 1e300;
    int firstRows = 0, rows = 0;
    tarsel::bench::GapMeter worst;
    for (auto _ : st) {
        tarsel::tables::TableView view(state);
        view.settings = [&y](const tarsel::viewer::GraphState&) { return y.settings; };
        view.workDbPath = dir.filePath("tempdata.mdb");
        view.message = [](const QString&) {};
        tarsel::tables::TableModel model(view);
        view.changed = [&model] { model.reload(); };
        tarsel::bench::GapMeter gaps;
        const auto t0 = std::chrono::steady_clock::now();
        double first = -1;
        int shown = 0;
        view.pacing.wait = [&] {
            if (first < 0 && (shown = model.rowCount()) > 0)
                first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            return gaps.wait();
        };
        gaps.start();
        state.probes.setTableStale(true);
        if (!view.PintaTabla()) st.SkipWithError("the rebuild failed");
        gaps.mark();
        const double whole = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        st.SetIterationTime(whole / 1000);
        // No wait showed rows: the first screen is the whole build.
        if (first < 0) first = whole;
        firstMs = std::min(firstMs, first);
        firstRows = shown;
        wholeMs = std::min(wholeMs, whole);
        worst.keepWorst(gaps);
        rows = view.table().rowCount();
    }
    st.counters["first_screen_ms"] = firstMs;
    st.counters["first_screen_rows"] = firstRows;
    st.counters["table_ms"] = wholeMs;
    worst.report(st);
    st.counters["rows"] = rows;
}
BENCHMARK(BM_TableViewFirstScreenYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
