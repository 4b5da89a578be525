/*
 * Prints the extra-info page on a Surface: a frame, the plant line, the ratio, a tab-aligned
 * statistics table and the plant's notes. line() handles page breaks and redraws the frame on each
 * new page. printTabbedLine places tab-separated parts on stops measured from the current font.
 * leadingValue parses the numeric prefix of INI text, and readPlantNotes builds the note list from
 * notes.ini, keeping only entries whose date parses.
 */
#include "chart/extrainfo.h"

#include "chart/graphlayout.h"
#include "chart/notes.h"
#include "chart/primitives.h"
#include "shell/general.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tarsel::chart {
namespace {

const QString kIndent(10, QLatin1Char(' '));
const QString kRule(48, QLatin1Char('_'));

void frame(Surface& s) { plotSquare(s, 400, 400, s.scaleWidth() - 1000, s.scaleHeight() - 1000, QString()); }

// One line of the page: font weight and colour, then the text after the
// indent; a new page first when it would not fit.
void line(Surface& s, const QString& text, bool bold, quint32 colour) {
    // The break happens only when the cursor is below the top, so a line taller than a whole page
    // prints instead of starting page after page.
    if (s.currentY() + s.textHeight() > s.scaleHeight() && s.currentY() > 0) {
        s.newPage();
        frame(s);
        s.setCurrentX(0);
        s.setCurrentY(0);
    }
    s.setFontBold(bold);
    s.setForeColor(colour);
    // An empty text only moves the cursor down one line height.
    if (text.isEmpty()) {
        s.setCurrentX(0);
        s.setCurrentY(s.currentY() + s.textHeight());
        return;
    }
    printTabbedLine(s, kIndent + text);
}

// A blank line keeps the current weight and colour.
void blank(Surface& s) { line(s, QString(), s.font().bold, s.foreColor()); }

}  // namespace

double leadingValue(const QString& text) {
    // Examples: " 12.5abc" gives 12.5, ".5" gives 0.5, "abc" gives 0, and "1e999" overflows to
    // infinity, which gives 0.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString noteDateText(const QDateTime& d) {
    return d.toString(QStringLiteral("dd/")) + QLocale().monthName(d.date().month(), QLocale::ShortFormat) +
           d.toString(QStringLiteral("/yyyy HH:mm"));
}

QList<PlantNote> readPlantNotes(const QString& notesIni) {
    QList<PlantNote> out;
    const double v = leadingValue(ReadINI(notesIni, QStringLiteral("notes"), QStringLiteral("cont")));
    // Which sections are read is up to noteNumbers. A note whose date does not parse is skipped.
    const int cont = v > 1e6 ? 1000000 : roundHalfEven(v);
    for (const int i : noteNumbers(notesIni, cont)) {
        const QString sec = QString::number(i);
        const QDateTime d = parseNoteDate(ReadINI(notesIni, sec, QStringLiteral("date")));
        if (d.isValid()) out << PlantNote{d, ReadINI(notesIni, sec, QStringLiteral("note"))};
    }
    return out;
}

void printTabbedLine(Surface& s, const QString& text) {
    static const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A stop is eight average letter widths. Example: letters 520 twips wide over 52 give 10, so
    // the stop is 80, and a cursor at 95 moves to 160.
    const double stop = 8 * s.textWidth(kAlphabet) / kAlphabet.size();
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0 && stop > 0) s.setCurrentX((std::floor(s.currentX() / stop) + 1) * stop);
        // Only the last part ends the line.
        s.print(parts[i], i == parts.size() - 1);
    }
}

void PrintExtraInfo(Surface& s, const ExtraInfo& info, const QList<PlantNote>& notes) {
    frame(s);
    s.setForeColor(kBlack);
    s.setCurrentX(0);
    s.setCurrentY(0);
    s.setFontSize(10);
    s.setFontName(QStringLiteral("Arial"));
    s.setFontBold(false);

    for (int i = 0; i < 3; ++i) blank(s);
    line(s, info.plantLine, true, kBlack);
    line(s, kRule, false, kBlue);
    blank(s);
    line(s, QStringLiteral("Ratio: ") + info.ratio, true, kRed);
    blank(s);
    const QChar tab = QLatin1Char('\t');
    line(s, QStringLiteral("Estadísticas         ") + tab + info.maxCaption + tab + info.minCaption + tab +
                info.avgCaption,
         true, kBlue);
    line(s, kRule, false, kBlue);
    blank(s);
    for (const ExtraStatsRow& r : info.rows) {
        // Names are padded or cut to exactly 20 characters before the first tab.
        const QString name = (r.name + QString(20, QLatin1Char(' '))).left(20);
        line(s, name + tab + r.max + tab + r.min + tab + r.avg, false, kBlack);
    }
    blank(s);
    blank(s);
    line(s, QStringLiteral("Notas"), true, kBlue);
    line(s, kRule, false, kBlue);
    line(s, QString(), false, kBlack);
    for (const PlantNote& n : notes) line(s, noteDateText(n.date) + QStringLiteral(":   ") + n.text, false, kBlack);
}

}  // namespace tarsel::chart
