#pragma once
// Configuration periods: the dates from which a probe configuration was in
// force, listed in the configuration period box (`txtNetwork`).
//
// Entries are "yyyy/MM/dd HH:mm:ss"; the period box tags "yyyy/MM/dd HH:mm".
// Every date is a naive wall-clock value, so no time zone moves it.
#include "platform/db.h"
#include "viewer/graphstate.h"
#include "viewer/probesources.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tarsel::viewer {

// "yyyy/MM/dd HH:mm:ss" of a date; "" for an invalid one.
QString entryText(const QDateTime& dt);
// A date written "yyyy/MM/dd", "yyyy/MM/dd HH:mm" or "yyyy/MM/dd HH:mm:ss"
// (one or two digits per field after the year); nullopt for any other text
// or an impossible date.
std::optional<QDateTime> parseSlashDate(const QString& text);

// Empty period tags take "2000/01/01" and "2099/01/01".
void defaultPeriodTags(GraphState& s);

// One configuration snapshot: its date and its signature (the values of
// all its rows, three tables in turn, "//" after each row).
struct Snapshot {
    QDateTime date;
    QString signature;
};
// Every snapshot of config.mdb, oldest first, read with three queries (one
// per table, ordered by date, grouped here). Only dates of the analog table
// are snapshots. nullopt and `error` when a table can't be read.
std::optional<std::vector<Snapshot>> readSnapshots(db::Database& config, QString* error = nullptr);

// The listed periods and the chosen entry.
struct PeriodList {
    QStringList entries;
    QString text;  // "" when none was chosen
};
// The own-recorder rule: the configuration in force at `start` (shown by
// its newest snapshot date when every change lies before it), then every
// change at or after `start`, oldest first; the end does not cut.
PeriodList listPeriods(const std::vector<Snapshot>& snapshots, const QDateTime& start);

// One period of the Minaro network table.
struct MinaroPeriod {
    QString id;
    QDateTime from;
};
// The Minaro rule over the rows of the network table: the newest period
// that began before `start`, then the periods from start to end, newest
// first; the text ends on the last entry.
PeriodList listMinaroPeriods(const std::vector<MinaroPeriod>& rows, const QDateTime& start, const QDateTime& end);

// Whether CalcNetworks keeps the date in the box: a custom period (quick
// selection "5"), a view profile chosen and a date in the box.
bool keepsNetworkChoice(const QString& quickSelText, bool profileChosen, const QString& networkText);

// CalcNetworks: lists the configuration periods of the plant's config.mdb
// again and chooses one (or keeps `remembered` when not empty). False, with one
// "Error on: CalcNetworks" message, when the database can't be read; the
// caller runs GUIProbes only after true.
bool CalcNetworks(GraphState& s, const ProbeSources& src, const QString& remembered = QString());
// CalcNetworksMinaro: the same from <data root>/database/<plant>/data.mdb,
// table network. A missing file lists nothing and is no error.
bool CalcNetworksMinaro(GraphState& s, const ProbeSources& src);

// txtNetwork_KeyPress: the box can't be typed into; every key becomes 0.
inline int txtNetwork_KeyPress(int /*keyAscii*/) { return 0; }

}  // namespace tarsel::viewer
