/*
 * Computes one probe's statistics from rows in date order. isValidReading filters rows for both
 * ProbeAccumulator and RatioCounter. The accumulator keeps running max, min, sum, first, last and
 * the mean kinetic temperature sums. figuresOf then turns those into the panel's texts and
 * single-precision values, converting a derived probe's pressures through its GasConverter. The
 * file also holds the nominal-value ratio and the average of the panel's averages.
 */
#include "tables/statistics.h"

#include "tables/numbertext.h"
#include "viewer/readingkind.h"
#include "viewer/samples.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarsel::tables {

bool isValidReading(DataSource source, const StatRow& row) {
    // Only a measurement counts: every code, NaN and both infinities don't.
    if (!row.numeric) return false;
    // Supervision-client sources also need the row's state to be below the limit.
    if (viewer::isSupervisionClient(source) && !row.stateOk) return false;
    const viewer::ReadingKind k =
        source == DataSource::Minaro ? viewer::minaroReading(row.value) : viewer::recorderReading(row.value);
    return k == viewer::ReadingKind::Value;
}

namespace {
constexpr size_t kTermSlots = 4096;
constexpr quint32 kNoKey = 0xFFFFFFFFu;  // a NaN: never a kelvin value in the window
}  // namespace

ProbeAccumulator::ProbeAccumulator(DataSource source, GasConverter derived)
    : source_(source), convert_(std::move(derived)) {}

double ProbeAccumulator::mktTerm(float kelvin) {
    // The table is filled on first use; kNoKey in every slot means no real kelvin value matches an
    // empty slot.
    if (termCache_.empty()) termCache_.assign(kTermSlots, {kNoKey, 0.0});
    quint32 bits = 0;
    std::memcpy(&bits, &kelvin, sizeof bits);
    // The slot index mixes the float's bits and masks them to 4096 slots. A collision overwrites
    // the slot, so each lookup still returns the exact term.
    auto& slot = termCache_[(bits ^ (bits >> 12)) & (kTermSlots - 1)];
    if (slot.first != bits) slot = {bits, std::exp(-kMktDeltaH / (double(kelvin) * kMktR))};
    return slot.second;
}

void ProbeAccumulator::add(const StatRow& row) {
    if (!isValidReading(source_, row)) {
        // Non-numeric rows count nowhere; numeric codes count as invalid.
        if (row.numeric) ++invalid;
        return;
    }
    const double v = row.value;
    if (count == 0) {
        // The first valid reading seeds max, min and first.
        max = min = first = v;
    } else {
        max = std::max(max, v);
        min = std::min(min, v);
    }
    last = v;
    sum += v;
    ++count;

    // max, min, sum and last keep the raw pressure; only the MKT term uses the converted
    // temperature.
    double t = v;
    if (convert_) {
        const std::optional<float> c = convert_(float(v));
        if (!c) {
            ++unconverted;
            return;
        }
        t = *c;
    }
    // For example, 25 °C becomes 298.15 K; values outside the window add nothing to mktCount.
    if (t > -kMktT0 && t < 3000) {
        const float kelvin = float(t + kMktT0);
        mktSum += mktTerm(kelvin);
        ++mktCount;
    }
}

std::optional<double> meanKineticTemperature(double sum, qint64 count) {
    if (count <= 0) return std::nullopt;
    // ΔH/R is 10000. With one reading at 25 °C, the mean term is exp(-10000/298.15), so the result
    // is 298.15 - 273.15 = 25.
    return (kMktDeltaH / kMktR) / (-std::log(sum / double(count))) - kMktT0;
}

namespace {

const QString kNone = QStringLiteral("--");

// A double shown as its 15-digit text, then that text with one decimal.
QString oneDecimalOfText(double v, const QString& decimal) {
    // If the 15-digit text cannot be read back, the caption is shown as it is.
    const QString caption = doubleText(v, QStringLiteral("."));
    const std::optional<double> back = captionNumber(caption, QStringLiteral("."));
    return back ? fixedText(*back, 1, decimal) : caption;
}

}  // namespace

ProbeFigures figuresOf(const ProbeAccumulator& acc, const FigureOptions& o) {
    ProbeFigures f;
    // mkt stays nullopt unless a branch below sets it.
    f.max = f.min = f.avg = f.last = f.dif = kNone;
    const bool derived = acc.derived();
    // A figure as stored: rounded to 5 decimals, single precision; a
    // derived probe's figure converted to a temperature.
    auto figure = [&](double x) -> std::optional<float> {
        // A failed conversion gives nullopt, so that cell keeps "--" and its stat value stays
        // unset.
        const float v = float(round5(x));
        if (!derived) return v;
        return acc.converter()(v);
    };
    if (acc.count > 0) {
        if ((f.statMax = figure(acc.max))) f.max = singleText(*f.statMax, o.decimal);
        if ((f.statMin = figure(acc.min))) f.min = singleText(*f.statMin, o.decimal);
        if ((f.statAvg = figure(acc.sum / double(acc.count)))) f.avg = fixedText(*f.statAvg, 1, o.decimal);
        if ((f.statLast = figure(acc.last))) f.last = fixedText(*f.statLast, 1, o.decimal);
        if (f.statLast) {
            if (derived) {
                // For a derived probe, both ends are converted before subtracting. If the first
                // reading does not convert, the difference stays "--".
                if (const std::optional<float> first = figure(acc.first)) {
                    const float d = *f.statLast - *first;
                    const std::optional<double> back =
                        captionNumber(singleText(d, QStringLiteral(".")), QStringLiteral("."));
                    f.dif = fixedText(back.value_or(d), 1, o.decimal);
                }
            } else {
                f.dif = oneDecimalOfText(double(*f.statLast) - round5(acc.first), o.decimal);
            }
        }
    }
    if (o.laboratory) {
        if (o.source == DataSource::Ts1000)
            f.mkt = QString::number(acc.invalid) + QLatin1Char('/') + QString::number(acc.count);
    } else {
        const std::optional<double> mkt = meanKineticTemperature(acc.mktSum, acc.mktCount);
        f.mkt = mkt ? oneDecimalOfText(*mkt, o.decimal) : kNone;
    }
    return f;
}

double nominalValue(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // For example, "4,5 bar" becomes "4.5 bar" and matches "4.5". Text with no leading number
    // gives 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = lead.match(t);
    const float single = m.hasMatch() ? m.captured(0).trimmed().toFloat() : 0.f;
    // The statement's literal: the single in general form, with a point.
    return singleText(single, QStringLiteral(".")).toDouble();
}

bool isProbeFileTag(const QString& tag) { return viewer::isRecorderTag(tag); }

void RatioCounter::add(const StatRow& row) {
    // The ratio always uses the TS1000 validity rules, whatever the window's source.
    if (!isValidReading(DataSource::Ts1000, row)) return;
    // A value equal to the nominal counts as at or below.
    if (row.value > nominal)
        ++above;
    else
        ++atOrBelow;
}

QString ratioText(qint64 above, qint64 atOrBelow) {
    const qint64 total = above + atOrBelow;
    if (total <= 0) return kNone;
    // Integer division truncates: 1 above and 2 at or below give "33% - 67%".
    const qint64 p = above * 100 / total;
    return QStringLiteral("%1% - %2%").arg(p).arg(100 - p);
}

QString superAverage(const std::vector<SuperCell>& cells, const QString& decimal) {
    float sum = 0;
    int count = 0;
    for (const SuperCell& c : cells) {
        if (c.back == kExcludedBack) continue;
        const std::optional<double> n = captionNumber(c.caption, decimal);
        // Captions that are not numbers, such as "--", are skipped.
        if (!n) continue;
        sum += float(*n);
        ++count;
    }
    if (count < 1) return kNone;
    return fixedText(double(sum / float(count)), 2, decimal);
}

}  // namespace tarsel::tables
