#pragma once
// The statistics of one probe over the shown period, computed in one pass
// over its rows in date order: maximum, minimum, average, last value, last
// minus first, mean kinetic temperature and the laboratory record counts.
// Also the nominal-value ratio of the internal probe and the average of
// the panel's averages. Pure code: rows come in from any source.
//
// Which rows count, in every data-source mode and for every figure: left
// out are 999990 and above, 32536, 32767, 32768, 3276.8, -32768 and -3276.8
// (single-precision comparisons), so a code never becomes a minimum; in the
// Minaro mode also -2000 and below; in the ZHQ and WNC modes every reading
// whose state is 3 or more (or missing). Rows without a numeric value count
// nowhere. This is more than the table view shows as codes: 32768, 3276.8
// and 999990 to 999996 are numbers there.
#include "viewer/datasource.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tarsel::tables {

// Converts a pressure into the saturation temperature of the plant's gas
// (Bar2Grados); nullopt when the pressure lies outside the gas table.
using GasConverter = std::function<std::optional<float>(float)>;

using viewer::DataSource;

// One row of a source as the statistics see it.
struct StatRow {
    double value = 0;
    bool numeric = true;   // the stored value is a number
    bool stateOk = true;   // ZHQ/WNC: state below 3 (false also for a missing state)
};

// Whether a row is a valid reading (counts in every figure).
bool isValidReading(DataSource source, const StatRow& row);

// Constants of the mean kinetic temperature.
inline constexpr double kMktT0 = 273.15;
inline constexpr double kMktR = 0.0083144;
inline constexpr double kMktDeltaH = 10000 * kMktR;

// The one-pass accumulator of a probe. For a derived "(*)" probe give the
// converter: each valid pressure is converted before it enters the mean
// kinetic temperature (the other figures convert their result).
class ProbeAccumulator {
public:
    explicit ProbeAccumulator(DataSource source, GasConverter derived = {});

    void add(const StatRow& row);
    void add(double value) { add(StatRow{value, true, true}); }

    DataSource source() const { return source_; }
    bool derived() const { return bool(convert_); }
    const GasConverter& converter() const { return convert_; }

    qint64 count = 0;       // valid readings
    qint64 invalid = 0;     // numeric readings left out as codes
    double max = 0, min = 0, sum = 0;
    double first = 0, last = 0;
    double mktSum = 0;      // sum of exp(-dH / (R T)) over the MKT window
    qint64 mktCount = 0;
    qint64 unconverted = 0; // derived: pressures outside the gas table

private:
    // exp(-dH / (R T)) of a kelvin value: readings repeat (a tenth of a
    // degree resolution), so the terms are kept in a small direct-mapped
    // table keyed by the single's bits; the result is the same.
    double mktTerm(float kelvin);

    DataSource source_;
    GasConverter convert_;
    std::vector<std::pair<quint32, double>> termCache_;
};

// The mean kinetic temperature in degrees Celsius; nullopt when no reading
// lay in its window (-273.15 < v < 3000).
std::optional<double> meanKineticTemperature(double sum, qint64 count);

// The panel's texts of one probe. A nullopt text leaves the cell as it was.
struct ProbeFigures {
    QString max, min, avg, last, dif;
    std::optional<QString> mkt;
    // statMax, statMin, statAvg, statLast; nullopt where the cell shows "--".
    std::optional<float> statMax, statMin, statAvg, statLast;
};

struct FigureOptions {
    bool laboratory = false;          // gType "LAB"
    DataSource source = DataSource::Ts1000;  // the window's (TS1000: the laboratory record counts)
    QString decimal = QStringLiteral(".");
};

// Texts of a probe: general number form for maximum and minimum, "0.0" for
// average, last, difference and MKT, "--" where no reading (or no
// convertible pressure) was found. Values are rounded to 5 decimals (halves
// to even) and held in single precision; a derived probe converts them.
// Fourth cell: MKT; in the laboratory variant with the recorder's own
// files the counts "invalid/valid"; in the laboratory variant of the other
// sources nothing (nullopt).
ProbeFigures figuresOf(const ProbeAccumulator& acc, const FigureOptions& options);

// ---- nominal-value ratio ------------------------------------------------
// The nominal value of info.ini intNominal: "," read as ".", the leading
// numeric part, held in single precision and compared as its general text
// form ("4,5" and "4.5" both give 4.5).
double nominalValue(const QString& text);

// Whether info.ini sondaintDb names a probe file: probe<n>, digit<n> or
// device<FFF>-<n>.
bool isProbeFileTag(const QString& tag);

struct RatioCounter {
    double nominal = 0;
    qint64 above = 0, atOrBelow = 0;
    void add(const StatRow& row);
};
// "p% - q%" with p = above x 100 / total in integers; "--" when no reading.
QString ratioText(qint64 above, qint64 atOrBelow);

// ---- average of averages --------------------------------------------------
inline constexpr quint32 kIncludedBack = 0xFFFFFF;
inline constexpr quint32 kExcludedBack = 0xC0C0FF;
struct SuperCell {
    QString caption;
    quint32 back = kIncludedBack;
};
// The average of the numeric captions whose cell is not marked excluded,
// summed in single precision, formatted "0.00"; "--" when none.
QString superAverage(const std::vector<SuperCell>& cells, const QString& decimal);

}  // namespace tarsel::tables
