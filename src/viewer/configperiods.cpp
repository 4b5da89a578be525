/*
 * Builds the configuration period list from two sources. For the recorder's own plants,
 * readSnapshots merges three config.mdb tables into one signature per date, and listPeriods keeps
 * only the dates where that signature changes, placed around the period's start. For Minaro, the
 * network table's (id, from) rows go through listMinaroPeriods. CalcNetworks and
 * CalcNetworksMinaro then write the entries and the choice to configPeriods in one set call, so
 * its listener runs once. The start and end come from the period box tags through parseSlashDate;
 * a tag that doesn't parse gives an invalid date.
 */
#include "viewer/configperiods.h"

#include "platform/messages.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <map>

namespace tarsel::viewer {
namespace {

// These are the tags defaultPeriodTags fills in. They must stay in the "yyyy/MM/dd" form that
// parseSlashDate reads.
const QString kDefaultStart = QStringLiteral("2000/01/01");
const QString kDefaultEnd = QStringLiteral("2099/01/01");

// The text of one column value; NULL adds nothing. `boolean` columns give
// True/False.
QString valueText(const SQLite::Column& c, bool boolean) {
    if (c.isNull()) return QString();
    if (boolean) {
        // A flag stored as text that reads as a number becomes True or False by whether it is zero
        // ("0" False, "-1" True). Other text is kept, trimmed.
        if (c.isText()) {
            const QString t = QString::fromUtf8(c.getText("")).trimmed();
            bool ok = false;
            const double v = t.toDouble(&ok);
            return ok ? (v != 0 ? QStringLiteral("True") : QStringLiteral("False")) : t;
        }
        // Any other non-null flag value is read as a number: zero gives False, anything else True.
        return c.getDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (c.isInteger()) return QString::number(c.getInt64());
    if (c.isFloat()) return QString::number(c.getDouble(), 'g', QLocale::FloatingPointShortest);
    return QString::fromUtf8(c.getText(""));
}

// Column indexes of `names` in the statement (case-insensitive); -1 when
// missing.
std::vector<int> columnIndexes(SQLite::Statement& st, const QStringList& names) {
    std::vector<int> idx(names.size(), -1);
    for (int c = 0; c < st.getColumnCount(); ++c) {
        const QString n = QString::fromUtf8(st.getColumnName(c));
        for (int i = 0; i < names.size(); ++i)
            if (idx[i] < 0 && n.compare(names[i], Qt::CaseInsensitive) == 0) idx[i] = c;
    }
    return idx;
}

// Adds every row of one table to the signatures of its dates. The rows of
// one date keep the table's own order (rowid).
void addTable(db::Database& config, const char* sql, const QStringList& columns,
              std::map<QDateTime, QString>& signatures, bool listDates) {
    SQLite::Statement st(config.sql(), sql);
    const std::vector<int> idx = columnIndexes(st, QStringList{QStringLiteral("fecha")} + columns);
    // Without the date column no row can be placed, so the whole read fails. A missing value
    // column is only skipped.
    if (idx[0] < 0) throw std::runtime_error("no column fecha");
    while (st.executeStep()) {
        const auto date = db::parseDate(QString::fromUtf8(st.getColumn(idx[0]).getText("")));
        // A row whose date doesn't parse is dropped.
        if (!date) continue;
        auto it = signatures.find(*date);
        if (it == signatures.end()) {
            // A row of a table read without listDates, at a date the analog table lacks, is
            // dropped.
            if (!listDates) continue;
            it = signatures.emplace(*date, QString()).first;
        }
        QString& sig = it->second;
        for (int i = 1; i < int(idx.size()); ++i)
            if (idx[i] >= 0)
                sig += valueText(st.getColumn(idx[i]), columns[i - 1].compare(QLatin1String("activo"),
                                                                               Qt::CaseInsensitive) == 0);
        // The separator is added even when no value column was found, so the number of rows at a
        // date still shapes the signature.
        sig += QStringLiteral("//");
    }
}

}  // namespace

QString entryText(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
}

std::optional<QDateTime> parseSlashDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})/(\d{1,2})/(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return db::makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                        m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
}

void defaultPeriodTags(GraphState& s) {
    PeriodBox from = s.period.from(), to = s.period.to();
    if (from.tag.isEmpty()) from.setTagKeepingText(kDefaultStart);
    if (to.tag.isEmpty()) to.setTagKeepingText(kDefaultEnd);
    // Both boxes are written in one call, whether or not either tag changed.
    s.period.setBoxes(from, to);
}

std::optional<std::vector<Snapshot>> readSnapshots(db::Database& config, QString* error) {
    std::map<QDateTime, QString> signatures;
    const QStringList probe{"nombre", "numsonda", "tipo", "activo"};
    try {
        // The analog table must run first: it alone creates dates, and the other two only extend
        // signatures that already exist.
        addTable(config, "SELECT * FROM config_net0_A ORDER BY fecha, rowid", probe, signatures, true);
        addTable(config, "SELECT * FROM config_net0_D ORDER BY fecha, rowid", probe, signatures, false);
        addTable(config, "SELECT * FROM config_net1_A ORDER BY fecha, rowid",
                 {"nombre", "direccion", "numsonda", "tipo", "activo"}, signatures, false);
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    std::vector<Snapshot> out;
    out.reserve(signatures.size());
    // The map keeps dates sorted, so the vector is oldest first.
    for (auto& [date, sig] : signatures) out.push_back({date, sig});
    return out;
}

PeriodList listPeriods(const std::vector<Snapshot>& snapshots, const QDateTime& start) {
    PeriodList out;
    QString last;
    bool first = true;
    std::optional<QDateTime> pending;
    // Example: Jan sig A, Feb sig B, Mar sig B, Apr sig C, start mid-March. Jan, then Feb, become
    // pending. Mar is skipped as unchanged. Apr lists Feb, then Apr, and the text is Apr.
    for (const Snapshot& s : snapshots) {
        // Consecutive snapshots with the same signature are one configuration, so only changes are
        // considered.
        if (!first && s.signature == last) continue;
        first = false;
        last = s.signature;
        // Before the start only the newest change is remembered; it is the configuration in force
        // at the start.
        if (s.date < start) {
            pending = s.date;
            continue;
        }
        if (pending) {
            out.entries << entryText(*pending);
            pending.reset();
        }
        out.entries << entryText(s.date);
        out.text = out.entries.last();
    }
    if (pending) {
        // Every change lies before the start: the configuration in force,
        // shown by the newest snapshot date.
        out.entries << entryText(snapshots.back().date);
        out.text = out.entries.last();
    }
    return out;
}

PeriodList listMinaroPeriods(const std::vector<MinaroPeriod>& rows, const QDateTime& start, const QDateTime& end) {
    // Distinct (id, from) pairs, newest first; equal dates keep both.
    std::vector<MinaroPeriod> sorted;
    for (const MinaroPeriod& r : rows) {
        bool seen = false;
        // Each row is compared with every row kept so far, so the cost grows with the square of
        // the row count.
        for (const MinaroPeriod& t : sorted) seen = seen || (t.id == r.id && t.from == r.from);
        if (!seen) sorted.push_back(r);
    }
    // stable_sort keeps the query's order among rows with equal dates.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MinaroPeriod& a, const MinaroPeriod& b) { return a.from > b.from; });
    PeriodList out;
    for (const MinaroPeriod& r : sorted) {
        // Since sorted is newest first, the first row before start is the newest such row, and the
        // break stops after it.
        if (r.from < start) {
            out.entries << entryText(r.from);
            out.text = out.entries.last();
            break;
        }
    }
    // Example: rows Jan, Mar, May with start Feb and end Apr give Jan, then Mar. May is past the
    // end, and the text is Mar.
    for (const MinaroPeriod& r : sorted) {
        if (r.from >= start && r.from <= end) {
            out.entries << entryText(r.from);
            out.text = out.entries.last();
        }
    }
    return out;
}

bool keepsNetworkChoice(const QString& quickSelText, bool profileChosen, const QString& networkText) {
    return quickSelText.startsWith(QLatin1Char('5')) && profileChosen && !networkText.isEmpty();
}

bool CalcNetworks(GraphState& s, const ProbeSources& src, const QString& remembered) {
    QString error;
    std::optional<std::vector<Snapshot>> snapshots;
    {
        const QString path = src.configPath();
        db::Database config(path, db::Database::ReadOnly);
        if (!config.ok())
            error = config.error().isEmpty() ? QStringLiteral("cannot open ") + path : config.error();
        else
            snapshots = readSnapshots(config, &error);
    }
    if (!snapshots) {
        // The message names the file: its errors don't.
        const QString file = QFileInfo(src.configPath()).fileName();
        if (!error.contains(file)) error = file + QStringLiteral(": ") + error;
        // On failure the list is emptied but the current choice is kept.
        s.configPeriods.set({}, s.configPeriods.chosen());
        myMsg(QStringLiteral("Error on: CalcNetworks 0-") + error, 16, QString());
        return false;
    }
    // The tags are defaulted only when there is at least one snapshot.
    if (!snapshots->empty()) defaultPeriodTags(s);
    const auto start = parseSlashDate(s.period.from().tag);
    const PeriodList list = listPeriods(*snapshots, start.value_or(QDateTime()));
    // The choice falls back in order: remembered, then the newest listed entry, then the current
    // choice.
    QString chosen = s.configPeriods.chosen();
    if (!list.text.isEmpty()) chosen = list.text;
    if (!remembered.isEmpty()) chosen = remembered;
    s.configPeriods.set(list.entries, chosen);
    return true;
}

bool CalcNetworksMinaro(GraphState& s, const ProbeSources& src) {
    defaultPeriodTags(s);
    // The list is emptied first, so a missing file or a failed read leaves no entries and keeps
    // the previous choice.
    s.configPeriods.set({}, s.configPeriods.chosen());
    const QString path = src.minaroDataPath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return true;
    const auto start = parseSlashDate(s.period.from().tag);
    const auto end = parseSlashDate(s.period.to().tag);
    std::vector<MinaroPeriod> rows;
    try {
        db::Database data(path, db::Database::ReadOnly);
        if (!data.ok()) throw std::runtime_error(data.error().toStdString());
        // Only the periods that can be listed: before the start (the newest
        // one is taken) and within the period; the dates are bound.
        SQLite::Statement st(data.sql(),
                             "SELECT DISTINCT Networkid, \"from\" FROM network WHERE \"from\" <= ? "
                             "ORDER BY \"from\" DESC");
        // Only the end bounds the query. The start is applied by listMinaroPeriods, which also
        // needs the newest row before it.
        st.bind(1, db::formatDate(end.value_or(QDateTime())).toStdString());
        while (st.executeStep()) {
            // Rows whose date doesn't parse are left out.
            const auto from = db::parseDate(QString::fromUtf8(st.getColumn(1).getText("")));
            if (from) rows.push_back({QString::fromUtf8(st.getColumn(0).getText("")), *from});
        }
    } catch (const std::exception& e) {
        myMsg(QStringLiteral("Error on: CalcNetworksMinaro 0-") + QString::fromUtf8(e.what()), 16, QString());
        return false;
    }
    const PeriodList list = listMinaroPeriods(rows, start.value_or(QDateTime()), end.value_or(QDateTime()));
    // With nothing listed, the previous choice stays.
    s.configPeriods.set(list.entries, list.text.isEmpty() ? s.configPeriods.chosen() : list.text);
    return true;
}

}  // namespace tarsel::viewer
