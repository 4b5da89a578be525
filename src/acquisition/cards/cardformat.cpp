/*
 * Reads the numbers and dates of card text by hand, independent of the user's locale. scanNumber
 * finds the longest prefix of the text that forms a number; leadingNumber, wholeNumber and
 * integerText build on it. Dates are matched by a regular expression, day-first or year-first is
 * settled by the field widths, and db::makeDate builds the value.
 */
#include "acquisition/cards/cardformat.h"

#include "platform/db.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tarsel::cards {
namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads the number starting at `i`; returns the characters of the number
// proper (sign to last digit) in `number` and the index after it.
int scanNumber(const QString& t, int i, QString* number) {
    const int start = i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    int digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    // A "." joins the number only when a digit stands on either side: "5." and ".5" are read, a
    // lone "." or "-." is not.
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        int j = i + 1, frac = 0;
        while (j < t.size() && isDigit(t[j])) ++j, ++frac;
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    // With no digit, `number` is left untouched and the scan reports no characters read.
    if (digits == 0) return start;
    // An exponent counts only when digits follow it.
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-'))) ++j;
        const int expStart = j;
        while (j < t.size() && isDigit(t[j])) ++j;
        // "2e" and "2e+" read as "2": an exponent without digits is left unread.
        if (j > expStart) i = j;
    }
    *number = t.mid(start, i - start);
    return i;
}

}  // namespace

double leadingNumber(const QString& text, int* used) {
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    QString number;
    const int end = scanNumber(text, i, &number);
    // `used` counts the leading blanks too: "  21,5C" gives 21 with used = 4.
    if (used) *used = number.isEmpty() ? 0 : end;
    if (number.isEmpty()) return 0;
    // QString::toDouble reads the C locale.
    const double v = number.toDouble();
    // A non-finite result, such as an overflowing exponent, becomes 0.
    return std::isfinite(v) ? v : 0;
}

std::optional<double> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    QString number;
    // The whole trimmed text must be consumed: "4x" stops at index 1 of 2 and is refused.
    if (scanNumber(t, 0, &number) != t.size() || number.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString integerText(const QString& text) {
    const std::optional<double> v = wholeNumber(text);
    // The bound stays below the largest qint64, so the cast is defined; "1e3" gives "1000" and
    // "2.5" gives "".
    if (!v || std::floor(*v) != *v || std::fabs(*v) >= 9.2e18) return {};
    return QString::number(static_cast<qint64>(*v));
}

QString trimBlanks(const QString& s) {
    // Only spaces are removed, so a tab at either end stays.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

std::optional<QTime> parseCardTime(const QString& text) {
    // Hours and minutes take one or two digits and seconds are optional (0 when absent); QTime
    // rejects values such as 24:00 or 12:60.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<QDateTime> parseCardDateTime(const QString& text) {
    // The separator is captured and reused by \2, so "15/07-2024" is refused.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})(?:\\s+(\\d{1,2}:\\d{1,2}(?::\\d{1,2})?))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString a = m.captured(1), c = m.captured(4);
    int day, month = m.captured(3).toInt(), year;
    // Four leading digits mean year first, and then the last field is the day: "2024-07-15".
    if (a.size() == 4) {  // year first
        if (c.size() > 2) return std::nullopt;
        year = a.toInt();
        day = c.toInt();
    } else {
        // Day first needs a day of at most two digits and a year of exactly two or four.
        if (a.size() > 2 || c.size() == 3 || c.size() == 1) return std::nullopt;
        day = a.toInt();
        year = c.toInt();
        // Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930.
        if (c.size() == 2) year += year < 30 ? 2000 : 1900;
    }
    // A date without a time is taken at midnight.
    QTime time(0, 0, 0);
    if (!m.captured(5).isEmpty()) {
        const std::optional<QTime> t = parseCardTime(m.captured(5));
        // A time of the right form but out of range, such as "25:00", refuses the whole text.
        if (!t) return std::nullopt;
        time = *t;
    }
    // Day and month ranges are not checked here; the value is built by db::makeDate.
    return db::makeDate(year, month, day, time.hour(), time.minute(), time.second());
}

}  // namespace tarsel::cards
