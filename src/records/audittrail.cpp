/*
 * Builds the audit trail: eventRow turns each system.mdb event into a description with an old and
 * a new value, probe renames from the configuration history are appended, and the whole list is
 * sorted by PF. The system.mdb database object lives in its own block, so it goes out of scope
 * before config.mdb is read. A failure on system.mdb returns with no rows; a failure on config.mdb
 * keeps the events already read. The same rows feed the grid cells and the Legal.csv export, which
 * adds the PF as a sixth field.
 */
#include "records/audittrail.h"

#include "platform/db.h"
#include "records/columns.h"
#include "records/alarmlist.h"
#include "shell/general.h"
#include "shell/language.h"

#include <algorithm>

namespace tarsel::records {
namespace {
// The language section that holds both the event descriptions and the status words.
const QString kParams = QStringLiteral("PARAMETRES");
const QString kDateShown = QStringLiteral("yyyy/MM/dd HH:mm:ss");


// A state of the status flag.
QString flagText(const QString& state, const TextLookup& t) {
    // Only the exact text "1" gives PARAMETRES/3; every other state, empty included, gives
    // PARAMETRES/4.
    return t(kParams, state == QLatin1String("1") ? QStringLiteral("3") : QStringLiteral("4"));
}
}  // namespace

AuditRow eventRow(const QString& storedDate, const QString& value, qint64 pf, const TextLookup& t) {
    AuditRow r;
    // The first three characters of the event text are its type; a value shorter than three
    // characters matches no type.
    const QString type = value.left(3);
    // An event of a type the list does not know is a row left empty: no
    // date, no PF, nothing that would read as a real event.
    if (type != QLatin1String("001") && type != QLatin1String("002") && type != QLatin1String("003")) {
        // The mark makes the sort put this row before all others; its text fields stay empty.
        r.pfNull = true;
        return r;
    }
    // Reformatted here, so the old value of a clock change below is already the shown date.
    r.date = shownDate(storedDate);
    r.pf = pf;
    const QString bar = QStringLiteral("|");
    if (type == QLatin1String("001")) {
        r.type = type;
        r.info = t(kParams, QStringLiteral("1"));
        // Type 001 carries no values, so both value columns show "--".
        r.oldValue = r.newValue = QStringLiteral("--");
    } else if (type == QLatin1String("002")) {
        r.type = type;
        r.info = t(kParams, QStringLiteral("2"));
        // For a clock change the old value is the event's own shown date; the new one is field 2
        // of the '|'-separated text.
        r.oldValue = r.date;
        // The new clock time as written ("yyyy/MM/dd HH:mm:ss"); another
        // text is shown as it stands.
        const QString after = GetField(value, bar, 2);
        const auto when = tagDate(after);
        r.newValue = when ? when->toString(kDateShown) : after;
    } else if (type == QLatin1String("003")) {
        r.type = type;
        // Field 2 is the parameter code and picks the description key; fields 3 and 4 are the old
        // and new values as written.
        const QString code = GetField(value, bar, 2);
        r.info = t(kParams, code);
        r.oldValue = GetField(value, bar, 3);
        r.newValue = GetField(value, bar, 4);
        // Code 5 holds a status flag, so both values are shown as words through flagText instead
        // of as raw digits.
        if (code == QLatin1String("5")) {
            r.oldValue = flagText(r.oldValue, t);
            r.newValue = flagText(r.newValue, t);
        }
    }
    return r;
}

AuditTrail readAuditTrail(const QString& systemMdb, const QString& configMdb, const AuditFilter& filter,
                          const TextLookup& t) {
    AuditTrail out;
    {
        db::Database dbf(systemMdb, db::Database::ReadOnly);
        if (!dbf.ok()) {
            out.error = dbf.error();
            return out;
        }
        static const char* kQuery =
            "SELECT date, value, PF FROM data WHERE (?1 = '' OR date >= ?1) AND (?2 = '' OR date <= ?2) "
            "AND (?3 = '' OR substr(value, 1, 3) = ?3) ORDER BY PF";
        try {
            SQLite::Statement st(dbf.sql(), kQuery);
            db::Value(tagBound(filter.fromTag)).bind(st, 1);
            db::Value(tagBound(filter.toTag)).bind(st, 2);
            // With no type chosen the empty string switches the type filter off; otherwise the
            // item's first three characters must equal the event's.
            db::Value(filter.typeText.isEmpty() ? QString() : filter.typeCode()).bind(st, 3);
            while (st.executeStep()) {
                const SQLite::Column pf = st.getColumn(2);
                AuditRow r = eventRow(columnText(st, 0), columnText(st, 1), pf.getInt64(), t);
                // A NULL PF column marks the row as well, since getInt64 on NULL gives 0, which
                // would otherwise sort as a real PF.
                r.pfNull = r.pfNull || pf.isNull();
                out.rows.append(r);
            }
        } catch (const std::exception& e) {
            out.rows.clear();
            // The file name is prefixed because the same error field can also carry a config.mdb
            // error.
            out.error = QStringLiteral("%1: %2").arg(systemMdb, QString::fromUtf8(e.what()));  // names the file
            return out;
        }
    }
    if (filter.withRenames()) {
        const ConfigHistory h = readConfigHistory(configMdb, HistoryTables::AnalogOnly);
        // On error readConfigHistory leaves no dates, so no renames follow, but the events stay
        // and this error replaces any earlier text.
        if (!h.error.isEmpty()) out.error = h.error;  // the events stay listed
        for (const RenameRow& n : probeRenames(h, filter.fromTag, filter.toTag))
            out.rows.append(AuditRow{n.date, QStringLiteral("003"), n.info(), n.oldName, n.newName, n.pf, false});
    }
    // PF order; the events come before renames of the same PF.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const AuditRow& a, const AuditRow& b) {
        // Marked rows sort before all others; stable_sort keeps the query's order within equal
        // PFs, and because renames were appended after the events, an event precedes a rename of
        // the same PF.
        if (a.pfNull != b.pfNull) return a.pfNull;
        return a.pf < b.pf;
    });
    return out;
}

QStringList auditHeaders() {
    return {tr_("ALARMS", "2"), tr_("LEGAL", "5"), tr_("LEGAL", "8"), tr_("LEGAL", "6"), tr_("LEGAL", "7")};
}

QList<int> auditWidths() { return {1700, 1500, 2500, 1800, 1800}; }

// The cells are the row's fields as they stand; the date was already formatted by eventRow or by
// the rename.
QStringList auditCells(const AuditRow& r) { return {r.date, r.type, r.info, r.oldValue, r.newValue}; }

bool writeLegalCsv(const QString& path, const QList<AuditRow>& rows, const QStringList& headers,
                   const viewcsv::Separators& seps, QString* error) {
    using viewcsv::Field;
    QList<viewcsv::Line> lines{viewcsv::textLine(headers)};
    for (const AuditRow& r : rows) {
        // A date that parses is written as a date field; an empty or other text is written as it
        // stands.
        const auto when = tagDate(r.date);
        lines << viewcsv::Line{when ? Field::dateOf(*when) : Field::textOf(r.date), Field::textOf(r.type),
                               Field::textOf(r.info), Field::textOf(r.oldValue), Field::textOf(r.newValue),
                               Field::number(r.pfNull ? QString() : QString::number(r.pf))};
    }
    return viewcsv::writeLines(path, seps, lines, error);
}

// The first item is empty and stands for every type; AuditFilter reads the type code from the
// first three characters of the others.
QStringList auditTypeItems() { return {QString(), tr_("LEGAL", "2"), tr_("LEGAL", "3"), tr_("LEGAL", "4")}; }

}  // namespace tarsel::records
