/*
 * Splits list entries of the form "key<TAB>second field" and builds the listings of the external
 * modes. "WNC" names come from a database query. Any other mode reads profile names from one or
 * two CPIndex.ini files, each tagged with its client's marker so that zhqClientOf can later tell
 * which root an entry came from. loadMinaro600Plants reads the plants table under gDataPath and
 * filters it by a case-insensitive search. Database problems are returned in PlantListing::error
 * rather than thrown.
 */
#include "shell/registry/supervision.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/plantlist.h"

#include <QFileInfo>

namespace tarsel::registry {
namespace {

const QChar kTab(u'\t');
// The first client's index is scanned over this fixed number of sections, skipping empty names,
// instead of reading a profile count.
constexpr int kFirstClientSections = 500;
constexpr int kMaxProfiles = 32767;  // profile counts are 16-bit

// Runs `query` on the database `file` (read only) and hands every row's
// first column as text to `row`. "" or the error's description.
template <typename RowFn>
QString readColumn(const QString& file, const char* query, RowFn row) {
    // A missing file is reported before any attempt to open a database.
    if (!QFileInfo(file).isFile()) return QStringLiteral("file not found: ") + file;
    db::Database database(file, db::Database::ReadOnly);
    if (!database.ok()) return database.error();
    try {
        SQLite::Statement st(database.sql(), query);
        while (st.executeStep()) row(QString::fromUtf8(st.getColumn(0).getText("")));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

void addClientProfiles(QStringList& out, const QString& indexFile, int from, int count, const QString& marker) {
    for (int i = from; i < from + count; ++i) {
        const QString name = ReadINI(indexFile, QString::number(i), QStringLiteral("profilename"));
        // Profiles without a name are skipped.
        if (!name.isEmpty()) out << name + kTab + marker;
    }
}

}  // namespace

// The text before the first TAB, or the whole entry when it has none; "P1\t -> Boiler" gives "P1".
QString plantKeyOfEntry(const QString& entry) { return entry.section(kTab, 0, 0); }

QString secondFieldOfEntry(const QString& entry) {
    // Only the text between the first and second TAB; "P1\t -> Boiler" gives " -> Boiler", and an
    // entry without a TAB gives "".
    return entry.contains(kTab) ? entry.section(kTab, 1, 1) : QString();
}

ZhqClient zhqClientOf(const QString& entry) {
    const QString marker = secondFieldOfEntry(entry);
    if (marker == kMarkerClient2) return ZhqClient::Second;
    if (marker == kMarkerClient1) return ZhqClient::First;
    return ZhqClient::None;
}

PlantListing loadMinaroPlants(const AppContext& c) {
    PlantListing out;
    if (c.gMode == QLatin1String("WNC")) {
        const QString file = joinPath(c.gPathZhq, QStringLiteral("OrvanaMinaroManager.mdb"));
        out.error = readColumn(file, "select profilename from plant order by profilename",
                               [&](const QString& name) { out.entries << name + kTab + kMarkerWnc; });
        return out;
    }
    const QString first = joinPath(c.gPathZhq, QStringList{"Client", "CPIndex.ini"});
    addClientProfiles(out.entries, first, 0, kFirstClientSections, kMarkerClient1);
    // The second client is optional; without its root only the first client's profiles are listed.
    if (c.gPathZhq2.isEmpty()) return out;
    const QString second = joinPath(c.gPathZhq2, QStringList{"Client", "CPIndex.ini"});
    // Unlike the first client, the second gives its own count, held within kMaxProfiles; a count
    // of 12 scans sections 0 to 11.
    const int n = int(numericSetting(ReadINI(second, QStringLiteral("Index"), QStringLiteral("numprofiles")), 0,
                                     0, kMaxProfiles));
    addClientProfiles(out.entries, second, 0, n, kMarkerClient2);
    return out;
}

PlantListing loadMinaro600Plants(const AppContext& c, const QString& search) {
    PlantListing out;
    const QString file = joinPath(c.gDataPath, QStringList{"database", "plants.mdb"});
    // Both sides are uppercased, so matching ignores case and may hit the key or the name; an
    // empty search matches every row.
    const QString wanted = search.toUpper();
    const PlantList names(c.gDataPath);
    out.error = readColumn(file, "select plantname from plants", [&](const QString& v) {
        // Rows with an empty plant name are left out.
        if (v.isEmpty()) return;
        const QString d = names.plantName(v);
        if (!(v + kTab + d).toUpper().contains(wanted)) return;
        // Without a display name the entry is the bare key, so secondFieldOfEntry gives "" for it.
        out.entries << (d.isEmpty() ? v : v + kTab + d);
    });
    return out;
}

}  // namespace tarsel::registry
