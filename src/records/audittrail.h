#pragma once
// The audit trail of a plant: the device events of system.mdb (power-ons,
// clock changes, parameter and status changes) with the period and type
// filters bound as values, each turned into a description and an old and a
// new value, and the probe renames of the configuration history. Kept in
// memory in PF order; the window shows it and the export writes it.
#include "records/confighistory.h"
#include "tables/viewcsv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarsel::records {

struct AuditFilter {
    QString fromTag, toTag;  // period tags, "" = no limit
    QString typeText;        // the type item; its first three characters are the type code, "" = every type
    QString typeCode() const { return typeText.left(3); }
    // Renames are listed for every type and for type 003.
    bool withRenames() const { return typeText.isEmpty() || typeCode() == QLatin1String("003"); }
};

struct AuditRow {
    QString date;  // "yyyy/MM/dd HH:mm:ss" ("" when missing)
    QString type, info, oldValue, newValue;
    qint64 pf = 0;
    bool pfNull = false;
};

// A language lookup (section, key) -> text; Translate in the program.
using TextLookup = std::function<QString(const QString& section, const QString& key)>;

// One event of system.mdb as a row: `date` as stored, `value` the event
// text. A value of another type gives a row with every column empty, the
// date and the PF too.
AuditRow eventRow(const QString& storedDate, const QString& value, qint64 pf, const TextLookup& text);

struct AuditTrail {
    QList<AuditRow> rows;  // PF order
    QString error;         // why system.mdb or config.mdb could not be read
};

// GetData on <plant folder>/system.mdb and, for the renames,
// <plant folder>/config.mdb.
AuditTrail readAuditTrail(const QString& systemMdb, const QString& configMdb, const AuditFilter& filter,
                          const TextLookup& text);

// ---- grid and export ---------------------------------------------------
// Header texts (ALARMS/2, LEGAL/5, LEGAL/8, LEGAL/6, LEGAL/7) and widths.
QStringList auditHeaders();
QList<int> auditWidths();
QStringList auditCells(const AuditRow& r);
// Legal.csv: the header line (five texts), then six fields per row, the
// sixth the PF.
bool writeLegalCsv(const QString& path, const QList<AuditRow>& rows, const QStringList& headers,
                   const viewcsv::Separators& seps, QString* error = nullptr);

// The type items: "", LEGAL/2, LEGAL/3, LEGAL/4.
QStringList auditTypeItems();

}  // namespace tarsel::records
