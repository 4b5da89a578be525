/*
 * Builds the probe list from the set-up data of three supervision products. Each builder holds a
 * Rebuild guard that hands the working rows back to the list whether it returns early, finishes or
 * throws. ZHQ reads INI sections by device address, WNC reads the newest Device snapshot, and
 * MINARO reads the NETWORK records of the chosen configuration date and matches each one to a
 * sample table. Device probes become analog rows named by deviceDataName and the probe index,
 * while faults reach the BuildReport as ok=false or a skipped entry.
 */
#include "viewer/supervisionprobes.h"

#include "shell/unitnames.h"
#include "platform/db.h"
#include "shell/general.h"
#include "viewer/configperiods.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace tarsel::viewer {
namespace {

// The nearest whole number, a half going to the even one.
double roundEven(double v) { return std::nearbyint(v); }

// Adds an analog row of a ZHQ or WNC device.
void addDeviceRow(ProbeDraft& d, const QString& caption, const QString& unit, const QString& source, int j) {
    // The row goes at the current count, and the count advances only after every field is set.
    // Tooltip and lane tag are cleared explicitly rather than left as whatever the placed row
    // held.
    ProbeRow& row = placeRow(d, d.count);
    row.caption = caption;
    row.tag = QStringLiteral("A");
    row.tooltip.clear();
    row.unit = unit;
    row.unitColour = unitTypeColour(unit);
    row.laneTag.clear();
    row.source = source;
    row.column = QString::number(j);
    ++d.count;
}

// The start of a supervision product's rebuild: a working copy of the rows
// (row 0 at least) and the count 0; the list takes it back at once when the
// build ends, whichever way it ends.
struct Rebuild {
    explicit Rebuild(ProbeList& l) : list(l), d(l.draft()) {
        // Row 0 is ensured before counting restarts, so a draft taken from an empty list still has
        // a row to place into. Existing rows stay in the draft; only the count goes back to 0.
        if (d.rows.empty()) d.rows.push_back(designRow());
        d.count = 0;
    }
    // Handing back in the destructor means every early return in the builders still commits the
    // rows built so far. That covers a missing file, a failed open and a caught exception.
    ~Rebuild() { list.setRebuilt(std::move(d)); }
    // Copies are refused because two guards would each hand the same draft back.
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;
    ProbeList& list;
    ProbeDraft d;
};

// Looks a column up by name with case ignored, so SELECT * results can be read whatever case the
// schema spells the name in. A null or absent column gives an empty text, an integer 7 gives "7",
// and a float 2.5 gives "2.5" in shortest form.
QString columnText(SQLite::Statement& st, const char* name) {
    for (int c = 0; c < st.getColumnCount(); ++c) {
        if (QString::fromUtf8(st.getColumnName(c)).compare(QLatin1String(name), Qt::CaseInsensitive) != 0)
            continue;
        const SQLite::Column v = st.getColumn(c);
        if (v.isNull()) return QString();
        if (v.isInteger()) return QString::number(v.getInt64());
        if (v.isFloat()) return QString::number(v.getDouble(), 'g', QLocale::FloatingPointShortest);
        return QString::fromUtf8(v.getText(""));
    }
    return QString();
}

}  // namespace

int zhqProbeCount(const QString& numPb) {
    if (numPb == QLatin1String("1")) return 1;
    if (numPb == QLatin1String("3")) return 2;
    if (numPb == QLatin1String("7")) return 3;
    if (numPb == QLatin1String("15")) return 4;
    return 3;
}

int wncProbeCount(int probes) {
    switch (probes) {
    case 3: return 2;
    case 7: return 3;
    case 15: return 4;
    default: return probes < 0 ? 0 : probes;
    }
}

QString zhqFourProbeUnit(int j) { return j == 3 ? QStringLiteral("C") : QStringLiteral("Bar"); }

// Gives nullopt when storedNumber yields nothing for either part. Each part gets a "0" in front
// and keeps its last two characters: family 1 and address 5 give "dev01_05", while address 123
// gives "dev01_23".
std::optional<QString> deviceDataName(const QString& family, const QString& address) {
    const auto f = storedNumber(family);
    const auto a = storedNumber(address);
    if (!f || !a) return std::nullopt;
    auto two = [](qint64 v) { return (QStringLiteral("0") + QString::number(v)).right(2); };
    return QStringLiteral("dev") + two(*f) + QLatin1Char('_') + two(*a);
}

bool isSampleColumn(const QString& column) {
    static const QRegularExpression re(QStringLiteral(R"(^\d{1,4}$)"));
    return re.match(column).hasMatch();
}

BuildReport ZHQProbes(GraphState& s, const ProbeSources& src) {
    BuildReport report;
    Rebuild rebuild(s.probes);
    ProbeDraft& d = rebuild.d;
    const QString file = src.zhqSetupPath();
    // A missing file lists nothing; one that can't be read is named by the
    // reader.
    if (file.isEmpty()) return report;
    // Every address from 1 to 255 is read one key at a time, in order, so rows come out sorted by
    // address. A section without a name N is passed over.
    for (int section = 1; section <= 255; ++section) {
        const QString sec = QString::number(section);
        const QString name = ReadINI(file, sec, QStringLiteral("N"));
        if (name.isEmpty()) continue;
        QString unit = ReadINI(file, sec, QStringLiteral("U"));
        // A device without U takes "C" for all of its probes, unless it is a four-probe device.
        if (unit.isEmpty()) unit = QStringLiteral("C");
        const int n = zhqProbeCount(ReadINI(file, sec, QStringLiteral("NumPb")));
        // The section number splits into family section/16 and address section%16. For example,
        // section 37 gives 2 and 5, and so the source "dev02_05".
        const QString source = *deviceDataName(QString::number(section / 16), QString::number(section % 16));
        // kMaxProbeRows counts across all devices, so the last device reached may get only some of
        // its probes. Captions read like "Cold room [2]".
        for (int j = 1; j <= n && d.count < kMaxProbeRows; ++j)
            addDeviceRow(d, QStringLiteral("%1 [%2]").arg(name).arg(j), n == 4 ? zhqFourProbeUnit(j) : unit, source,
                         j);
    }
    return report;
}

BuildReport WNCProbes(GraphState& s, const ProbeSources& src) {
    BuildReport report;
    Rebuild rebuild(s.probes);
    ProbeDraft& d = rebuild.d;
    const QString file = src.wncSetupPath();
    // The path must name a regular file before it is opened. A missing path or a directory gives
    // an empty list with report.ok still true.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return report;
    try {
        db::Database setup(file, db::Database::ReadOnly);
        if (!setup.ok()) {
            report.ok = false;
            return report;
        }
        // Only the newest snapshot in Device is listed, the one with the highest TicEvent. An
        // empty table returns a null max and lists nothing.
        SQLite::Statement newest(setup.sql(), "SELECT max(TicEvent) FROM Device");
        if (!newest.executeStep() || newest.getColumn(0).isNull()) return report;
        const qint64 tic = newest.getColumn(0).getInt64();
        // The first statement's read is ended before the second statement is prepared on the same
        // connection.
        newest.reset();
        SQLite::Statement st(setup.sql(), "SELECT * FROM Device WHERE TicEvent = ? ORDER BY family, address");
        st.bind(1, static_cast<int64_t>(tic));
        // Rows arrive ordered by family and then address. The row cap ends this loop as well as
        // the inner probe loop.
        while (st.executeStep() && d.count < kMaxProbeRows) {
            const QString name = columnText(st, "name");
            const QString family = columnText(st, "family");
            const QString address = columnText(st, "address");
            const auto source = deviceDataName(family, address);
            // A device whose family or address is not a number is reported as "name
            // (family/address)" and left out. The remaining devices still build.
            if (!source) {
                report.skipped << QStringLiteral("%1 (%2/%3)").arg(name, family, address);
                continue;
            }
            // A Probes or UM text that is not a number reads as 0 through toInt. Captions join
            // name, "s" and the index: "T1" probe 2 gives "T1s2".
            const int n = wncProbeCount(columnText(st, "Probes").toInt());
            const QString unit = GetUnitName(columnText(st, "UM").toInt());
            for (int j = 1; j <= n && d.count < kMaxProbeRows; ++j)
                addDeviceRow(d, name + QLatin1Char('s') + QString::number(j), unit, *source, j);
        }
    } catch (const std::exception&) {
        report.ok = false;
    }
    return report;
}

BuildReport CalcularSondasInteractive(GraphState& s, const ProbeSources& src) {
    if (src.source == DataSource::Zhq) return ZHQProbes(s, src);
    if (src.source == DataSource::Wnc) return WNCProbes(s, src);
    return {};
}

bool minaroRowShown(const QString& filterText, const QString& search, const QStringList& fixedFilters) {
    const QString f = filterText.toUpper();
    // Fixed filters replace the search entirely. The upper-cased filter text must equal an entry,
    // so a non-empty list with no equal entry hides the row whatever the search says.
    if (!fixedFilters.isEmpty()) {
        for (const QString& entry : fixedFilters)
            if (entry.toUpper() == f) return true;
        return false;
    }
    QString t1 = GetField(search, QStringLiteral("+"), 1);
    const QString t2 = GetField(search, QStringLiteral("+"), 2);
    // Without a second part, T1 is the whole search, so a search without "+" is a plain substring
    // test. For example, "pump" shows "Pump 2 :In", and "pump+in" needs both "PUMP" and "IN".
    if (t2.isEmpty()) t1 = search;
    // An empty search skips the T1 test.
    if (!search.isEmpty() && !f.contains(t1.toUpper())) return false;
    return t2.isEmpty() || f.contains(t2.toUpper());
}

// Doubles every embedded quote and then wraps the whole name, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

BuildReport CalcularSondasMinaro(GraphState& s, const ProbeSources& src) {
    BuildReport report;
    const auto date = parseSlashDate(s.configPeriods.chosen());
    Rebuild rebuild(s.probes);
    ProbeDraft& d = rebuild.d;
    // The guard already exists at this point, so a bad date, a missing file or a failed open still
    // commits the list with count 0.
    if (!date) return report;
    const QString file = src.minaroDataPath();
    if (file.isEmpty() || !QFileInfo(file).isFile()) return report;
    // Only the first fixedFilterCount entries take part. A count of 0 or less takes none, which
    // leaves the search text in charge.
    const QStringList fixed = s.plantData.fixedFilters.mid(0, qMax(0, s.plantData.fixedFilterCount));
    try {
        db::Database data(file, db::Database::ReadOnly);
        if (!data.ok()) {
            report.ok = false;
            return report;
        }
        // resourcecoordinates names a sample table; only the tables the
        // database holds are taken, in the schema's own spelling.
        QHash<QString, QString> tables;
        // Tables are keyed by their upper-cased name so a resourcecoordinates value matches
        // whatever its case. The stored value keeps the schema's spelling for row.source.
        for (const QString& t : data.tables()) tables.insert(t.toUpper(), t);
        SQLite::Statement st(data.sql(),
                             "SELECT * FROM NETWORK WHERE \"FROM\" = ? ORDER BY resourcecoordinates, rowid");
        st.bind(1, db::formatDate(*date).toStdString());
        // Row tops are laid out in millimetres, rounded half to even. Each shown row moves the
        // next top down by the name height plus the gap, while a hidden row takes the current top
        // and leaves it in place.
        double top = roundEven(kRowTopMm);
        while (st.executeStep() && d.count < kMaxProbeRows) {
            const QString device = columnText(st, "devicename");
            const QString resource = columnText(st, "resourcename");
            const QString coordinates = columnText(st, "resourcecoordinates");
            const QString filter = device + QStringLiteral(" :") + resource;
            const auto table = tables.constFind(coordinates.toUpper());
            if (coordinates.isEmpty() || table == tables.constEnd()) {
                report.skipped << QStringLiteral("%1 (%2)").arg(filter, coordinates);
                continue;
            }
            const bool shown = minaroRowShown(filter, s.probes.searchText(), fixed);
            // The index is taken before placing, so it counts every record kept so far, hidden
            // ones included.
            const int k = d.count;
            ProbeRow& row = placeRow(d, k);
            row.topMm = top;
            row.visible = shown;
            if (shown) top = roundEven(top + kNameHeightMm + kRowGapMm);
            // Only a Type of exactly "analog" (case-sensitive) builds an analog row. Anything else
            // becomes a digital row with unit "D" and the red type colour.
            const bool analog = columnText(st, "Type") == QLatin1String("analog");
            row.caption = device + QStringLiteral(" [") + resource + QLatin1Char(']');
            row.tooltip = filter;
            row.tag = analog ? QStringLiteral("A") : QStringLiteral("D");
            row.unit = analog ? columnText(st, "measurementunit") : QStringLiteral("D");
            row.unitColour = analog ? kTypeBlue : kTypeRed;
            row.laneTag.clear();
            row.source = *table;
            row.column = QStringLiteral("0");
            ++d.count;
        }
    } catch (const std::exception&) {
        report.ok = false;
    }
    return report;
}

}  // namespace tarsel::viewer
