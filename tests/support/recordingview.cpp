/*
 * Flattens what a view would show into '|'-joined strings, so a test can compare each showPeriod()
 * or showAxes() moment with one string equality.
 */
#include "support/recordingview.h"

namespace tarsel::test {

QString shownPeriod(const viewer::GraphState& s) {
    const viewer::PeriodModel& p = s.period;
    return QStringList{p.from().text, p.from().tag, p.to().text, p.to().tag, p.quickSel(),
                       p.refreshPending() ? QStringLiteral("pending") : QStringLiteral("drawn")}
        .join(QLatin1Char('|'));
}

QString shownAxes(const viewer::GraphState& s) {
    QStringList out;
    // One entry per axis up to kMaxAxes, so axes with empty texts still hold their place in the
    // string.
    for (int k = 0; k < viewer::kMaxAxes; ++k) {
        const viewer::AxisTexts& t = s.axisTexts(k);
        out << t.min + QLatin1Char(' ') + t.max + QLatin1Char(' ') + t.inc;
    }
    return out.join(QLatin1Char('|'));
}

}  // namespace tarsel::test
