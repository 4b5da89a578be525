#pragma once
// The plant lists of the supervision products (modes "WNC", "ZHQ" and
// "MINARO"). The program only reads their files:
//   WNC:    <pathZhq>/OrvanaMinaroManager.mdb, table plant, column
//           profilename (ordered by name)
//   ZHQ:    <pathZhq>/Client/CPIndex.ini, sections "0".."499", key
//           profilename (first client); <pathZhq2>/Client/CPIndex.ini,
//           [Index] numprofiles = n, sections "0".."n-1" (second client)
//   MINARO: <data root>/database/plants.mdb, table plants, column
//           plantname; display names from the plant list file
// The databases are SQLite files with those tables and columns.
//
// An entry is the plant key, then a TAB and a marker or display name.
#include <QString>
#include <QStringList>

namespace tarsel {
struct AppContext;
}

namespace tarsel::registry {

inline const QString kMarkerWnc = QStringLiteral("(WNC)");
inline const QString kMarkerClient1 = QStringLiteral("(PelmoClient1)");
inline const QString kMarkerClient2 = QStringLiteral("(PelmoClient2)");

// The entries listed and, when the listing stopped on an error, its
// description (the entries found until then stay).
struct PlantListing {
    QStringList entries;
    QString error;
};

// The plant key of an entry: its text before the first TAB.
QString plantKeyOfEntry(const QString& entry);
// The entry's text after the first TAB up to the next one ("" without).
QString secondFieldOfEntry(const QString& entry);

// Which supervisor client an entry of the ZHQ list belongs to: tested on
// the field after the TAB only, exactly, so a profile whose name holds a
// marker is not taken for the other client.
enum class ZhqClient { None, First, Second };
ZhqClient zhqClientOf(const QString& entry);

// LoadMinaroPlants: modes "WNC" and "ZHQ".
PlantListing loadMinaroPlants(const AppContext& c);
// LoadMinaro600Plants: mode "MINARO", rows whose name or display name
// contains `search` (without regard to case; "" matches all).
PlantListing loadMinaro600Plants(const AppContext& c, const QString& search);

}  // namespace tarsel::registry
