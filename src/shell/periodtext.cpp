/*
 * Converts between the period fields' displayed text, the "yyyy/MM/dd HH:mm" tag kept beside it,
 * and the picker lists. PeriodBox pairs the two forms: setting a date fills both, and setting a
 * tag parses it with tagDate to refill the text. Quick ranges and picked values become dates that
 * go through the same set path. db::makeDate builds every date parsed from text.
 */
#include "shell/periodtext.h"

#include "platform/db.h"

#include <QLocale>

namespace tarsel::period {
namespace {
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QStringList numbers(int from, int to, int step, int width) {
    QStringList l;
    // From and to are inclusive, so pickerMinutes lists 00, 05 ... 55, twelve entries.
    for (int i = from; i <= to; i += step) l << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return l;
}

// Strict "d" digits of `t` at `pos`.
std::optional<int> digits(const QString& t, int pos, int count) {
    // Running past the end or meeting a non-digit gives nullopt, so a sign or blank inside a field
    // is refused.
    if (pos + count > t.size()) return std::nullopt;
    int v = 0;
    for (int i = pos; i < pos + count; ++i) {
        if (!t[i].isDigit()) return std::nullopt;
        v = v * 10 + t[i].digitValue();
    }
    return v;
}
}  // namespace

QString displayText(const QDateTime& dt) {
    // Only this text depends on the system locale, for month abbreviations; the tag uses a fixed
    // numeric form.
    return QLocale::system().toString(dt, QStringLiteral("dd/MMM/yy HH:mm"));
}

QString tagText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy/MM/dd HH:mm")); }

PeriodBox PeriodBox::of(const QDateTime& dt) {
    PeriodBox b;
    b.set(dt);
    return b;
}

PeriodBox PeriodBox::ofTag(const QString& tag) {
    PeriodBox b;
    b.setTag(tag);
    return b;
}

PeriodBox PeriodBox::ofDayEnd(const QDate& day) {
    PeriodBox b;
    b.setDayEnd(day);
    return b;
}

void PeriodBox::set(const QDateTime& dt) {
    text = displayText(dt);
    tag = tagText(dt);
}

void PeriodBox::setTag(const QString& newTag) {
    const auto d = tagDate(newTag);
    text = d ? displayText(*d) : QString();
    // An unreadable tag is still stored, with empty display text.
    tag = newTag;
}

void PeriodBox::setDayEnd(const QDate& day) {
    text = displayText(QDateTime(day, QTime(23, 59), Qt::UTC));
    // The text shows 23:59 of the day, while the tag is 00:00 of the following day.
    tag = tagText(QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC));
}

std::optional<QDateTime> tagDate(const QString& tag) {
    const QString t = tag.trimmed();
    // Accepted lengths are date only (10), with hours and minutes (16), or with seconds (19).
    // Separators are checked at fixed positions, and calendar ranges are left to db::makeDate.
    if (!(t.size() == 10 || t.size() == 16 || t.size() == 19)) return std::nullopt;
    if (t[4] != QLatin1Char('/') || t[7] != QLatin1Char('/')) return std::nullopt;
    const auto y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2);
    if (!y || !mo || !d) return std::nullopt;
    int h = 0, mi = 0, s = 0;
    if (t.size() > 10) {
        if (t[10] != QLatin1Char(' ') || t[13] != QLatin1Char(':')) return std::nullopt;
        const auto hh = digits(t, 11, 2), mm = digits(t, 14, 2);
        if (!hh || !mm) return std::nullopt;
        h = *hh;
        mi = *mm;
        if (t.size() == 19) {
            const auto ss = digits(t, 17, 2);
            if (t[16] != QLatin1Char(':') || !ss) return std::nullopt;
            s = *ss;
        }
    }
    return db::makeDate(*y, *mo, *d, h, mi, s);
}

QString tagBound(const QString& tag) {
    const auto d = tagDate(tag);
    return d ? db::formatDate(*d) : QString();
}

double quickSpanDays(const QString& itemText) {
    if (itemText.isEmpty()) return 0;
    // Only the item's first character counts: '1' one hour, '2' one day, '3' seven days, '4' 31
    // days; anything else gives 0.
    switch (itemText[0].unicode()) {
    case '1': return 1.0 / 24;
    case '2': return 1;
    case '3': return 7;
    case '4': return 31;
    default: return 0;
    }
}

bool applyQuickRange(const QString& itemText, const QDateTime& nowTime, PeriodBox& from, PeriodBox& to) {
    const double span = quickSpanDays(itemText);
    // A zero span leaves both boxes untouched and reports false.
    if (span == 0) return false;
    // Wall-clock arithmetic: no daylight-saving rule stretches the span.
    const QDateTime n = db::naive(nowTime);
    // For one hour, 1/24 × 86400 = 3600; adding 0.5 keeps the truncating cast at 3600 seconds
    // despite floating-point error.
    from.set(n.addSecs(qint64(span * 86400 + 0.5) * -1));
    to.set(n);
    return true;
}

QStringList pickerDays() { return numbers(1, 31, 1, 2); }
QStringList pickerMonths() { return numbers(1, 12, 1, 2); }
QStringList pickerYears() { return numbers(2007, 2039, 1, 4); }
QStringList pickerHours() { return numbers(0, 23, 1, 2); }
QStringList pickerMinutes() { return numbers(0, 55, 5, 2); }

PickerValues pickerStart(const QString& tag, const QDateTime& nowTime) {
    // An unreadable or empty tag starts the pickers at the current wall-clock time. The year is
    // given unpadded, unlike the other fields.
    const QDateTime d = tagDate(tag).value_or(db::naive(nowTime));
    return {two(d.date().day()), two(d.date().month()), QString::number(d.date().year()),
            two(d.time().hour()), two(d.time().minute())};
}

std::optional<QDateTime> pickedDate(const PickerValues& v) {
    bool ok[5];
    const int y = v.year.trimmed().toInt(&ok[0]);
    const int mo = v.month.trimmed().toInt(&ok[1]);
    const int d = v.day.trimmed().toInt(&ok[2]);
    const int h = v.hour.trimmed().toInt(&ok[3]);
    const int mi = v.minute.trimmed().toInt(&ok[4]);
    for (bool b : ok)
        if (!b) return std::nullopt;
    // A year below 100 is refused, so two-digit years never reach db::makeDate.
    if (y < 100) return std::nullopt;
    return db::makeDate(y, mo, d, h, mi, 0);
}

}  // namespace tarsel::period
