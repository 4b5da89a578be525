#pragma once
// Probe lists of the supervision products on the same computer:
//   ZHQ:    <clientPath>/CLIENT/<plant>/setup.zqt, an INI file, one section
//           per device address 1..255 (keys N, U, NumPb)
//   WNC:    <pathZhq>/<plant>/mdb/setup.mdb, table Device (TicEvent, name,
//           Probes, family, address, UM)
//   MINARO: <data root>/database/<plant>/data.mdb, table NETWORK (FROM,
//           devicename, resourcename, resourcecoordinates, Type,
//           measurementunit); each resource's samples in the table that
//           resourcecoordinates names
// The databases are SQLite files; they are only read.
#include "viewer/proberows.h"

#include <QString>
#include <optional>

namespace tarsel::viewer {

// Probes of a ZHQ device from its NumPb text: "1" 1, "3" 2, "7" 3, "15" 4,
// anything else 3.
int zhqProbeCount(const QString& numPb);
// Probes of a WNC device from its Probes value: 3 -> 2, 7 -> 3, 15 -> 4,
// any other value is the count itself (negative: none).
int wncProbeCount(int probes);
// The unit of probe j (1..4) of a four-probe ZHQ device: Bar, Bar, C, Bar.
QString zhqFourProbeUnit(int j);
// "dev" + family + "_" + address, each the last two digits of "0" + the
// number; nullopt unless both are whole numbers >= 0.
std::optional<QString> deviceDataName(const QString& family, const QString& address);
// Whether a sample column number is 1 to 4 digits.
bool isSampleColumn(const QString& column);

// ZHQProbes / WNCProbes: the count from 0, rows from 0 on, analog only.
// A missing set-up file gives no row and no message.
BuildReport ZHQProbes(GraphState& s, const ProbeSources& src);
BuildReport WNCProbes(GraphState& s, const ProbeSources& src);
// CalcularSondasInteractive: ZHQProbes or WNCProbes by mode; other modes
// build nothing.
BuildReport CalcularSondasInteractive(GraphState& s, const ProbeSources& src);

// The Minaro search: S split at "+" into T1 and T2 (T1 = S when T2 is
// empty); a filter text matches when it holds T1 and T2, case aside. With
// fixed filters the search text plays no part: the filter text must equal
// one of them, case aside.
bool minaroRowShown(const QString& filterText, const QString& search, const QStringList& fixedFilters);

// CalcularSondasMinaro: one row per NETWORK record of the configuration
// date in networkText, ordered by resourcecoordinates; rows that fail the
// search or the fixed filters are built hidden, keep their index and take
// no room. A record whose resourcecoordinates names no table of the
// database is left out (reported).
BuildReport CalcularSondasMinaro(GraphState& s, const ProbeSources& src);

// A table name from a file, quoted as an SQL identifier.
QString quoteIdentifier(const QString& name);

}  // namespace tarsel::viewer
