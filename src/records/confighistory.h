#pragma once
// The configuration history of a plant (config.mdb) as the record viewers
// use it: configuration dates with the rows of each date, read with one
// ordered query per table and grouped here. From it come the configuration
// periods and resources of the alarm list and the probe renames of the
// audit trail.
#include "records/period.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarsel::records {

struct ConfigRow {
    QString nombre;  // "" for a null name
    QString numsonda, direccion, tipo, activo;  // as stored, "" for null
    bool active = false;  // activo <> 0
    qint64 pf = 0;
    int probe() const { return numsonda.toInt(); }
};

struct ConfigDate {
    QString stored;   // fecha as stored
    QDateTime fecha;
    QList<ConfigRow> analog;   // Config_Net0_A, natural order
    QList<ConfigRow> digital;  // Config_Net0_D
    QList<ConfigRow> netProbes;   // Config_Net1_A
    QStringList netDevices;       // config_net1 Nombre
    // Equal signatures: the same configuration.
    QString signature() const;
    // "yyyy/MM/dd HH:mm:ss".
    QString text() const;
};

struct ConfigHistory {
    // The dates of Config_Net0_A, oldest first.
    QList<ConfigDate> dates;
    QString error;  // why config.mdb could not be read; dates then empty
    const ConfigDate* at(const QDateTime& fecha) const;
};

enum class HistoryTables { AnalogOnly, All };
// Reads <plant folder>/config.mdb read-only.
ConfigHistory readConfigHistory(const QString& configMdb, HistoryTables tables);

// ---- alarm list --------------------------------------------------------
struct NetworkList {
    QStringList dates;  // "yyyy/MM/dd HH:mm:ss", oldest first
    QString current;    // the combo's text
};
// CalcNetworks: the configuration in force at From and every later change.
// Empty tags of `from` and `to` get the defaults "2000/01/01" and
// "2099/01/01" when any configuration date exists.
NetworkList calcNetworks(const ConfigHistory& h, PeriodBox& from, PeriodBox& to);
// LoadResources: "" (every resource), then the active analog probes, the
// active digital inputs and every Network1 device of the configuration
// date `networkText` (the newest date when it is not a date).
QStringList loadResources(const ConfigHistory& h, const QString& networkText);

// ---- audit trail -------------------------------------------------------
struct RenameRow {
    QString date;  // "yyyy/MM/dd HH:mm:ss"
    int probe = 0;  // 0..7
    QString oldName, newName;
    qint64 pf = 0;
    QString info() const { return QStringLiteral("Probe %1 name").arg(probe + 1); }
};
// The renames of the eight analog probes whose configuration date text lies
// between the tags (compared as texts); the name chain runs over the whole
// history, and a name that was "" before gives no row.
QList<RenameRow> probeRenames(const ConfigHistory& h, const QString& fromTag, const QString& toTag);

}  // namespace tarsel::records
