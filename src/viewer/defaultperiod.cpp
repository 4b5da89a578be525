#include "viewer/defaultperiod.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/general.h"
#include "viewer/period.h"

namespace tarsel::viewer {
namespace {
const QString kSection = QStringLiteral("DEFAULT");

void readBox(const char* key, const QDateTime& fallback, PeriodBox& box) {
    const auto d = period::tagDate(ReadINI(defaultIniPath(), kSection, QString::fromLatin1(key)));
    box.set(d.value_or(fallback));
}
}  // namespace

void GetDefault(GraphViewer& v) {
    GraphState& s = v.state;
    const QDateTime n = db::naive(now());
    PeriodBox from = s.period.from(), to = s.period.to();
    readBox("TableFrom", n.addDays(-1), from);
    readBox("TableTo", n, to);
    s.period.setBoxes(from, to);
    const QString quick = ReadINI(defaultIniPath(), kSection, QStringLiteral("QuickSel"));
    if (quick.isEmpty()) return;
    for (const QString& entry : s.setup.quickSelList) {
        if (entry.left(1) != quick) continue;
        cmbQuickSel_Click(v, entry);
    }
}

bool SaveDefault(const GraphState& s) {
    const QString file = defaultIniPath();
    bool ok = ini::write(file, kSection, QStringLiteral("TableFROM"), s.period.from().tag);
    ok = ini::write(file, kSection, QStringLiteral("TableTO"), s.period.to().tag) && ok;
    return ini::write(file, kSection, QStringLiteral("QuickSel"), s.period.quickSel().left(1)) && ok;
}

}  // namespace tarsel::viewer
