#include "chart/series.h"

#include "chart/frame.h"
#include "chart/primitives.h"
#include "chart/scales.h"
#include "chart/seriesreduce.h"
#include "chart/units.h"
#include "viewer/pfstretch.h"
#include "viewer/readingkind.h"

#include <array>
#include <cmath>
#include <optional>

namespace tarsel::chart {

namespace {

constexpr float kInvalid = -9999.f;
constexpr double kDay = 86400.0;  // seconds
constexpr int kRowBatch = 128;    // rows asked of a stream at once

QDateTime toDate(qint64 when) { return QDateTime::fromSecsSinceEpoch(when, Qt::UTC); }

// The time axis' scale: twips per minute, and where it starts.
struct PeriodMapping {
    double scale;  // plotWidth / spanMinutes
    qint64 startMs;
};

// Maps rows of one probe to twips exactly as the segment painters do.
struct Mapper {
    const viewer::PlotGeometry& g;
    double scale;     // plotWidth / spanMinutes
    qint64 startMs;
    double y2, perValue, axisMin, offset;  // valueToY's terms for the probe's axis

    long x(qint64 when) const {
        const double m = double(when * 1000 - startMs) / 60000.0;
        return roundEven(std::fabs(scale * m) + double(g.plotLeft));
    }
    long y(float v) const { return roundEven(y2 - perValue * (double(v) - axisMin + offset)); }
};

// Touching digital bars of one row and mode become one PintaDigi call: the
// union of boxes that meet is the one box from the first start to the last
// end, so the picture is the same.
class DigiMerger {
public:
    DigiMerger(const DrawPass& pass, const PaintInput& st, quint32 colour, int lane)
        : pass_(pass), st_(st), colour_(colour), lane_(lane) {}
    ~DigiMerger() { flush(); }
    void add(qint64 d1, qint64 d2, float v1, float v2, int mode) {
        const bool one = v1 != 0;
        if (have_ && d1 == to_ && one == one_ && mode == mode_) {
            to_ = d2;
            v2_ = v2;
            return;
        }
        flush();
        have_ = true;
        from_ = d1;
        to_ = d2;
        one_ = one;
        v1_ = v1;
        v2_ = v2;
        mode_ = mode;
    }
    void flush() {
        if (!have_) return;
        PintaDigi(pass_, st_, toDate(from_), toDate(to_), v1_, v2_, mode_, colour_, lane_);
        have_ = false;
    }

private:
    const DrawPass& pass_;
    const PaintInput& st_;
    quint32 colour_;
    int lane_;
    bool have_ = false, one_ = false;
    qint64 from_ = 0, to_ = 0;
    float v1_ = 0, v2_ = 0;
    int mode_ = 1;
};

}  // namespace

namespace {
constexpr float kPlotLimit = 32000.f;  // drawn values stay within +/- this (counters may go above)

// Whether the graph draws a reading of this kind: never NaN, the codes from
// 999996 up or a Minaro no link. A recorder word can never give a real
// 32767 for a counter, and the 99999x codes mark faults: no increment spikes
// from them. The other word codes are left to the range test.
bool drawnKind(viewer::ReadingKind k, bool energy) {
    using K = viewer::ReadingKind;
    switch (k) {
    case K::Value:
    case K::MinusInfinity:
    case K::WordNoLink:
    case K::WordOver: return true;
    case K::WordError:
    case K::FaultCode: return !energy;
    case K::NotANumber:
    case K::NoLink:
    case K::Error:
    case K::Unknown:
    case K::BlankCode:
    case K::TopFaultCode:
    case K::MinaroNoLink: return false;
    }
    return false;
}
}  // namespace

bool inRange(float value, bool energy) {
    return (value <= kPlotLimit || energy) && value >= -kPlotLimit && value != viewer::readingcode::kTenthNoLink;
}

std::optional<float> rowValue(const SeriesRow& row, const RowRules& rules) {
    if (!row.numeric || row.badState) return std::nullopt;
    const viewer::ReadingKind kind = rules.minaro ? viewer::minaroReading(row.value) : viewer::recorderReading(row.value);
    if (!drawnKind(kind, rules.energy)) return std::nullopt;
    float v = float(row.value);
    if (rules.derived) {
        if (!rules.toDegrees || !*rules.toDegrees) return std::nullopt;
        const std::optional<float> t = (*rules.toDegrees)(v);
        if (!t) return std::nullopt;
        v = *t;
    }
    return v;
}

namespace {

// One selected probe being drawn: what its row steps read.
struct ProbeRun {
    const DrawPass& pass;
    const PaintInput& st;
    const SeriesInput& in;
    SeriesReport& rep;
    viewer::ReadPacer& pacer;
    SeriesReport::Probe& count;
    int index;          // the selector row
    quint32 colour;
    QString unit;
    bool energy;        // an energy type
    bool minaro;        // the window reads a Minaro table
    bool pfKept;        // recorder rows: their PF range is kept
    int axis;           // the axis of the unit (-1: none)
    RowRules rules;
};

// The previous row of a probe, as the row steps leave it for the next one.
struct RowTrail {
    qint64 prevDate = 0;
    double prevStep = kDay;  // seconds
    float prevValue = 0;
    int drawState = kDrawNormal;  // the row's segment: drawn, or skipped (out of range)
};

// The value rule and the range test of a row (rowValue, inRange): the
// value drawn (kInvalid for an invalid row) and whether it is in range. A
// plain recorder reading, as nearly every row is, is told at once.
inline float drawnValue(const SeriesRow& row, const ProbeRun& run, bool& valueInRange) {
    if (row.numeric && !row.badState && !run.rules.derived && !run.rules.minaro) {
        const float f = float(row.value);
        // A measurement (recorderReading) and within every range limit.
        if (f > viewer::readingcode::kTenthNoLink && f < viewer::readingcode::kTenthOver) {
            valueInRange = true;
            return f;
        }
    }
    const std::optional<float> v = rowValue(row, run.rules);
    const float value = v ? *v : kInvalid;
    valueInRange = inRange(value, run.energy);
    return value;
}

// The row steps every kind shares, then the kind's own step for each row
// (`steps.row`), or its step for a row of a probe deselected in a wait
// (`steps.passed`).
template <class Steps>
class RowWalk {
public:
    RowWalk(const ProbeRun& run, RowStream& rows, Steps& steps) : run_(run), rows_(rows), steps_(steps) {}

    // One row; false when a wait between slices said stop.
    bool row(const SeriesRow& row) {
        ++run_.count.rows;
        // A slice read: the window answers while the source is closed.
        if (run_.pacer.due()) {
            rows_.release();
            if (!run_.pacer.pause()) return false;
            stillSelected_ = !run_.in.stillSelected || run_.in.stillSelected(run_.index);
        }
        const qint64 cur = row.when;
        if (first_) {
            first_ = false;
            run_.rep.dataFound = true;
            t_.prevDate = cur;
        }
        // Only keyed rows set the drawn PF range: a digital input's
        // rows carry no key (PF 0), and counting them would start the
        // continuity check at the first record ever.
        if (run_.pfKept && viewer::isKeyedPf(row.pf)) {
            if (row.pf < run_.rep.pf.lowest) run_.rep.pf.lowest = row.pf;
            if (row.pf > run_.rep.pf.highest) run_.rep.pf.highest = row.pf;
        }
        if (!stillSelected_) {  // deselected during a wait
            steps_.passed(t_, cur);
            return true;
        }
        bool valueInRange;
        float value = drawnValue(row, run_, valueInRange);
        if (!started_) {
            started_ = true;
            t_.prevValue = value;
        }
        if (valueInRange) {
            if (broken_) {
                t_.prevValue = value;
                t_.prevDate = cur;
                broken_ = false;
            }
            t_.drawState = kDrawNormal;
        } else {
            value = kInvalid;
            t_.prevDate = cur;
            broken_ = true;
            t_.drawState = kDrawSkip;
        }
        steps_.row(t_, cur, value, double(cur - t_.prevDate));
        return true;
    }

private:
    const ProbeRun& run_;
    RowStream& rows_;
    Steps& steps_;
    RowTrail t_;
    bool first_ = true, started_ = false, broken_ = false;
    bool stillSelected_ = true;  // the selection only changes in a wait
};

// Every row of a probe's stream through `steps`. Rows come in batches: a
// wait between slices may come within one (the source is released after
// the batch's last row, the rows after the wait are the batch's own).
// False when a wait said stop.
template <class Steps>
bool walkRows(const ProbeRun& run, RowStream& rows, Steps& steps) {
    RowWalk<Steps> walk(run, rows, steps);
    std::array<SeriesRow, kRowBatch> batch;
    for (int n; (n = rows.nextRows(batch.data(), kRowBatch)) > 0;)
        for (int k = 0; k < n; ++k)
            if (!walk.row(batch[size_t(k)])) return false;
    return true;
}

// An analog curve (an energy counter without a period too): the extremes
// per axis, the gap rule with its 10-second floor, and the segments drawn
// through the column reduction or one by one (sample markers on).
class AnalogSteps {
public:
    AnalogSteps(const ProbeRun& run, const PeriodMapping& period)
        : run_(run),
          reduce_(run.in.reduce && !run.st.view.showDataPoints),
          reducer_(run.pass.plot, run.colour, run.in.columnTwips),
          map_{run.pass.geometry, period.scale, period.startMs,
               double(run.pass.geometry.axisRect[0][viewer::kRectY2]), 0, 0, 0} {
        const viewer::PlotGeometry& g = run.pass.geometry;
        if (run.axis >= 0) {
            map_.perValue = g.plotHeight / double(g.axisSpan[run.axis]);
            map_.axisMin = double(run.st.axisMin[run.axis]);
            map_.offset = double(run.st.view.axisOffset[run.axis]);
        }
        if (reduce_) {
            run.pass.plot.setDashStyle(DashStyle::Solid);
            run.pass.plot.setLineWidth(run.pass.printing ? 7 : 2);
        }
    }
    void passed(RowTrail& t, qint64 cur) { t.prevDate = cur; }
    void row(RowTrail& t, qint64 cur, float value, double diff) {
        const int axis = run_.axis;
        if (value != kInvalid && axis >= 0) {
            if (value > run_.rep.dataMax[axis]) run_.rep.dataMax[axis] = value;
            if (value < run_.rep.dataMin[axis]) run_.rep.dataMin[axis] = value;
        }
        if (t.prevStep < 10) t.prevStep = 10;
        const bool draw = value != kInvalid && t.prevValue != kInvalid && 3 * t.prevStep > diff;
        if (draw) {
            ++run_.count.segments;
            if (!reduce_) {
                PintaTemp(run_.pass, run_.st, toDate(t.prevDate), toDate(cur), t.prevValue, value, t.drawState,
                          run_.colour, run_.unit);
            } else if (axis >= 0) {
                // A run going on starts where the last segment ended.
                if (lastDrawn_ && reducer_.inRun())
                    reducer_.lineTo(map_.x(cur), map_.y(value));
                else
                    reducer_.segment(map_.x(t.prevDate), map_.y(t.prevValue), map_.x(cur), map_.y(value), lastDrawn_);
            }
        } else if (reduce_) {
            reducer_.endRun();
        }
        lastDrawn_ = draw;
        t.prevValue = value;
        t.prevStep = diff == 0 ? kDay : diff;
        t.prevDate = cur;
    }
    void finish() {
        reducer_.endRun();
        if (reduce_) run_.pass.plot.setLineWidth(1);
    }

private:
    const ProbeRun& run_;
    bool reduce_;
    ColumnReducer reducer_;
    Mapper map_;
    bool lastDrawn_ = false;  // the previous row's segment was drawn (the run goes on)
};

// A digital input: its bars in its lane, touching bars merged. A gap has
// no 10-second floor; in the Minaro mode a bar is drawn across invalid
// values and gaps.
class DigitalSteps {
public:
    DigitalSteps(const ProbeRun& run, int lane) : run_(run), digi_(run.pass, run.st, run.colour, lane) {}
    void passed(RowTrail& t, qint64 cur) { t.prevDate = cur; }
    void row(RowTrail& t, qint64 cur, float value, double diff) {
        const bool gap = 3 * t.prevStep <= diff;
        if (run_.minaro || (value != kInvalid && t.prevValue != kInvalid && !gap)) {
            digi_.add(t.prevDate, cur, t.prevValue, value, t.drawState);
            ++run_.count.segments;
        }
        t.prevValue = value;
        t.prevStep = diff == 0 ? kDay : diff;
        t.prevDate = cur;
    }
    void finish() { digi_.flush(); }

private:
    const ProbeRun& run_;
    DigiMerger digi_;
};

// An energy counter with a period: an increment drawn once a row lies the
// period after the last one. An invalid reading is passed over, and after
// an invalid start the first valid reading starts the count, so no
// increment is made from a fault code.
class EnergySteps {
public:
    EnergySteps(const ProbeRun& run, EnergyRun& energyRun)
        : run_(run), energyRun_(energyRun), span_(double(run.st.energyPeriod) / 24.01 * kDay) {}
    void passed(RowTrail&, qint64) {}
    void row(RowTrail& t, qint64 cur, float value, double diff) {
        if (value == kInvalid) return;
        if (t.prevValue == kInvalid) {
            t.prevValue = value;
            t.prevDate = cur;
            return;
        }
        if (diff < span_) return;
        if (run_.axis >= 0) {
            const float inc = value - t.prevValue;
            if (inc > run_.rep.dataMax[run_.axis]) run_.rep.dataMax[run_.axis] = inc;
            run_.rep.dataMin[run_.axis] = 0;
        }
        PintaTempEner(run_.pass, run_.st, energyRun_, toDate(t.prevDate), toDate(cur), t.prevValue, value,
                      t.drawState, run_.colour, run_.unit);
        ++run_.count.segments;
        t.prevDate = cur;
        t.prevValue = value;
    }
    void finish() {}

private:
    const ProbeRun& run_;
    EnergyRun& energyRun_;
    double span_;  // seconds
};

template <class Steps>
bool walkAndFinish(const ProbeRun& run, RowStream& rows, Steps&& steps) {
    if (!walkRows(run, rows, steps)) return false;
    steps.finish();
    return true;
}

// Opens the rows of selector row `i`; none when the probe is not drawn
// (the report names it) or the painting ends (`stop`: the Minaro database
// is missing).
std::unique_ptr<RowStream> openProbe(const PaintInput& st, const SeriesInput& in, int i, SeriesReport& rep,
                                     bool& stop) {
    const viewer::ProbeRow& probe = st.probes[i];
    SeriesReport::Probe count;
    count.row = i;
    RowOpen opened = in.open ? in.open(i, st.period.start, st.period.axisEnd)
                             : RowOpen{RowOpen::Failed, QStringLiteral("no source"), {}};
    if (opened.status == RowOpen::SourceMissing) {
        rep.sourceMissing = true;
        stop = true;
        return {};
    }
    if (opened.status == RowOpen::FileMissing) {
        rep.missingFiles << probe.caption;
        rep.probes.push_back(count);
        return {};
    }
    // A probe that can't be read is named and left out; the others are
    // drawn all the same.
    if (opened.status != RowOpen::Ok || !opened.stream) {
        rep.failed << (opened.error.isEmpty() ? probe.caption : opened.error);
        rep.probes.push_back(count);
        return {};
    }
    return std::move(opened.stream);
}

// Reads and draws the rows of selected probe `i` by its kind. False when
// the painting ends (the Minaro database missing, or a wait said stop).
bool paintProbe(const DrawPass& pass, const PaintInput& st, const SeriesInput& in, viewer::ReadPacer& pacer,
                const PeriodMapping& period, EnergyRun& energyRun, int i, SeriesReport& rep) {
    const viewer::ProbeRow& probe = st.probes[i];
    const QString unit = probe.unit;
    const bool energy = EsTipoEnergia(unit, in.energyEnabled);
    energyRun.previous = 0;
    if (energy) ++energyRun.ordinal;
    bool stop = false;
    const std::unique_ptr<RowStream> rows = openProbe(st, in, i, rep, stop);
    if (!rows) return !stop;

    SeriesReport::Probe count;
    count.row = i;
    const bool derived = probe.tag.startsWith(QLatin1String("(*)"));
    const bool minaro = in.source == viewer::DataSource::Minaro;
    const ProbeRun run{pass, st, in, rep, pacer, count, i, probe.colour, unit, energy, minaro,
                       viewer::isRecorderSource(in.source), axisForUnit(st.axisUnit, unit),
                       RowRules{energy, derived, minaro, &in.toDegrees}};
    bool walked;
    if (DameTipo(unit) == QLatin1String("D")) {
        bool laneOk = false;
        const int laneNumber = (QStringLiteral("0") + probe.laneTag).toInt(&laneOk);
        walked = walkAndFinish(run, *rows, DigitalSteps(run, laneOk ? laneNumber : 0));
    } else if (energy && st.energyPeriod != 0) {
        walked = walkAndFinish(run, *rows, EnergySteps(run, energyRun));
    } else {
        walked = walkAndFinish(run, *rows, AnalogSteps(run, period));
    }
    if (!walked) {
        rep.abandoned = true;
        return false;
    }
    rep.probes.push_back(count);
    if (!rows->error().isEmpty()) rep.failed << rows->error();
    return true;
}

}  // namespace

SeriesReport PintaTemperaturas(const DrawPass& pass, const PaintInput& st, const SeriesInput& in) {
    SeriesReport rep;
    if (in.yield) {
        in.yield();
        in.yield();
    }
    rep.dataMax.fill(-10000000.f);
    rep.dataMin.fill(10000000.f);
    // The rows are read over the time axis the frame drew.
    const DrawnPeriod& period = st.period;

    // Every curve and reference line stays inside the plot (the digital
    // lanes lift the clip for themselves).
    std::optional<ClipScope> clip;
    clip.emplace(pass.plot, plotRect(pass.geometry));

    // Reference lines, on axis 0.
    const quint32 refColour[2] = {kRed, kBlue};
    for (int r = 0; r < 2; ++r)
        if (st.view.refOn[r])
            PintaTemp(pass, st, period.start, period.end, st.view.refValue[r], st.view.refValue[r], kDrawDotted, refColour[r],
                      st.axisUnit[0]);

    EnergyRun energyRun;
    energyRun.selected = countEnergy(st.probes, in.energyEnabled);
    const PeriodMapping mapping{pass.geometry.plotWidth / period.spanMinutes, period.start.toMSecsSinceEpoch()};
    // The plant's files held still for the whole painting (plantread.h).
    const std::unique_ptr<viewer::PlantRead> plant = in.holdPlant ? in.holdPlant(in.pacing.wait) : nullptr;
    if (plant && plant->stopped()) {
        rep.abandoned = true;
        return rep;
    }
    if (plant && !plant->held()) {
        rep.plantRefused = true;
        rep.failed << plant->error();
        rep.error = plant->error();
        return rep;
    }
    viewer::ReadPacer pacer(in.pacing);
    // A painting without waits (printouts, pictures) can't take back what
    // it drew: it keeps the plant to its end, and a flush waits for it.
    if (plant && pacer.active()) pacer.watch(*plant);
    // A read a flush of this program overtook in a wait leaves its curves
    // half drawn: the caller paints again.
    const auto stopped = [&pacer, &rep] {
        rep.abandoned = true;
        rep.overtaken = pacer.overtaken();
        return rep;
    };
    if (!pacer.begin()) return stopped();
    for (int i = 0; i < int(st.probes.size()); ++i) {
        // Selected when the drawing began, and not deselected in a wait since.
        if (!st.probes[i].selected() || (in.stillSelected && !in.stillSelected(i))) continue;
        if (!paintProbe(pass, st, in, pacer, mapping, energyRun, i, rep)) return rep.abandoned ? stopped() : rep;
    }
    if (!rep.failed.isEmpty()) rep.error = rep.failed.join(QLatin1Char('\n'));

    clip.reset();
    if (!rep.dataFound)
        drawText(in.noDataText, pass.plot, QStringLiteral("Arial"), 9, true, kRed, 100, 10, kAlignTopLeft, kWhite);
    pass.plot.setLineWidth(1);
    return rep;
}

QString btnIncEner_Click(viewer::GraphState& st) {
    if (st.energyPeriod == 0)
        st.energyPeriod = 1;
    else if (st.energyPeriod == 1)
        st.energyPeriod = 24;
    else if (st.energyPeriod == 24)
        st.energyPeriod = 0;
    return QString::number(st.energyPeriod);
}

void btnModeEner_Click(viewer::GraphState& st) { st.energyBarMode = !st.energyBarMode; }

}  // namespace tarsel::chart
