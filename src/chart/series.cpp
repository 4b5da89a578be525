#include "chart/series.h"

#include "chart/frame.h"
#include "chart/primitives.h"
#include "chart/scales.h"
#include "chart/seriesreduce.h"
#include "chart/units.h"
#include "viewer/pfstretch.h"
#include "viewer/readingkind.h"

#include <cmath>
#include <optional>

namespace tarsel::chart {

namespace {

constexpr float kInvalid = -9999.f;
constexpr double kDay = 86400.0;  // seconds

QDateTime toDate(qint64 when) { return QDateTime::fromSecsSinceEpoch(when, Qt::UTC); }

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

SeriesReport PintaTemperaturas(const DrawPass& pass, const PaintInput& st, const SeriesInput& in) {
    SeriesReport rep;
    const viewer::PlotGeometry& g = pass.geometry;
    if (in.yield) {
        in.yield();
        in.yield();
    }
    rep.dataMax.fill(-10000000.f);
    rep.dataMin.fill(10000000.f);
    // The rows are read over the time axis the frame drew.
    const DrawnPeriod& period = st.period;
    const QDateTime queryFrom = period.start, queryTo = period.axisEnd;

    // Every curve and reference line stays inside the plot (the digital
    // lanes lift the clip for themselves).
    std::optional<ClipScope> clip;
    clip.emplace(pass.plot, plotRect(g));

    // Reference lines, on axis 0.
    const quint32 refColour[2] = {kRed, kBlue};
    for (int r = 0; r < 2; ++r)
        if (st.view.refOn[r])
            PintaTemp(pass, st, period.start, period.end, st.view.refValue[r], st.view.refValue[r], kDrawDotted, refColour[r],
                      st.axisUnit[0]);

    EnergyRun energyRun;
    energyRun.selected = countEnergy(st.probes, in.energyEnabled);
    const bool minaro = in.source == viewer::DataSource::Minaro;
    const bool pfKept = viewer::isRecorderSource(in.source);
    const qint64 startMs = period.start.toMSecsSinceEpoch();
    viewer::ReadPacer pacer(in.pacing);
    if (!pacer.begin()) {
        rep.abandoned = true;
        return rep;
    }

    for (int i = 0; i < int(st.probes.size()); ++i) {
        const viewer::ProbeRow& probe = st.probes[i];
        // Selected when the drawing began, and not deselected in a wait since.
        if (!probe.selected() || (in.stillSelected && !in.stillSelected(i))) continue;
        const quint32 colour = probe.colour;
        const QString unit = probe.unit;
        const bool energy = EsTipoEnergia(unit, in.energyEnabled);
        const bool derived = probe.tag.startsWith(QLatin1String("(*)"));
        energyRun.previous = 0;
        if (energy) ++energyRun.ordinal;
        SeriesReport::Probe count;
        count.row = i;

        RowOpen opened = in.open ? in.open(i, queryFrom, queryTo) : RowOpen{RowOpen::Failed, QStringLiteral("no source"), {}};
        if (opened.status == RowOpen::SourceMissing) {
            rep.sourceMissing = true;
            return rep;
        }
        if (opened.status == RowOpen::FileMissing) {
            rep.missingFiles << probe.caption;
            rep.probes.push_back(count);
            continue;
        }
        // A probe that can't be read is named and left out; the others are
        // drawn all the same.
        if (opened.status != RowOpen::Ok || !opened.stream) {
            rep.failed << (opened.error.isEmpty() ? probe.caption : opened.error);
            rep.probes.push_back(count);
            continue;
        }
        RowStream& rows = *opened.stream;

        const bool digital = DameTipo(unit) == QLatin1String("D");
        const bool energyIncrements = energy && st.energyPeriod != 0;
        const double energySpan = double(st.energyPeriod) / 24.01 * kDay;
        const int axis = axisForUnit(st.axisUnit, unit);
        bool laneOk = false;
        const int laneNumber = (QStringLiteral("0") + probe.laneTag).toInt(&laneOk);
        const int lane = laneOk ? laneNumber : 0;
        const RowRules rules{energy, derived, minaro, &in.toDegrees};

        Mapper map{g, g.plotWidth / period.spanMinutes, startMs, double(g.axisRect[0][viewer::kRectY2]), 0, 0, 0};
        if (axis >= 0) {
            map.perValue = g.plotHeight / double(g.axisSpan[axis]);
            map.axisMin = double(st.axisMin[axis]);
            map.offset = double(st.view.axisOffset[axis]);
        }
        const bool reduce = in.reduce && !st.view.showDataPoints && !digital && !energyIncrements;
        const int width = pass.printing ? 7 : 2;
        ColumnReducer reducer(pass.plot, colour, in.columnTwips);
        DigiMerger digi(pass, st, colour, lane);
        if (reduce) {
            pass.plot.setDashStyle(DashStyle::Solid);
            pass.plot.setLineWidth(width);
        }
        bool lastDrawn = false;  // the previous row's segment was drawn (the run goes on)

        SeriesRow row;
        bool started = false, broken = false;
        qint64 prevDate = 0;
        double prevStep = kDay;
        float prevValue = 0;
        bool first = true;
        int drawState = kDrawNormal;  // the row's segment: drawn, or skipped (out of range)
        bool stillSelected = true;    // the selection only changes in a wait
        while (rows.next(row)) {
            ++count.rows;
            // A slice read: the window answers while the source is closed.
            if (pacer.due()) {
                rows.release();
                if (!pacer.pause()) {
                    rep.abandoned = true;
                    return rep;
                }
                stillSelected = !in.stillSelected || in.stillSelected(i);
            }
            const qint64 cur = row.when;
            if (first) {
                first = false;
                rep.dataFound = true;
                prevDate = cur;
            }
            // Only keyed rows set the drawn PF range: a digital input's
            // rows carry no key (PF 0), and counting them would start the
            // continuity check at the first record ever.
            if (pfKept && viewer::isKeyedPf(row.pf)) {
                if (row.pf < rep.pf.lowest) rep.pf.lowest = row.pf;
                if (row.pf > rep.pf.highest) rep.pf.highest = row.pf;
            }
            if (!stillSelected) {  // deselected during a wait
                if (!energyIncrements) prevDate = cur;
                continue;
            }
            const std::optional<float> v = rowValue(row, rules);
            float value = v ? *v : kInvalid;
            if (!started) {
                started = true;
                prevValue = value;
            }
            if (inRange(value, energy)) {
                if (broken) {
                    prevValue = value;
                    prevDate = cur;
                    broken = false;
                }
                drawState = kDrawNormal;
            } else {
                value = kInvalid;
                prevDate = cur;
                broken = true;
                drawState = kDrawSkip;
            }
            const double diff = double(cur - prevDate);

            if (digital) {
                const bool gap = 3 * prevStep <= diff;
                if (minaro || (value != kInvalid && prevValue != kInvalid && !gap)) {
                    digi.add(prevDate, cur, prevValue, value, drawState);
                    ++count.segments;
                }
                prevValue = value;
                prevStep = diff == 0 ? kDay : diff;
            } else if (!energyIncrements) {
                if (value != kInvalid && axis >= 0) {
                    if (value > rep.dataMax[axis]) rep.dataMax[axis] = value;
                    if (value < rep.dataMin[axis]) rep.dataMin[axis] = value;
                }
                if (prevStep < 10) prevStep = 10;
                const bool draw = value != kInvalid && prevValue != kInvalid && 3 * prevStep > diff;
                if (draw) {
                    ++count.segments;
                    if (reduce) {
                        if (axis >= 0)
                            reducer.segment(map.x(prevDate), map.y(prevValue), map.x(cur), map.y(value), lastDrawn);
                    } else {
                        PintaTemp(pass, st, toDate(prevDate), toDate(cur), prevValue, value, drawState, colour,
                                  unit);
                    }
                } else if (reduce) {
                    reducer.endRun();
                }
                lastDrawn = draw;
                prevValue = value;
                prevStep = diff == 0 ? kDay : diff;
            } else {
                // Energy increments: an invalid reading is passed over, and
                // after an invalid start the first valid reading starts the
                // count, so no increment is made from a fault code.
                if (value == kInvalid) continue;
                if (prevValue == kInvalid) {
                    prevValue = value;
                    prevDate = cur;
                    continue;
                }
                if (diff >= energySpan) {
                    if (axis >= 0) {
                        const float inc = value - prevValue;
                        if (inc > rep.dataMax[axis]) rep.dataMax[axis] = inc;
                        rep.dataMin[axis] = 0;
                    }
                    PintaTempEner(pass, st, energyRun, toDate(prevDate), toDate(cur), prevValue, value, drawState,
                                  colour, unit);
                    ++count.segments;
                    prevDate = cur;
                    prevValue = value;
                }
                continue;
            }
            prevDate = cur;
        }
        reducer.endRun();
        digi.flush();
        if (reduce) pass.plot.setLineWidth(1);
        rep.probes.push_back(count);
        if (!rows.error().isEmpty()) rep.failed << rows.error();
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
