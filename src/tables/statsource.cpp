#include "tables/statsource.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/periodtext.h"
#include "tables/numbertext.h"
#include "tables/statslayout.h"
#include "viewer/readingkind.h"
#include "viewer/refrigerant.h"
#include "viewer/samples.h"

namespace tarsel::tables {
namespace {

// Every row of `source` in the period (and, for recorder files, the PF
// limits), in date order (then storage order), into `add`. The shared
// sample reader opens the file read-only with every limit bound. Between
// slices of rows the file is closed and the window's wait runs; false with
// `abandoned` when the wait said stop.
template <class Add>
bool readRows(const viewer::SampleSource& source, const StatsPeriod& p, viewer::ReadPacer& pacer, Add add,
              QString* error, bool* abandoned = nullptr) {
    viewer::SampleLimits limits;
    limits.from = p.from;
    limits.to = p.to;
    limits.pfFrom = p.pfFrom;
    limits.pfTo = p.pfTo;
    // A row whose date can't be read is skipped, as the graph and the table
    // skip it; the dates are only checked, none is converted.
    viewer::SampleStream stream(source, limits, viewer::SampleFields::ValuesOfReadableDates);
    viewer::Sample row;
    while (stream.next(row)) {
        add(StatRow{row.value, row.numeric,
                    viewer::supervisionState(row.stateNull, row.state, row.numeric, row.value) ==
                        viewer::StateKind::Good});
        if (pacer.due()) {
            stream.release();
            if (!pacer.pause()) {
                if (abandoned) *abandoned = true;
                return false;
            }
        }
    }
    if (stream.status() != viewer::SampleStream::Status::Ok) {
        if (error) *error = stream.error();
        return false;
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
    viewer::SampleSource file;
    file.kind = DataSource::Ts1000;
    file.path = joinPath(o.dataPath, QStringList{"data", o.plantId, tag + QStringLiteral(".mdb")});
    viewer::ReadPacer pacer(o.pacing);
    bool abandoned = false;
    if (!readRows(file, period, pacer, [&](const StatRow& r) { counter.add(r); }, &error, &abandoned)) {
        if (abandoned) {
            run.abandoned = true;
            return;
        }
        panel.ratio = QStringLiteral("--");
        run.errors << QStringLiteral("%1: %2").arg(tag, error);
        return;
    }
    panel.ratio = ratioText(counter.above, counter.atOrBelow);
}

}  // namespace

StatsOptions StatsOptions::fromState(const viewer::GraphState& state) {
    StatsOptions o;
    static_cast<viewer::SampleSettings&>(o) = viewer::SampleSettings::fromState(state);
    o.type = ctx().gType;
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
    const std::optional<QDateTime> from = pick(s.period.startDate(), s.period.from().tag);
    const std::optional<QDateTime> to = pick(s.period.endDate(), s.period.to().tag);
    if (!from || !to) return std::nullopt;
    return StatsPeriod{*from, *to, s.period.pfFrom(), s.period.pfTo()};
}

bool accumulateProbe(const viewer::GraphState& s, int row, const StatsOptions& o, const StatsPeriod& period,
                     ProbeAccumulator& acc, QString* error) {
    viewer::ReadPacer pacer(o.pacing);
    return accumulateProbe(s, row, o, period, acc, error, pacer, nullptr);
}

bool accumulateProbe(const viewer::GraphState& s, int row, const StatsOptions& o, const StatsPeriod& period,
                     ProbeAccumulator& acc, QString* error, viewer::ReadPacer& pacer, bool* abandoned) {
    const std::optional<viewer::SampleSource> source = viewer::locateSamples(o, s, row, error);
    if (!source) return false;
    return readRows(*source, period, pacer, [&](const StatRow& r) { acc.add(r); }, error, abandoned);
}

StatsRun computeStatistics(viewer::GraphState& s, const StatsOptions& o) {
    StatsRun run;
    viewer::StatsPanelState& panel = s.statsPanel;
    panel.gas = s.plantData.gasName;
    rebuildStatsRows(s, o.areaWidth, o.areaHeight);
    for (std::vector<float>* v : {&panel.statMax, &panel.statMin, &panel.statAvg, &panel.statLast})
        v->resize(panel.rows.size());
    const std::optional<StatsPeriod> period = statsPeriod(s);
    const bool recorderTags = viewer::isRecorderSource(o.source);
    FigureOptions figureOptions;
    figureOptions.laboratory = o.type == QLatin1String("LAB");
    figureOptions.source = o.source;
    figureOptions.decimal = o.decimal;
    size_t k = 0;
    viewer::ReadPacer pacer(o.pacing);
    for (const int i : s.selectedRows()) {
        const viewer::ProbeRow& probe = s.probes[size_t(i)];
        const bool derived = recorderTags && viewer::isDerivedTag(probe.tag);
        GasConverter gas;
        if (derived)
            gas = o.toDegrees ? o.toDegrees : [&s](float pressure) { return viewer::Bar2Grados(s, pressure); };
        ProbeAccumulator acc(o.source, std::move(gas));
        QString error = QStringLiteral("No period is set");
        bool abandoned = false;
        if (!period || !accumulateProbe(s, i, o, *period, acc, &error, pacer, &abandoned)) {
            // The window went away during a wait: its state is left alone.
            if (abandoned) {
                run.abandoned = true;
                return run;
            }
            run.errors << QStringLiteral("%1: %2").arg(probe.caption, error);
            acc = ProbeAccumulator(o.source);  // shows "--"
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
    if (s.view.statsShown) {
        s.view.statsShown = false;
        return {};
    }
    s.view.statsShown = true;
    return computeStatistics(s, o);
}

QString statsRunMessage(const StatsRun& run) {
    QStringList lines = run.errors;
    if (run.ratioRefused) lines << tr_("GRAPHIC", "931");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tarsel::tables
