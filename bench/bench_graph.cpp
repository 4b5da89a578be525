// Reloading the graph for a year of one-minute samples on eight probes
// (4.2 million rows): the frames and the curve painter on a screen-sized
// picture, reading each probe's rows in date order with the period and PF
// limits bound, side by side with reading the same rows through one bare
// prepared statement per file. Both report rows per second; the goal is a
// reload at most 1.5 times the bare read.
#include "chart/frame.h"
#include "chart/series.h"
#include "chart/surface_image.h"
#include "chart/units.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace tarsel;

constexpr int kProbes = 8;
constexpr int kMinutes = 365 * 24 * 60;
const char* kQuery =
    "SELECT date, value, PF FROM data WHERE date >= ? AND date <= ? AND PF >= ? AND PF <= ? ORDER BY date";
const char* kFrom = "2023-01-01 00:00:00";
const char* kTo = "2024-01-01 00:00:00";

void ensureApp() {
    static std::unique_ptr<QGuiApplication> app;
    if (app) return;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    static int argc = 1;
    static char name[] = "tarsel_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
}

// Days since 1970-01-01 of a civil date.
qint64 daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The plant folder with probe0..7.mdb, made once.
const QString& plantFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        for (int p = 0; p < kProbes; ++p) {
            SQLite::Database db((dir.path() + QStringLiteral("/probe%1.mdb").arg(p)).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE data (date TEXT, value REAL, PF INTEGER DEFAULT 0)");
            SQLite::Transaction t(db);
            SQLite::Statement ins(db, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            const qint64 start = daysFromCivil(2023, 1, 1) * 86400;
            for (int i = 0; i < kMinutes; ++i) {
                const QDateTime d = QDateTime::fromSecsSinceEpoch(start + qint64(i) * 60, Qt::UTC);
                ins.bind(1, d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
                ins.bind(2, 4.0 + 3.0 * std::sin(i / 700.0 + p) + (i % 7) * 0.1);
                ins.bind(3, static_cast<int64_t>(100000LL * (i / 4000) + i % 4000));
                ins.exec();
                ins.reset();
            }
            t.commit();
            db.exec("CREATE INDEX ix_date ON data (date)");
            db.exec("CREATE INDEX ix_pf ON data (PF)");
        }
        return dir.path();
    }();
    return folder;
}

std::string probeFile(int p) { return (plantFolder() + QStringLiteral("/probe%1.mdb").arg(p)).toStdString(); }

void bindLimits(SQLite::Statement& q) {
    q.bind(1, kFrom);
    q.bind(2, kTo);
    q.bind(3, static_cast<int64_t>(0));
    q.bind(4, static_cast<int64_t>(999999999));
}

// Seconds of "yyyy-MM-dd HH:mm:ss".
qint64 parseTime(const char* s) {
    auto n = [s](int at, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i) v = v * 10 + (s[at + i] - '0');
        return v;
    };
    return daysFromCivil(n(0, 4), n(5, 2), n(8, 2)) * 86400 + n(11, 2) * 3600 + n(14, 2) * 60 + n(17, 2);
}

// The rows of one probe file as the painter reads them.
class FileRows : public chart::RowStream {
public:
    explicit FileRows(int p) : db_(probeFile(p), SQLite::OPEN_READONLY), q_(db_, kQuery) { bindLimits(q_); }
    bool next(chart::SeriesRow& r) override {
        if (!q_.executeStep()) return false;
        const SQLite::Column date = q_.getColumn(0);
        r.when = parseTime(date.getText());
        const SQLite::Column value = q_.getColumn(1);
        const int type = value.getType();
        r.numeric = type == SQLite::INTEGER || type == SQLite::FLOAT;
        r.value = value.getDouble();
        r.pf = q_.getColumn(2).getInt64();
        return true;
    }

private:
    SQLite::Database db_;
    SQLite::Statement q_;
};

void BM_BareRead(benchmark::State& state) {
    plantFolder();
    long rows = 0;
    for (auto _ : state) {
        double sum = 0;
        for (int p = 0; p < kProbes; ++p) {
            SQLite::Database db(probeFile(p), SQLite::OPEN_READONLY);
            SQLite::Statement q(db, kQuery);
            bindLimits(q);
            while (q.executeStep()) {
                const SQLite::Column date = q.getColumn(0);
                sum += double(date.getBytes()) + q.getColumn(1).getDouble() + double(q.getColumn(2).getInt64());
                ++rows;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GraphReload(benchmark::State& state) {
    ensureApp();
    plantFolder();
    viewer::GraphState st;
    for (int p = 0; p < kProbes; ++p) {
        viewer::ProbeRow r;
        r.caption = QStringLiteral("PROBE %1").arg(p);
        r.tag = QStringLiteral("probe%1").arg(p);
        r.unit = QStringLiteral("°C");
        r.colour = chart::kRed + quint32(p) * 0x1F00;
        st.probes.push_back(r);
    }
    st.numProbes = kProbes;
    st.txtFrom.tag = QStringLiteral("2023/01/01 00:00");
    st.txtTo.tag = QStringLiteral("2024/01/01 00:00");
    st.resetAxes(-10.f, 20.f, 5.f);
    chart::SeriesInput in;
    in.open = [](int row, const QDateTime&, const QDateTime&) {
        chart::RowOpen o;
        o.stream = std::make_unique<FileRows>(row);
        return o;
    };
    long rows = 0;
    for (auto _ : state) {
        chart::ImageSurface area(1000, 500), area2(1000, 97);
        chart::CalculaUM(st);
        chart::plotArea(area, st, st.plot, 0, 0, area.scaleWidth(), area.scaleHeight());
        chart::plotArea2(area2, st.plot, 0, 0, area2.scaleWidth(), area2.scaleHeight());
        const chart::SeriesReport r = chart::PintaTemperaturas(chart::DrawPass{area, area2, st.plot, false}, st, in);
        for (const auto& p : r.probes) rows += p.rows;
        benchmark::DoNotOptimize(area.image().constBits());
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraphReload)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
