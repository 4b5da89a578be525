/*
 * Reads a plant's notes.ini and turns each note that falls in the drawn period into a dotted red
 * line on the plot plus a NoteMark for the window's tag. readNotes gets the count from [notes]
 * cont, walks only the numbered sections that exist (noteNumbers), and keeps the notes whose date
 * parses. PintaNotas runs PintaNota on each of them; notesFile builds the file path only for a
 * valid plant key.
 */
#include "chart/notes.h"

#include "chart/scales.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/general.h"
#include "viewer/viewerload.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tarsel::chart {

QDateTime parseNoteDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const char* dateForms[] = {"yyyy/MM/dd", "yyyy-MM-dd", "dd/MM/yyyy"};
    static const char* timeForms[] = {"", " HH:mm", " HH:mm:ss", " H:mm", " H:mm:ss"};
    // Every date form is tried with every time suffix, in order, and the first valid parse wins;
    // the year-first forms are tried before day-first.
    for (const char* d : dateForms)
        for (const char* tm : timeForms) {
            const QDateTime v = QDateTime::fromString(t, QLatin1String(d) + QLatin1String(tm));
            // The parsed wall-clock fields are rebuilt as UTC, so later arithmetic against the
            // period is not moved by local-time rules.
            if (v.isValid()) return QDateTime(v.date(), v.time(), Qt::UTC);
        }
    // Any other form the locale's date parser takes.
    return DateFromText(t);
}

QList<int> noteNumbers(const QString& file, int count) {
    QList<int> out;
    for (const QString& name : ini::sections(file)) {
        bool ok = false;
        const int n = name.toInt(&ok);
        // Only a section named by the number itself is found by the number.
        if (ok && n >= 1 && n <= count && QString::number(n) == name && !out.contains(n)) out << n;
    }
    // Sorted because sections come back in file order, not number order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Note> readNotes(const QString& file) {
    std::vector<Note> notes;
    double c = std::nearbyint(viewer::leadingValue(ReadINI(file, QStringLiteral("notes"), QStringLiteral("cont"))));
    // The negated test also rejects NaN from a cont with no leading number.
    if (!(c > 0)) return notes;
    const int count = c > 32767 ? 32767 : int(c);
    for (const int n : noteNumbers(file, count)) {
        const QString section = QString::number(n);
        const QDateTime d = parseNoteDate(ReadINI(file, section, QStringLiteral("date")));
        // A section whose date is missing or unparseable is dropped, even though the section
        // exists.
        if (!d.isValid()) continue;
        notes.push_back({n, d, ReadINI(file, section, QStringLiteral("note"))});
    }
    return notes;
}

QString noteTooltip(const QDateTime& date, const QString& text) {
    const QLocale loc;
    QString s = loc.toString(date.date(), QLocale::ShortFormat);
    if (date.time() != QTime(0, 0)) s += QLatin1Char(' ') + date.time().toString(QStringLiteral("HH:mm:ss"));
    return s + QLatin1Char(':') + text;
}

std::optional<NoteMark> PintaNota(Surface& target, const DrawnPeriod& period, const viewer::PlotGeometry& g,
                                  const Note& note) {
    // The pen is set before the span check, so the target is left dotted even when nothing is
    // drawn.
    target.setDashStyle(DashStyle::Dotted);
    target.setLineWidth(1);
    if (!(period.spanMinutes != 0)) return std::nullopt;
    // Minutes from the period start: a note 90 minutes in, on a 1440-minute span with plotWidth
    // 7200, lands 5 × 90 = 450 twips right of plotLeft.
    const float m = float(double(period.start.msecsTo(note.date)) / 60000.0);
    const double xd = double(g.plotLeft) + std::fabs(g.plotWidth / period.spanMinutes) * double(m);
    // Non-finite or out-of-range values are refused before rounding into a long.
    if (!std::isfinite(xd) || std::fabs(xd) > 2147483647.0) return std::nullopt;
    const long x = roundEven(xd);
    if (x < g.plotLeft || x > g.plotRight) return std::nullopt;
    const long y1 = g.axisRect[0][viewer::kRectY1], y2 = g.axisRect[0][viewer::kRectY2];
    target.line(x, y1, x, y2, kRed);
    NoteMark mark;
    mark.tagIndex = note.number - 1;
    mark.x = x;
    // The tag is centred on the line horizontally and straddles the axis bottom y2 vertically.
    mark.tagLeft = double(x) - kNoteTagWidth / 2;
    mark.tagTop = double(y2) - kNoteTagHeight / 2;
    mark.caption = QString::number(note.number);
    mark.tooltip = noteTooltip(note.date, note.text);
    return mark;
}

std::vector<NoteMark> PintaNotas(Surface& target, const DrawnPeriod& period, const viewer::PlotGeometry& g,
                                 const QString& file) {
    std::vector<NoteMark> marks;
    for (const Note& n : readNotes(file))
        if (auto m = PintaNota(target, period, g, n)) marks.push_back(*m);
    return marks;
}

QString notesFile(const QString& dataPath, const QString& plantId) {
    if (!isValidPlantKey(plantId)) return {};
    return joinPath(dataPath, QStringList{"data", plantId, "notes.ini"});
}

}  // namespace tarsel::chart
