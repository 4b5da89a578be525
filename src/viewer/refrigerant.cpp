#include "viewer/refrigerant.h"

#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tarsel::viewer {
namespace {

constexpr float kNotRecorded = 999999.f;
constexpr float kNotRecorded2 = 999998.f;
constexpr float kMissingStep = 9999.f;

// The number at the start of a text, "." as decimal point (0 when none).
float leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toFloat() : 0.f;
}

// The value brought to 7 significant digits, which removes the noise of
// single-precision arithmetic (128.99998 -> 129).
double sevenDigits(double v) {
    if (v == 0) return 0;
    const double e = std::floor(std::log10(std::fabs(v)));
    const double f = std::pow(10.0, 6 - e);
    return std::round(v * f) / f;
}

}  // namespace

QString gasStepKey(int index, int scale) {
    const double v = double(index - scale) / double(scale);
    return QString::number(v, 'g', QLocale::FloatingPointShortest).replace(QLatin1Char(','), QLatin1Char('.'));
}

void CargaGas(GraphState& s, const QString& gas) {
    s.plantData.gasName = gas;
    s.plantData.gasScale = 0;
    s.plantData.gasOffset = 0;
    s.plantData.gasTable.clear();
    if (!isValidPlantKey(gas)) return;  // one file name, never a path
    const QString file = joinPath(appDir(), QStringList{QStringLiteral("gas"), gas + QStringLiteral(".ini")});
    const QString section = QStringLiteral("CONVERSION");
    // One parse: every key of the section, first spelling wins.
    QHash<QString, QString> values;
    for (const QString& key : ini::keys(file, section))
        if (!values.contains(key)) values.insert(key, ini::read(file, section, key));
    const int numdec = int(leadingNumber(values.value(QStringLiteral("numdec"))));
    if (numdec < 1) return;
    if (numdec > 2) {
        myMsg(QStringLiteral("Error on CargaGas\n%1\n6Overflow: numdec %2").arg(gas).arg(numdec), 16, QString());
        return;
    }
    const int scale = numdec == 1 ? 10 : 100;
    const int last = 40 * scale;
    std::vector<float> table(last + 1, kMissingStep);
    for (int i = 0; i <= last; ++i) {
        const QString v = values.value(gasStepKey(i, scale));
        if (!v.isEmpty()) table[i] = leadingNumber(v);
    }
    s.plantData.gasScale = scale;
    s.plantData.gasOffset = -scale;
    s.plantData.gasTable = std::move(table);
}

namespace {

std::optional<float> convert(const std::vector<float>& table, int scale, int offset, float pressure) {
    if (pressure == kNotRecorded || pressure == kNotRecorded2) return pressure;
    if (table.empty() || !std::isfinite(pressure)) return std::nullopt;
    const float x = float(scale) * pressure - float(offset);
    // The integer part toward zero: a pressure less than a step below -1
    // still takes the -1 step; a whole step or more below it has no value.
    const double index = std::trunc(sevenDigits(double(x)));
    if (index < 0 || index >= double(table.size())) return std::nullopt;
    return table[std::size_t(index)];
}

}  // namespace

std::optional<float> Bar2Grados(const GraphState& s, float pressure) {
    return convert(s.plantData.gasTable, s.plantData.gasScale, s.plantData.gasOffset, pressure);
}

std::function<std::optional<float>(float)> gasConversion(const GraphState& s) {
    return [table = s.plantData.gasTable, scale = s.plantData.gasScale, offset = s.plantData.gasOffset](float p) {
        return convert(table, scale, offset, p);
    };
}

}  // namespace tarsel::viewer
