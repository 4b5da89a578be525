#include "support/recordingview.h"

namespace tarsel::test {

QString shownPeriod(const viewer::GraphState& s) {
    return QStringList{s.txtFrom.text, s.txtFrom.tag, s.txtTo.text, s.txtTo.tag, s.quickSel,
                       s.refreshPending ? QStringLiteral("pending") : QStringLiteral("drawn")}
        .join(QLatin1Char('|'));
}

}  // namespace tarsel::test
