#include "support/recordingview.h"

namespace tarsel::test {

QString shownPeriod(const viewer::GraphState& s) {
    const viewer::PeriodModel& p = s.period;
    return QStringList{p.from().text, p.from().tag, p.to().text, p.to().tag, p.quickSel(),
                       p.refreshPending() ? QStringLiteral("pending") : QStringLiteral("drawn")}
        .join(QLatin1Char('|'));
}

}  // namespace tarsel::test
