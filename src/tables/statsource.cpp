#include "tables/statsource.h"

#include "chart/graphpaint.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/periodtext.h"
#include "tables/numbertext.h"
#include "tables/statslayout.h"
#include "viewer/plantread.h"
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

// The ratio line of the plant's internal probe, into `result`.
void ratioLine(StatsResult& result, const StatsOptions& o, const StatsPeriod& period, viewer::ReadPacer& pacer,
               StatsRun& run) {
    result.ratio = StatsResult::Ratio::Hidden;
    const QString info = joinPath(o.dataPath, QStringList{"data", o.plantId, "info.ini"});
    const QString tag = ReadINI(info, QStringLiteral("INFO"), QStringLiteral("sondaintDb")).trimmed();
    if (tag.isEmpty()) return;
    if (!isProbeFileTag(tag)) {
        run.ratioRefused = true;
        return;
    }
    RatioCounter counter;
    counter.nominal = nominalValue(ReadINI(info, QStringLiteral("INFO"), QStringLiteral("intNominal")));
    QString error;
    viewer::SampleSource file;
    file.kind = DataSource::Ts1000;
    file.path = joinPath(o.dataPath, QStringList{"data", o.plantId, tag + QStringLiteral(".mdb")});
    bool abandoned = false;
    result.ratio = StatsResult::Ratio::Shown;
    if (!readRows(file, period, pacer, [&](const StatRow& r) { counter.add(r); }, &error, &abandoned)) {
        if (abandoned) {
            run.abandoned = true;
            return;
        }
        result.ratioText = QStringLiteral("--");
        run.errors << error;  // "<file>: <reason>"
        return;
    }
    result.ratioText = ratioText(counter.above, counter.atOrBelow);
}

// What a run takes from the window's state, all of it before the first
// row is read: the period, the selected rows with the place of their rows
// (or why it can't be read), the refrigerant.
struct StatsInput {
    std::optional<StatsPeriod> period;
    struct Probe {
        viewer::ProbeRow row;
        std::optional<viewer::SampleSource> source;
        QString error;  // when `source` is missing
    };
    std::vector<Probe> probes;
    QString gas;
    GasConverter toDegrees;  // for the derived "(*)" rows
};

StatsInput gatherStatsInput(const viewer::GraphState& s, const StatsOptions& o) {
    StatsInput in;
    in.period = statsPeriod(s);
    in.gas = s.plantData.gasName;
    in.toDegrees = o.toDegrees ? o.toDegrees : GasConverter(viewer::gasConversion(s));
    for (const int i : s.selectedRows()) {
        StatsInput::Probe p{s.probes[size_t(i)], std::nullopt, QStringLiteral("No period is set")};
        if (in.period) p.source = viewer::locateSamples(o, s, i, &p.error);
        in.probes.push_back(std::move(p));
    }
    return in;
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

namespace {

// One read of every probe and the ratio line into `result`; `run` holds
// what went wrong. A read a wait ended, or a flush overtook, is abandoned.
void readFigures(const StatsInput& in, const StatsOptions& o, viewer::ReadPacer& pacer, StatsResult& result,
                 StatsRun& run) {
    const bool recorderTags = viewer::isRecorderSource(o.source);
    FigureOptions figureOptions;
    figureOptions.laboratory = o.type == QLatin1String("LAB");
    figureOptions.source = o.source;
    figureOptions.decimal = o.decimal;
    result.gas = in.gas;
    result.laboratory = figureOptions.laboratory;
    for (const StatsInput::Probe& probe : in.probes) {
        const bool derived = recorderTags && viewer::isDerivedTag(probe.row.tag);
        ProbeAccumulator acc(o.source, derived ? in.toDegrees : GasConverter());
        QString error = probe.error;
        bool abandoned = false;
        if (!probe.source ||
            !readRows(*probe.source, *in.period, pacer, [&](const StatRow& r) { acc.add(r); }, &error, &abandoned)) {
            // The window went away during a wait: its state is left alone.
            if (abandoned) {
                run.abandoned = true;
                return;
            }
            // A file that was found but not read is named with its reason
            // ("<file>: <reason>"); a probe without a file, by its caption.
            run.errors << (probe.source ? error : probe.row.caption.trimmed() + QStringLiteral(": ") + error);
            acc = ProbeAccumulator(o.source);  // shows "--"
        }
        result.selected.push_back(probe.row);
        result.figures.push_back(figuresOf(acc, figureOptions));
    }
    if (in.period) ratioLine(result, o, *in.period, pacer, run);
}

}  // namespace

StatsRun computeStatistics(viewer::GraphState& s, const StatsOptions& o) {
    // The state read once, then the rows, then the panel written once: a
    // run the window's wait ends leaves the panel as it was.
    const StatsInput in = gatherStatsInput(s, o);
    StatsRun run;
    // The plant's files held still for the whole run (plantread.h).
    viewer::PlantRead plant(o.plant(), o.pacing.wait);
    // One slice clock for every probe and the ratio line.
    viewer::ReadPacer pacer(o.pacing);
    pacer.watch(plant);
    bool started = plant.held() && (pacer.begin() || pacer.overtaken());
    // Every probe and the ratio line, once more from the start when a flush
    // overtook the read.
    StatsResult result;
    for (;;) {
        if (plant.stopped() || (plant.held() && !started)) {
            run = StatsRun{};
            run.abandoned = true;
            return run;
        }
        if (!plant.held()) {
            run = StatsRun{};
            run.errors << plant.error();
            run.plantRefused = true;
            return run;
        }
        if (pacer.overtaken()) {
            pacer.startOver();
            started = plant.again();
            continue;
        }
        run = StatsRun{};
        result = StatsResult{};
        readFigures(in, o, pacer, result, run);
        if (run.abandoned && pacer.overtaken()) continue;
        if (run.abandoned) return run;
        break;
    }
    showStatsResult(s.statsPanel, result, o.areaWidth, o.areaHeight, o.decimal);
    return run;
}

StatsRun Statistics(viewer::GraphState& s, const StatsOptions& o) {
    if (s.view.statsShown) {
        s.view.statsShown.set(false);
        return {};
    }
    s.view.statsShown.set(true);
    return computeStatistics(s, o);
}

QString statsRunMessage(const StatsRun& run) {
    QStringList lines;
    // The files that could not be read under the sentence the graph and
    // the table give them.
    if (run.plantRefused) {
        lines << chart::lockedPlantText(run.errors.join(QLatin1Char('\n')));
    } else if (!run.errors.isEmpty()) {
        QStringList files = run.errors;
        files.removeDuplicates();  // the probes of one Minaro file
        lines << chart::unreadableFilesText(files.join(QLatin1Char('\n')));
    }
    if (run.ratioRefused) lines << tr_("GRAPHIC", "931");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tarsel::tables
