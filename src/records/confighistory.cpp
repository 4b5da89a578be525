/*
 * Reads the configuration tables of config.mdb into a list of dates, each holding the rows stored
 * under it, and derives from it the network dates, the resources and the probe renames.
 * Config_Net0_A alone decides which dates exist: each distinct stored fecha that parses as a date
 * gets an index entry, and the other tables only add rows to dates already indexed. calcNetworks
 * compares date signatures to keep only real changes, loadResources lists the names of one date,
 * and probeRenames follows each analog probe's name across all dates.
 */
#include "records/confighistory.h"

#include "platform/db.h"
#include "records/columns.h"

#include <QHash>
#include <array>

namespace tarsel::records {
namespace {


// Column 0 is the fecha, already read by the caller, so reading starts at column 1 and the
// optional address shifts the rest: activo is column 4 without it and column 5 with it, and PF
// follows activo.
ConfigRow row(SQLite::Statement& st, bool withAddress, bool withPf) {
    // fecha, nombre, [direccion,] numsonda, tipo, activo[, PF]
    ConfigRow r;
    int c = 1;
    r.nombre = columnText(st, c++);
    if (withAddress) r.direccion = columnText(st, c++);
    r.numsonda = columnText(st, c++);
    r.tipo = columnText(st, c++);
    const SQLite::Column a = st.getColumn(c++);
    // activo keeps its stored text for the signature, while active is true only for a non-null
    // value whose number is not zero.
    r.activo = a.isNull() ? QString() : QString::fromStdString(a.getString());
    r.active = !a.isNull() && a.getDouble() != 0;
    if (withPf) r.pf = st.getColumn(c).getInt64();
    return r;
}

}  // namespace

QString ConfigDate::signature() const {
    QString s;
    // The unit separator between fields keeps different splits from joining into one text, so
    // "ab"+"c" and "a"+"bc" give different signatures.
    const QChar unit(0x1f);
    for (const ConfigRow& r : analog) s += r.nombre + unit + r.numsonda + unit + r.tipo + unit + r.activo + "//";
    // The '|' between the tables keeps a row moved from one table to another from giving an equal
    // signature.
    s += QLatin1Char('|');
    for (const ConfigRow& r : digital) s += r.nombre + unit + r.numsonda + unit + r.tipo + unit + r.activo + "//";
    s += QLatin1Char('|');
    for (const ConfigRow& r : netProbes)
        s += r.nombre + unit + r.direccion + unit + r.numsonda + unit + r.tipo + unit + r.activo + "//";
    return s;
}

QString ConfigDate::text() const { return fecha.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

const ConfigDate* ConfigHistory::at(const QDateTime& fecha) const {
    // A linear search on exact QDateTime equality; null when no date matches.
    for (const ConfigDate& d : dates)
        if (d.fecha == fecha) return &d;
    return nullptr;
}

ConfigHistory readConfigHistory(const QString& configMdb, HistoryTables tables) {
    ConfigHistory h;
    db::Database dbf(configMdb, db::Database::ReadOnly);
    if (!dbf.ok()) {
        h.error = dbf.error();
        return h;
    }
    // Rows arrive ordered by fecha, so a date is appended on its first row and found by its stored
    // text on every later one.
    QHash<QString, int> index;  // stored fecha -> position in h.dates
    try {
        {
            SQLite::Statement st(dbf.sql(),
                                 "SELECT fecha, nombre, numsonda, tipo, activo, PF FROM config_net0_A "
                                 "WHERE fecha IS NOT NULL ORDER BY fecha, rowid");
            while (st.executeStep()) {
                const QString stored = columnText(st, 0);
                auto it = index.find(stored);
                if (it == index.end()) {
                    const auto when = db::parseDate(stored);
                    // A text that doesn't parse never enters the index, so it is skipped again on
                    // each of its rows.
                    if (!when) continue;  // not a date: no configuration period
                    it = index.insert(stored, int(h.dates.size()));
                    h.dates.append(ConfigDate{stored, *when, {}, {}, {}, {}});
                }
                h.dates[*it].analog.append(row(st, false, true));
            }
        }
        // AnalogOnly stops here, which is all probeRenames needs.
        if (tables == HistoryTables::All) {
            auto each = [&](const char* sql, auto add) {
                SQLite::Statement st(dbf.sql(), sql);
                while (st.executeStep()) {
                    const auto it = index.constFind(columnText(st, 0));
                    // Rows of a fecha that Config_Net0_A lacks are dropped.
                    if (it != index.constEnd()) add(h.dates[*it], st);
                }
            };
            each("SELECT fecha, nombre, numsonda, tipo, activo FROM config_net0_D ORDER BY fecha, rowid",
                 [](ConfigDate& d, SQLite::Statement& st) { d.digital.append(row(st, false, false)); });
            each("SELECT fecha, nombre, direccion, numsonda, tipo, activo FROM config_net1_A ORDER BY fecha, rowid",
                 [](ConfigDate& d, SQLite::Statement& st) { d.netProbes.append(row(st, true, false)); });
            each("SELECT fecha, nombre FROM config_net1 ORDER BY fecha, rowid",
                 [](ConfigDate& d, SQLite::Statement& st) { d.netDevices.append(columnText(st, 1)); });
        }
    } catch (const std::exception& e) {
        // After any query failure no partial history remains: the dates are emptied and the error
        // names the file.
        h.dates.clear();
        h.error = QStringLiteral("%1: %2").arg(configMdb, QString::fromUtf8(e.what()));  // names the file
    }
    return h;
}

NetworkList calcNetworks(const ConfigHistory& h, PeriodBox& from, PeriodBox& to) {
    NetworkList out;
    QString previous, pending, last;
    bool first = true;
    for (const ConfigDate& d : h.dates) {
        const QString dateText = d.text();
        const QString sig = d.signature();
        last = dateText;
        // The defaults are set inside the loop, so an empty history leaves both tags as they were.
        if (from.tag.isEmpty()) from.setTagKeepingText(QStringLiteral("2000/01/01"));
        if (to.tag.isEmpty()) to.setTagKeepingText(QStringLiteral("2099/01/01"));
        // A date whose configuration equals the one before it is skipped; the first date is always
        // taken.
        if (!first && sig == previous) continue;
        first = false;
        const auto fromDate = tagDate(from.tag);
        // A change before From is held in pending, replacing any earlier one, so of all changes
        // before From only the configuration in force at From is listed.
        if (fromDate && d.fecha < *fromDate) {
            pending = dateText;
            previous = sig;
            continue;
        }
        // The held configuration is listed just before the first change at or after From.
        if (!pending.isEmpty()) {
            out.dates << pending;
            pending.clear();
        }
        out.dates << dateText;
        out.current = dateText;
        previous = sig;
    }
    // When the last changes lie before From, the list ends with the text of the history's last
    // date as current; that date may be a repeat that the loop skipped.
    if (!pending.isEmpty()) {
        out.dates << last;
        out.current = last;
    }
    return out;
}

QStringList loadResources(const ConfigHistory& h, const QString& networkText) {
    // The empty first entry stands for every resource and is returned alone when there is no
    // history or no matching date.
    QStringList names{QString()};
    if (h.dates.isEmpty()) return names;
    QDateTime when = h.dates.last().fecha;
    // A network text that is a date picks that configuration, else the newest is used; a date that
    // matches no configuration returns only the empty entry.
    if (const auto chosen = tagDate(networkText)) when = *chosen;
    const ConfigDate* d = h.at(when);
    if (!d) return names;
    for (const ConfigRow& r : d->analog)
        if (r.active) names << r.nombre;
    for (const ConfigRow& r : d->digital)
        if (r.active) names << r.nombre;
    for (const QString& n : d->netDevices) names << n;
    return names;
}

QList<RenameRow> probeRenames(const ConfigHistory& h, const QString& fromTag, const QString& toTag) {
    QList<RenameRow> out;
    // The last known name of each probe 0..7, carried across dates.
    std::array<QString, 8> previous;
    for (const ConfigDate& d : h.dates) {
        const QString dateText = d.text();
        for (int p = 0; p < 8; ++p) {
            const ConfigRow* r = nullptr;
            // The first analog row with this probe number and a non-empty numsonda is taken;
            // numsonda.toInt() gives 0 for non-numeric text.
            for (const ConfigRow& a : d.analog)
                if (a.probe() == p && !a.numsonda.isEmpty()) {
                    r = &a;
                    break;
                }
            if (!r) continue;  // the probe keeps its last known name
            QString& prev = previous[size_t(p)];
            // The date and the tags are compared as plain texts, not as dates.
            const bool inside = dateText >= fromTag && dateText <= toTag;
            if (inside && r->nombre != prev && !prev.isEmpty())
                out.append(RenameRow{dateText, p, prev, r->nombre, r->pf});
            // The name chain advances outside the period too, so a rename is measured against the
            // name just before it, wherever that date lies.
            prev = r->nombre;
        }
    }
    return out;
}

}  // namespace tarsel::records
