#include "tables/statsource.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/periodtext.h"
#include "tables/numbertext.h"
#include "tables/statslayout.h"
#include "shell/language.h"
#include "viewer/refrigerant.h"
#include "platform/db.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace tarsel::tables {
namespace {

// A recorder probe file of the plant: <data root>/data/<plant>/<tag>.mdb.
QString recorderFile(const StatsOptions& o, const QString& tag) {
    return joinPath(o.dataPath, QStringList{"data", o.plantId, tag + QStringLiteral(".mdb")});
}

// Every row of a recorder probe file in the period and PF limits, in date
// order (then storage order), into `add`. Read-only, every limit bound.
template <class Add>
bool readRows(const QString& file, const StatsPeriod& p, Add add, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("File not found: %1").arg(file));
    db::Database d(file, db::Database::ReadOnly);
    if (!d.ok()) return fail(d.error());
    SQLite::Statement* st =
        d.prepare("SELECT value FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 ORDER BY date");
    if (!st) return fail(d.error());
    try {
        st->bind(1, db::formatDate(p.to).toStdString());
        st->bind(2, db::formatDate(p.from).toStdString());
        st->bind(3, static_cast<int64_t>(p.pfFrom));
        st->bind(4, static_cast<int64_t>(p.pfTo));
        while (st->executeStep()) {
            const SQLite::Column v = st->getColumn(0);
            switch (v.getType()) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: add(StatRow{v.getDouble(), true, true}); break;
            case SQLITE_TEXT: {
                bool ok = false;
                const double n = QString::fromUtf8(v.getText()).trimmed().toDouble(&ok);
                add(StatRow{ok ? n : 0, ok, true});
                break;
            }
            default: add(StatRow{0, false, true});
            }
        }
        st->reset();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

QDateTime wholeMinute(const QDateTime& d) {
    const QTime t = d.time();
    return QDateTime(d.date(), QTime(t.hour(), t.minute()), d.timeSpec() == Qt::LocalTime ? Qt::UTC : d.timeSpec());
}

void writeFigures(viewer::StatsPanelState& p, size_t k, const ProbeFigures& f) {
    viewer::StatsPanelRow& row = p.rows[k];
    row.max = f.max;
    row.min = f.min;
    row.avg = f.avg;
    row.last = f.last;
    row.dif = f.dif;
    if (f.mkt) row.mkt = *f.mkt;
    if (f.statMax) p.statMax[k] = *f.statMax;
    if (f.statMin) p.statMin[k] = *f.statMin;
    if (f.statAvg) p.statAvg[k] = *f.statAvg;
    if (f.statLast) p.statLast[k] = *f.statLast;
}

// The ratio line of the plant's internal probe.
void ratioLine(viewer::StatsPanelState& panel, const StatsOptions& o, const StatsPeriod& period, StatsRun& run) {
    panel.ratioVisible = true;
    const QString info = joinPath(o.dataPath, QStringList{"data", o.plantId, "info.ini"});
    const QString tag = ReadINI(info, QStringLiteral("INFO"), QStringLiteral("sondaintDb")).trimmed();
    if (tag.isEmpty()) {
        panel.ratioVisible = false;
        return;
    }
    if (!isProbeFileTag(tag)) {
        panel.ratioVisible = false;
        run.ratioRefused = true;
        return;
    }
    RatioCounter counter;
    counter.nominal = nominalValue(ReadINI(info, QStringLiteral("INFO"), QStringLiteral("intNominal")));
    QString error;
    if (!readRows(recorderFile(o, tag), period, [&](const StatRow& r) { counter.add(r); }, &error)) {
        panel.ratio = QStringLiteral("--");
        run.errors << QStringLiteral("%1: %2").arg(tag, error);
        return;
    }
    panel.ratio = ratioText(counter.above, counter.atOrBelow);
}

}  // namespace

StatsOptions StatsOptions::fromContext() {
    const AppContext& c = ctx();
    StatsOptions o;
    o.mode = c.gMode;
    o.type = c.gType;
    o.dataPath = c.gDataPath;
    o.plantId = c.gPlantId;
    o.clientPath = c.gClientPath;
    o.pathZhq = c.gPathZhq;
    o.decimal = systemDecimal();
    return o;
}

std::optional<StatsPeriod> statsPeriod(const viewer::GraphState& s) {
    auto pick = [](const QDateTime& d, const QString& tag) -> std::optional<QDateTime> {
        if (d.isValid()) return wholeMinute(d);
        const std::optional<QDateTime> t = period::tagDate(tag);
        if (!t) return std::nullopt;
        return wholeMinute(*t);
    };
    const std::optional<QDateTime> from = pick(s.startDate, s.txtFrom.tag);
    const std::optional<QDateTime> to = pick(s.endDate, s.txtTo.tag);
    if (!from || !to) return std::nullopt;
    return StatsPeriod{*from, *to, s.pfFrom, s.pfTo};
}

bool accumulateProbe(const viewer::GraphState& s, int row, const StatsOptions& o, const StatsPeriod& period,
                     ProbeAccumulator& acc, QString* error) {
    if (statSourceOf(o.mode) != StatSource::Recorder) {
        if (error) *error = QStringLiteral("The %1 data source is not read by the statistics yet").arg(o.mode);
        return false;
    }
    QString tag = s.probes[size_t(row)].tag;
    tag.remove(QStringLiteral("(*)"));
    if (!isProbeFileTag(tag)) {
        if (error) *error = QStringLiteral("Invalid probe tag \"%1\"").arg(s.probes[size_t(row)].tag);
        return false;
    }
    return readRows(recorderFile(o, tag), period, [&](const StatRow& r) { acc.add(r); }, error);
}

StatsRun computeStatistics(viewer::GraphState& s, const StatsOptions& o) {
    StatsRun run;
    viewer::StatsPanelState& panel = s.statsPanel;
    panel.gas = s.gasName;
    rebuildStatsRows(s, o.areaWidth, o.areaHeight);
    for (std::vector<float>* v : {&panel.statMax, &panel.statMin, &panel.statAvg, &panel.statLast})
        v->resize(panel.rows.size());
    const std::optional<StatsPeriod> period = statsPeriod(s);
    const bool recorderTags = statSourceOf(o.mode) == StatSource::Recorder;
    FigureOptions figureOptions;
    figureOptions.laboratory = o.type == QLatin1String("LAB");
    figureOptions.mode = o.mode;
    figureOptions.decimal = o.decimal;
    size_t k = 0;
    for (const int i : s.selectedRows()) {
        const viewer::ProbeRow& probe = s.probes[size_t(i)];
        const bool derived = recorderTags && probe.tag.startsWith(QLatin1String("(*)"));
        GasConverter gas;
        if (derived)
            gas = o.toDegrees ? o.toDegrees : [&s](float pressure) { return viewer::Bar2Grados(s, pressure); };
        ProbeAccumulator acc(statSourceOf(o.mode), std::move(gas));
        QString error = QStringLiteral("No period is set");
        if (!period || !accumulateProbe(s, i, o, *period, acc, &error)) {
            run.errors << QStringLiteral("%1: %2").arg(probe.caption, error);
            acc = ProbeAccumulator(statSourceOf(o.mode));  // shows "--"
        }
        writeFigures(panel, k, figuresOf(acc, figureOptions));
        ++k;
    }
    panel.superVisible = figureOptions.laboratory;
    supermedia(panel, o.decimal);
    if (period)
        ratioLine(panel, o, *period, run);
    return run;
}

StatsRun Statistics(viewer::GraphState& s, const StatsOptions& o) {
    if (s.statsShown) {
        s.statsShown = false;
        return {};
    }
    s.statsShown = true;
    return computeStatistics(s, o);
}

QString statsRunMessage(const StatsRun& run) {
    QStringList lines = run.errors;
    if (run.ratioRefused) lines << tr_("GRAPHIC", "931");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tarsel::tables
