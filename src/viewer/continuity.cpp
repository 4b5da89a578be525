/*
 * Scans a plant's files for two viewer checks. CheckDataContinuity runs the system.mdb rows of the
 * drawn PF range through a BreakFinder, which keeps up to two PFs where the date goes backwards.
 * It hands those PFs to the period state together with the button set from rangeButtonsFor.
 * BuscaFechas reads the first and last dates of one probe database for the TODAY quick selection.
 * plantFile gives an empty path when the plant has no folder, and each check then stops without
 * reading.
 */
#include "viewer/continuity.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "viewer/viewerdb.h"

namespace tarsel::viewer {
namespace {

QString plantFile(const GraphState& s, const QString& name) {
    const QString folder = plantFolder(ctx().gDataPath, s.plantData.plantId);
    return folder.isEmpty() ? QString() : joinPath(folder, name);
}

QString tagOf(const QString& stored) {
    const auto d = db::parseDate(stored);
    return d ? period::tagText(*d) : QString();
}

}  // namespace

bool BreakFinder::add(const QDateTime& date, qint64 pf) {
    // Once two breaks are kept, later rows are refused without being compared.
    if (count_ >= 2) return false;
    // A break needs a strictly earlier date, and breaks fill indexes 1 and 2. Example: 10:00,
    // 10:05, 10:02, 10:03, 09:50 keep the PFs of 10:02 and 09:50, and that last add returns false.
    if (date < previous_) breaks_[++count_] = pf;
    previous_ = date;
    return count_ < 2;
}

std::array<bool, 4> rangeButtonsFor(int breaks) {
    std::array<bool, 4> v{};
    // Example: one break shows X, 1 and 2; two breaks show X, 1, 2 and 3. Counts above 2 are
    // treated as 2.
    for (int i = 1; i <= breaks && i <= 2; ++i) v[i] = v[i + 1] = true;
    v[0] = breaks > 0;
    return v;
}

QString continuityNoticeText() { return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("207")); }

bool CheckDataContinuity(GraphState& s, const PfRange& drawn) {
    // The PF range is opened before the gPeriods test, so it opens even with the check off.
    s.period.openPf();
    if (!ctx().gPeriods) return false;
    // Earlier breaks are cleared before any of the returns below.
    s.period.setRanges({}, {});
    s.period.setContinuityPending(false);
    // Only the recorder's own plants keep event records (system.mdb): the
    // ZHQ, WNC and Minaro modes have none to scan.
    if (!isRecorderSource(s.plantData.dataSource)) return false;

    const QString path = plantFile(s, QStringLiteral("system.mdb"));
    PlantReader reader(path);
    BreakFinder finder;
    bool badRow = false;
    // The && chain skips the query when the path, the file or the table is missing. A row with an
    // unreadable date stops the scan and sets badRow.
    const bool ok = !path.isEmpty() && reader.ok() && reader.hasTable(QStringLiteral("data")) &&
                    reader.forEach("SELECT date, PF FROM data WHERE PF >= ? AND PF <= ? ORDER BY PF",
                                   {drawn.lowest, drawn.highest}, [&](SQLite::Statement& st) {
                                       const auto d = db::parseDate(QString::fromStdString(st.getColumn(0).getString()));
                                       if (!d) {
                                           badRow = true;
                                           return false;
                                       }
                                       return finder.add(*d, st.getColumn(1).getInt64());
                                   });
    // Breaks found before a failure stay shown.
    s.period.setRanges(finder.breaks(), rangeButtonsFor(finder.count()));
    if (!ok || badRow) {
        // With no break found, no range button is shown.
        if (finder.count() == 0) s.period.setRanges(finder.breaks(), {});
        myMsg(QStringLiteral("Error on CheckDataContinuity"), 65, QString());
        return false;
    }
    return finder.count() > 0;
}

void BuscaFechas(GraphState& s, const QString& tag) {
    const QString path = plantFile(s, tag + QStringLiteral(".mdb"));
    if (path.isEmpty() || !FileExists(path)) return;
    PlantReader reader(path);
    if (!reader.ok() || !reader.hasTable(QStringLiteral("data"))) return;
    if (s.period.quickSelText().compare(QLatin1String("TODAY"), Qt::CaseInsensitive) != 0) return;
    const QDateTime n = db::naive(now());
    // Midnight of today's date as a naive wall-clock value, matching the stored dates.
    const QDateTime midnight(n.date(), QTime(0, 0), Qt::UTC);
    bool ok = true;
    // Reads only column 0 of the first row, so a NULL min or max leaves the text empty. Once ok is
    // false, later calls run no query.
    auto one = [&](const char* sql, db::Values args) {
        QString out;
        ok = ok && reader.forEach(sql, args, [&out](SQLite::Statement& st) {
            if (!st.getColumn(0).isNull()) out = QString::fromStdString(st.getColumn(0).getString());
            return false;
        });
        return out;
    };
    const QString today = one("SELECT min(date) FROM data WHERE date >= ?", {db::formatDate(midnight)});
    if (!ok) return;
    if (!tagOf(today).isEmpty()) {
        s.period.setFoundRange(tagOf(today), period::tagText(n));
        return;
    }
    // Before the whole-range queries, the from text is emptied and the to text kept. A failed
    // query below leaves them that way.
    s.period.setFoundRange(QString(), s.period.dateToText());
    const QString first = one("SELECT min(date) FROM data", {});
    const QString last = one("SELECT max(date) FROM data", {});
    if (!ok) return;
    s.period.setFoundRange(tagOf(first), tagOf(last));
}

}  // namespace tarsel::viewer
