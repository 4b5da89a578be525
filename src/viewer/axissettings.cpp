/*
 * Reads the graph's Y-axis box texts and turns them into the axes that are drawn. Texts are read
 * in two ways: commaNumber takes a comma as the decimal point, while localeNumber uses the user's
 * decimal and thousands signs. An axis is accepted only when its maximum can be reached from its
 * minimum in at most 32767 increments. Closing the settings panel cleans the texts and then
 * applies them through CalcMaxMinDifTemp. AutoAjuste sets each axis from the data range with a
 * rounded margin.
 */
#include "viewer/axissettings.h"

#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/general.h"
#include "viewer/period.h"
#include "viewer/viewerload.h"

#include <cmath>
#include <optional>

namespace tarsel::viewer {
namespace {

constexpr int kMaxSteps = 32767;
// An axis whose data maximum is not above this value is skipped by AutoAjuste.
constexpr float kNoData = -10000.f;

QString decimalSign() { return ctx().gSepDec.isEmpty() ? QStringLiteral(".") : ctx().gSepDec; }

// The smallest n from 0 up with max <= min + n x inc, counted as the
// program's 16-bit counter would: nullopt when it would pass 32767.
std::optional<int> stepsTo(double mn, double mx, double inc) {
    // For example, min 0, max 10 and increment 3 give n = 4. An increment of 0 with max above min
    // runs through every n and gives nullopt.
    for (int n = 0; n <= kMaxSteps; ++n)
        if (mx <= mn + n * inc) return n;
    return std::nullopt;
}

std::optional<int> smallInt(double v) {
    const double r = std::nearbyint(v);
    // Only -32768 to 32767 is accepted. Callers keep their old value when nullopt comes back.
    if (r < -32768 || r > kMaxSteps) return std::nullopt;
    return int(r);
}

// The boxes of a refused axis (applied by CalcMaxMinDifTemp).
void setDefaults(GraphState& s, int k) { s.setAxisTexts(k, {QStringLiteral("-50"), QStringLiteral("50"), QStringLiteral("5")}); }

QString thousandsSign() {
    if (!ctx().gSepMil.isEmpty()) return ctx().gSepMil;
    // With no thousands sign set, the sign opposite to the decimal one is used: "." for a ","
    // decimal, otherwise ",".
    return decimalSign() == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
}

// The numeric test of the axis boxes: a number, thousands signs allowed.
bool axisNumeric(const QString& text) {
    QString t = text;
    // The text is tried as it stands, then with thousands signs removed, but only when those
    // differ from the decimal sign.
    return IsNumeric(t) || (thousandsSign() != decimalSign() && IsNumeric(t.remove(thousandsSign())));
}

QString overflowText(const char* where) { return QStringLiteral("Error on: %1 6-Overflow").arg(QLatin1String(where)); }

}  // namespace

double commaNumber(const QString& text) {
    QString t = text;
    // Every comma becomes a point, whatever the locale: "1,5" reads 1.5, and "1,234" reads 1.234.
    return leadingValue(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

double localeNumber(const QString& text) {
    const QString dec = decimalSign();
    QString t = text.trimmed();
    const QString thousands = thousandsSign();
    // With decimal "," and thousands ".", "1.234,5" becomes "1234.5" and reads 1234.5.
    if (thousands != dec) t.remove(thousands);
    if (dec != QLatin1String(".")) t.replace(dec, QStringLiteral("."));
    return leadingValue(t);
}

QString localeText(double value, int decimals) {
    // A negative decimals count writes the value through float in at most 7 significant digits.
    QString t = decimals >= 0 ? QString::number(value, 'f', decimals)
                              : QString::number(db::singleToDouble(float(value)), 'g', 7);
    if (t == QLatin1String("-0") || t == QLatin1String("-0.0")) t.remove(0, 1);
    return t.replace(QLatin1Char('.'), decimalSign());
}

float BuscaCercano(float x) {
    // Values below 0.1 give 0.1, and NaN fails both tests and gives 0. Below 1 the value is
    // floored to tenths (0.37 gives 0.3); from 1 up it is rounded (2.6 gives 3).
    if (!(x >= 0.1f)) return x < 0.1f ? 0.1f : 0.f;  // NaN: no margin
    if (x < 1.f) return float(std::floor(double(x) * 10.0) / 10.0);
    return float(std::nearbyint(double(x)));
}

bool btnCerrar_Click(GraphState& s, const SettingsTexts& t) {
    const double step = commaNumber(t.xStep);
    // A step of zero or less clears it. A step outside 16 bits leaves the old value.
    if (step <= 0) s.view.xStepMinutes = 0;
    else if (const auto n = smallInt(step)) s.view.xStepMinutes = *n;

    // Axes are applied only when the view was modified; the return value says whether they were.
    if (s.view.viewModified) {
        if (s.view.graphTitle != t.title) s.view.graphTitle = t.title;
        bool refused = false;
        for (int k = 0; k < kMaxAxes; ++k) {
            AxisTexts t = s.axisTexts(k);
            for (QString* box : {&t.min, &t.max, &t.inc})
                if (!axisNumeric(*box)) *box = QStringLiteral("0");
            s.setAxisTexts(k, t);
            const double mn = commaNumber(t.min), mx = commaNumber(t.max);
            const double inc = commaNumber(t.inc);
            // A max not above the min, or a range smaller than the increment, falls back to the
            // defaults without a message. A negative increment or too many steps, such as 0 to
            // 100000 by 1, is refused with a message.
            if (mx <= mn || mx - mn < inc) {
                setDefaults(s, k);
            } else if (inc < 0 || (inc > 0 && !stepsTo(mn, mx, inc))) {
                // The step counter is 16 bits: such an axis is refused.
                setDefaults(s, k);
                refused = true;
            }
        }
        if (refused) myMsg(overflowText("CalcMaxMinDifTemp"), 65, QString());
        CalcMaxMinDifTemp(s);
        return true;
    }
    return false;
}

void btnCerrar_Done(GraphState& s, const SettingsTexts& t) {
    // The order is taken only if its leading value fits 16 bits, and the modified flag is cleared
    // either way.
    if (const auto n = smallInt(leadingValue(t.orderBy))) s.plantData.orderBy = *n;
    s.view.viewModified = false;
}

bool CalcMaxMinDifTemp(GraphState& s) {
    for (int k = 0; k < kMaxAxes; ++k) {
        AxisTexts t = s.axisTexts(k);
        float inc = float(localeNumber(t.inc));
        // A zero increment is taken as 1. The increment is read with the locale's signs, but the
        // step count reads min and max with commaNumber.
        if (inc == 0) inc = 1;
        const float low = float(localeNumber(t.min));
        const double mn = commaNumber(t.min), mx = commaNumber(t.max);
        const auto n = inc > 0 ? stepsTo(mn, mx, inc) : std::nullopt;
        // The first axis that fails ends the loop, so later axes keep their old values.
        if (!n) {
            // The axis keeps its maximum; its minimum and increment are taken.
            s.setAxis(k, low, s.axisMax(k), inc, std::move(t));
            myMsg(overflowText("CalcMaxMinDifTemp"), 65, QString());
            return false;
        }
        // Rounded to two decimals, written without trailing zeros.
        const double top = localeNumber(localeText(mn + *n * double(inc), 2));
        t.max = localeText(top, -1);
        s.setAxis(k, low, float(top), inc, std::move(t));
    }
    return true;
}

bool AutoAjuste(GraphState& s) {
    if (s.view.autoScale) {
        for (int k = 0; k < kMaxAxes; ++k) {
            if (!(s.plot.dataMax[k] > kNoData)) continue;
            // The margin is a tenth of the data span, rounded by BuscaCercano. For data 0 to 47,
            // the margin is 5, the boxes read -5, 52 and 5, and 12 steps give a maximum of 55.0.
            const float margin = BuscaCercano((s.plot.dataMax[k] - s.plot.dataMin[k]) / 10.f);
            const int decimals = margin >= 0.5f ? -1 : 1;
            AxisTexts t{localeText(s.plot.dataMin[k] - margin, decimals), localeText(s.plot.dataMax[k] + margin, decimals),
                        localeText(margin)};
            const double mn = localeNumber(t.min), mx = localeNumber(t.max);
            const auto n = stepsTo(mn, mx, margin);
            if (!n) {
                // The boxes and the increment are taken; the range stays.
                s.setAxis(k, s.axisMin(k), s.axisMax(k), margin, std::move(t));
                myMsg(overflowText("AutoAjuste"), 65, QString());
                return false;
            }
            t.max = localeText(mn + *n * double(margin), 1);
            const float top = float(localeNumber(t.max));
            s.setAxis(k, float(mn), top, margin, std::move(t));
        }
    }
    return true;
}

}  // namespace tarsel::viewer
