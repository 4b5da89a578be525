#pragma once
// The extra-information page that goes with a printed graph or table while
// the statistics panel is open: the plant, the nominal-value ratio, the
// statistics rows as the panel holds them and the plant's notes, as lines
// of text in a shadowed page frame.
#include "chart/surface.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarsel::chart {

struct ExtraStatsRow {
    QString name, max, min, avg;
};

// What the statistics panel shows.
struct ExtraInfo {
    QString plantLine;  // "<key>:<plant name>"
    QString ratio;      // the ratio label's caption
    QString maxCaption, minCaption, avgCaption;
    QList<ExtraStatsRow> rows;
};

struct PlantNote {
    QDateTime date;
    QString text;
};

// The valid notes of a notes.ini ([notes] cont, rounded half to even;
// sections [1]..[cont] with date and note); a note whose date is not a
// date is skipped. A missing file or a cont that is no number gives none.
QList<PlantNote> readPlantNotes(const QString& notesIni);
// The number at the start of `text` ("2.5abc" is 2.5); 0 when it does not
// start with one.
double leadingValue(const QString& text);
// A note's date as "dd/mmm/yyyy HH:MM" (the month's short name).
QString noteDateText(const QDateTime& d);

// Prints `text` at the print position with a line end; each tab moves the
// print position to the next multiple of eight average character widths.
void printTabbedLine(Surface& s, const QString& text);

// PrintExtraInfo's page on `s` (already on a fresh landscape page). Lines
// that would run past the page's lower edge go on a new page, with its
// frame.
void PrintExtraInfo(Surface& s, const ExtraInfo& info, const QList<PlantNote>& notes);

}  // namespace tarsel::chart
