#pragma once
// The alarm list of a plant: alarms.mdb read-only with the period and
// resource filters bound as values, alarm codes 1 and 4 left out, each code
// turned into its text and each begin/end flag into a word. Kept in memory
// in date order; the window shows it and the export writes it.
#include "records/period.h"
#include "tables/viewcsv.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tarsel::records {

inline constexpr int kAlarmTextCount = 501;  // codes 0..500

// [CODEALARMS] 0..500 of <application folder>/language/<language>.lan
// only (no fallback file, no default text).
QVector<QString> loadAlarmTexts(int language);
// The text of a code: its entry when it has one, else "Code: <n>" (also for
// a code outside 0..500).
QString alarmText(const QVector<QString>& texts, qint64 code);

struct AlarmFilter {
    QString fromTag, toTag;  // period tags, "" = no limit
    QString resource;        // "" = every resource
};

struct AlarmRow {
    QString date;  // as stored ("yyyy-MM-dd HH:mm:ss"), null when missing
    QString device, resource;
    qint64 alarmCode = 0;
    QString alarmText, beginEnd;
    qint64 pf = 0;
};

struct AlarmList {
    QList<AlarmRow> rows;  // oldest first
    QString error;         // why alarms.mdb could not be read
};

struct AlarmWords {
    QString begin, end;  // ALARMS/50, ALARMS/51
};

// GetAlarms on <plant folder>/alarms.mdb.
AlarmList readAlarms(const QString& alarmsMdb, const AlarmFilter& filter, const QVector<QString>& texts,
                     const AlarmWords& words);

// ---- grid and export ---------------------------------------------------
// Header texts ALARMS/2..6 and widths (twips) of the five columns.
QStringList alarmHeaders();
QList<int> alarmWidths();
// The five shown cells of a row (date "yyyy/MM/dd HH:mm:ss").
QStringList alarmCells(const AlarmRow& r);
// Alarms.csv: the header line, then one line of five fields per row, the
// device and resource names without the recorder's padding blanks.
bool writeAlarmsCsv(const QString& path, const QList<AlarmRow>& rows, const QStringList& headers,
                    const viewcsv::Separators& seps, QString* error = nullptr);

// A stored date shown in the grids ("yyyy/MM/dd HH:mm:ss"); the stored text
// itself when it is no date.
QString shownDate(const QString& stored);

}  // namespace tarsel::records
