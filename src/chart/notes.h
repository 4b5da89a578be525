#pragma once
// The plant's notes on the graph: notes.ini in the plant folder ([notes]
// cont; sections 1..cont with date and note), each note inside the shown
// period drawn as a red dotted line across the plot with a numbered tag at
// its foot. The tags are widgets; here they are marks the window shows.
#include "chart/paintinput.h"
#include "chart/surface.h"
#include "viewer/graphstate.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tarsel::chart {

// Tag size (twips) of the design.
inline constexpr double kNoteTagWidth = 195, kNoteTagHeight = 240;

struct Note {
    int number = 0;   // the section number, from 1
    QDateTime date;   // naive
    QString text;
};

// The notes of a notes file whose date is valid, in section order. The
// count is the leading number of [notes] cont, rounded half to even and
// clamped to 0..32767; a missing file gives none.
std::vector<Note> readNotes(const QString& file);
// A note's date text: "yyyy/mm/dd", "yyyy-mm-dd" or "dd/mm/yyyy" with an
// optional time "HH:MM" or "HH:MM:SS", or any other form the date parser
// of the current locale takes (DateFromText); invalid otherwise.
QDateTime parseNoteDate(const QString& text);
// The note numbers 1 to `count` that have a section in the notes file, in
// order: the sections the file holds are walked, not every number up to
// a `cont` that may be huge (a note without a section has no date and is
// skipped anyway).
QList<int> noteNumbers(const QString& file, int count);

// One drawn note: tag `tagIndex` (note number - 1), where it goes, what it
// shows. The texts are plain; the window escapes the tooltip.
struct NoteMark {
    int tagIndex = 0;
    long x = 0;
    double tagLeft = 0, tagTop = 0;
    QString caption;
    QString tooltip;
};

// PintaNota: the note's X on the plot of a drawing of `period`; outside
// plotLeft..plotRight nothing is drawn. Otherwise a red dotted line down axis 0 on `target` and the mark.
std::optional<NoteMark> PintaNota(Surface& target, const DrawnPeriod& period, const viewer::PlotGeometry& g,
                                  const Note& note);
// PintaNotas: every valid note of `file` drawn on `target`.
std::vector<NoteMark> PintaNotas(Surface& target, const DrawnPeriod& period, const viewer::PlotGeometry& g,
                                 const QString& file);
// The plant's notes file.
QString notesFile(const QString& dataPath, const QString& plantId);
// The tooltip text: the date in the locale's short form (the time added
// unless it is midnight), ":", the text.
QString noteTooltip(const QDateTime& date, const QString& text);

}  // namespace tarsel::chart
