/*
 * Reads the alarm rows of alarms.mdb into memory, turns them into grid cells and writes them as a
 * CSV file. loadAlarmTexts gives the code texts that readAlarms looks up through alarmText for
 * each row. readAlarms returns either all the rows it read or an error with no rows, never a
 * partial list. alarmCells and writeAlarmsCsv both take the rows readAlarms produced, so the shown
 * list and the exported file hold the same rows in the same order.
 */
#include "records/alarmlist.h"

#include "platform/db.h"
#include "records/columns.h"
#include "shell/general.h"
#include "shell/language.h"

#include <algorithm>

namespace tarsel::records {

QVector<QString> loadAlarmTexts(int language) {
    // Sized up front so every code 0..500 has a slot; a slot whose entry is empty is replaced by
    // "Code: <n>" in alarmText.
    QVector<QString> texts(kAlarmTextCount);
    const QString file = languageFile(QString::number(language) + QStringLiteral(".lan"));
    for (int code = 0; code < kAlarmTextCount; ++code)
        texts[code] = ReadINI(file, QStringLiteral("CODEALARMS"), QString::number(code));
    return texts;
}

QString alarmText(const QVector<QString>& texts, qint64 code) {
    // The range check comes before the index, so a negative code or one of 501 and above never
    // reads outside the vector; code 600, for instance, gives "Code: 600".
    if (code >= 0 && code < texts.size() && !texts[int(code)].isEmpty()) return texts[int(code)];
    return QStringLiteral("Code: ") + QString::number(code);
}

AlarmList readAlarms(const QString& alarmsMdb, const AlarmFilter& filter, const QVector<QString>& texts,
                     const AlarmWords& words) {
    AlarmList out;
    // Opened read-only; when opening fails the list has no rows and carries the database's error
    // text.
    db::Database dbf(alarmsMdb, db::Database::ReadOnly);
    if (!dbf.ok()) {
        out.error = dbf.error();
        return out;
    }
    // Every filter is a bound value; an empty one applies no limit.
    static const char* kQuery =
        "SELECT date, device, resource, alarmcode, BeginEnd, PF FROM data "
        "WHERE (?1 = '' OR date >= ?1) AND (?2 = '' OR date <= ?2) AND (?3 = '' OR resource = ?3) "
        "AND alarmcode <> 4 AND alarmcode <> 1 ORDER BY PF, date, BeginEnd";
    // Any exception from preparing, binding or stepping the statement lands in the catch below.
    try {
        SQLite::Statement st(dbf.sql(), kQuery);
        db::Value(tagBound(filter.fromTag)).bind(st, 1);
        db::Value(tagBound(filter.toTag)).bind(st, 2);
        db::Value(filter.resource).bind(st, 3);
        while (st.executeStep()) {
            AlarmRow r;
            r.date = columnText(st, 0);
            r.device = columnText(st, 1);
            r.resource = columnText(st, 2);
            r.alarmCode = st.getColumn(3).getInt64();
            const SQLite::Column be = st.getColumn(4);
            // A BeginEnd of 1 gives the begin word and 0 the end word; NULL or any other value
            // leaves that cell empty.
            if (!be.isNull() && be.getInt64() == 1) r.beginEnd = words.begin;
            else if (!be.isNull() && be.getInt64() == 0) r.beginEnd = words.end;
            r.pf = st.getColumn(5).getInt64();
            r.alarmText = alarmText(texts, r.alarmCode);
            out.rows.append(r);
        }
    } catch (const std::exception& e) {
        // Rows read before the failure are dropped, so the caller never shows a partial list
        // beside an error.
        out.rows.clear();
        out.error = QString::fromUtf8(e.what());
        return out;
    }
    // Shown by date; the query's order decides among equal dates.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const AlarmRow& a, const AlarmRow& b) { return a.date < b.date; });
    return out;
}

QStringList alarmHeaders() {
    return {tr_("ALARMS", "2"), tr_("ALARMS", "3"), tr_("ALARMS", "4"), tr_("ALARMS", "5"), tr_("ALARMS", "6")};
}

QList<int> alarmWidths() { return {1700, 1500, 1500, 2800, 1300}; }

QString shownDate(const QString& stored) {
    // A missing date stays a null cell rather than going through the parser.
    if (stored.isNull()) return {};
    const auto d = db::parseDate(stored);
    // A text that parses as a date is reformatted with slashes; any other text is shown unchanged.
    return d ? d->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : stored;
}

QStringList alarmCells(const AlarmRow& r) {
    return {shownDate(r.date), r.device, r.resource, r.alarmText, r.beginEnd};
}

bool writeAlarmsCsv(const QString& path, const QList<AlarmRow>& rows, const QStringList& headers,
                    const viewcsv::Separators& seps, QString* error) {
    using viewcsv::Field;
    QList<viewcsv::Line> lines{viewcsv::textLine(headers)};
    for (const AlarmRow& r : rows) {
        // A parsed date goes out as a date field and an unparsable one as its stored text, so no
        // row loses its date cell.
        const auto when = db::parseDate(r.date);
        // The recorder pads its device and probe names with blanks; the file,
        // like the table export's captions, keeps none of them.
        lines << viewcsv::Line{when ? Field::dateOf(*when) : Field::textOf(r.date), Field::textOf(r.device.trimmed()),
                               Field::textOf(r.resource.trimmed()), Field::textOf(r.alarmText),
                               Field::textOf(r.beginEnd)};
    }
    // The header line is always the first line, even when there are no rows; success and the error
    // text come from writeLines.
    return viewcsv::writeLines(path, seps, lines, error);
}

}  // namespace tarsel::records
