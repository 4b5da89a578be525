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

QStringList GetDefault(GraphState& s) {
    const QDateTime n = db::naive(now());
    PeriodBox from = s.period.from(), to = s.period.to();
    readBox("TableFrom", n.addDays(-1), from);
    readBox("TableTo", n, to);
    s.period.setBoxes(from, to);
    const QString quick = ReadINI(defaultIniPath(), kSection, QStringLiteral("QuickSel"));
    QStringList entries;
    if (quick.isEmpty()) return entries;
    for (const QString& entry : s.setup.quickSelList)
        if (entry.left(1) == quick) entries << entry;
    return entries;
}

bool SaveDefault(const GraphState& s) {
    // An end widened to whole days for an energy probe shows 23:59 of its
    // day over a tag at the midnight after it: the end the box shows is
    // kept, so the next opening shows (and its reload widens) the same day.
    const PeriodBox& end = s.period.to();
    const auto shownEnd = shownDate(end);
    const bool widened = shownEnd && shownEnd != period::tagDate(end.tag);
    const QString to = widened ? period::tagText(*shownEnd) : end.tag;
    return ini::save(defaultIniPath(), ini::Batch()
                                           .set(kSection, QStringLiteral("TableFROM"), s.period.from().tag)
                                           .set(kSection, QStringLiteral("TableTO"), to)
                                           .set(kSection, QStringLiteral("QuickSel"), s.period.quickSel().left(1)));
}

}  // namespace tarsel::viewer
