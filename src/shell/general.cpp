/*
 * Gathers helpers for fields, files, numbers, locale separators, DOS time stamps, data-card roots
 * and free-typed dates. IsNumeric and ValidNumericKey read the context's decimal separator,
 * GetLocaleSeparators writes the context's separators, and cardRoots reads config.ini before
 * scanning mounted volumes. DateFromText works in stages: the locale's long forms, then a time cut
 * from either end, then the remaining tokens passed to dateOfTokens, which settles the order of
 * day, month and year.
 */
#include "shell/general.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

namespace tarsel {

QString ReadINI(const QString& file, const QString& section, const QString& key) {
    return ini::read(file, section, key);
}

QString GetField(const QString& text, const QString& separator, int n) {
    if (text.isEmpty() || separator.isEmpty() || n < 1) return {};
    // Empty fields are kept so that positions stay fixed: GetField("a,,b", ",", 2) is "" and field
    // 3 is "b".
    const QStringList fields = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return n <= fields.size() ? fields[n - 1] : QString();
}

bool FileExists(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    return QFileInfo::exists(resolvePath(path));
}

LocaleSeparators localeSeparators(const QLocale& locale) {
    LocaleSeparators s;
    // Qt gives these as strings that may be longer than one character; only the first character is
    // kept.
    s.decimal = locale.decimalPoint().left(1);
    s.thousands = locale.groupSeparator().left(1);
    s.list = s.decimal == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    return s;
}

void GetLocaleSeparators() {
    const LocaleSeparators s = localeSeparators(QLocale::system());
    AppContext& c = ctx();
    c.gSepList = s.list;
    c.gSepDec = s.decimal;
    c.gSepMil = s.thousands;
}

qint32 ShiftRight(qint32 value, int bits) {
    if (bits <= 0) return value;
    if (bits >= 32) return 0;
    // Uses division rather than >>, so the result truncates toward zero: -5 / 2 gives -2.
    return qint32(qint64(value) / (qint64(1) << bits));
}

qint64 ShiftRightCy(qint64 value, int bits) {
    if (bits <= 0) return value;
    // A shift of 64 or more bits is undefined in C++, so the sign fill is returned directly.
    if (bits >= 64) return value < 0 ? -1 : 0;
    return value >> bits;  // arithmetic shift: rounds down
}

bool IsNumeric(const QString& text) {
    // "." is always accepted as the decimal point; a different locale separator such as "," is
    // accepted beside it through a character class.
    const QString dec = ctx().gSepDec.isEmpty() || ctx().gSepDec == QLatin1String(".")
                            ? QStringLiteral("\\.")
                            : QStringLiteral("[.") + QRegularExpression::escape(ctx().gSepDec) + "]";
    // Accepts " -3 ", "1.", ".5" and "2e-3"; rejects "", "." and a bare sign.
    const QRegularExpression re(QStringLiteral("^ *[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)? *\\z").arg(dec));
    return re.match(text).hasMatch();
}

bool ValidNumericKey(const QString& boxText, int keyCode) {
    if (keyCode == 8) return true;
    if (keyCode <= 0 || keyCode > 0xFFFF) return false;
    const QChar typed{char16_t(keyCode)};
    // A lone "-" fails IsNumeric, so it is let through here while the box is still empty.
    if (typed == QLatin1Char('-') && boxText.isEmpty()) return true;
    return IsNumeric(boxText + typed);
}

QString GetDesktopPath() { return desktopFolder(); }

QString GetPlantName(const QString& plantKey) {
    return PlantList::current().plantName(plantKey);
}

QString plantHeading(const QString& plantKey, const QString& name) {
    return name.isEmpty() ? plantKey : plantKey + QLatin1Char('-') + name;
}

void MakeDirSafe(const QString& path) {
    if (path.isEmpty()) return;
    rootowner::makeFolder(resolvePath(path));
}

QString WordToHex(qint32 value) {
    if (value < 0 || value > 0xFFFF) return {};
    // 4660 is 0x1234, which gives "12,34"; 10 gives "0,A" because the high byte prints as a single
    // 0.
    return QString::number(value >> 8, 16).toUpper() + QLatin1Char(',') +
           QString::number(value & 0xFF, 16).toUpper();
}

QDateTime DosDateTimeToDate(int timeHi, int timeLo, int dateHi, int dateLo) {
    // The four bytes form the 32-bit DOS value with the date word high: bits 25-31 hold years from
    // 1980, 21-24 the month, 16-20 the day, 11-15 the hour and 5-10 the minute; bits 0-4, the
    // seconds, are ignored.
    const qint64 n = (qint64(dateHi & 0xFF) << 24) | (qint64(dateLo & 0xFF) << 16) |
                     (qint64(timeHi & 0xFF) << 8) | qint64(timeLo & 0xFF);
    // For example, dateHi 0x58, dateLo 0x6F, timeHi 0x60 and timeLo 0x00 give n = 0x586F6000: year
    // 1980+44, month 3, day 15, hour 12, minute 0.
    const int year = 1980 + int(ShiftRightCy(n, 25) & 127);
    const int month = int(ShiftRightCy(n, 21) & 15);
    const int day = int(ShiftRightCy(n, 16) & 31);
    const int hour = int(ShiftRightCy(n, 11) & 31);
    const int minute = int(ShiftRightCy(n, 5) & 63);
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    // A month of 0 or 13..15, or a day of 0, leaves the date invalid.
    if (!date.isValid() || !time.isValid()) return {};
    // A wall-clock value without a zone: no summer-time rule of the
    // machine may shift or drop it.
    return QDateTime(date, time, Qt::UTC);
}

QStringList cardRootsFromMounts(const QStringList& mountPoints) {
    static const QStringList bases{"/media", "/run/media", "/mnt"};
    QStringList roots;
    for (const QString& m : mountPoints) {
        const QString p = normalizeSeparators(m);
        for (const QString& b : bases) {
            // The trailing "/" keeps "/mnt" itself, and names such as "/mntx", out; a duplicate
            // mount point is added only once.
            if (p.startsWith(b + "/") && !roots.contains(p)) roots << p;
        }
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

QStringList cardRoots() {
    const QString configured = configValue("cardroots");
    // A configured list replaces the mount scan entirely and is returned in its written order, not
    // sorted.
    if (!configured.isEmpty()) {
        QStringList roots;
        for (const QString& part : configured.split(QLatin1Char(';'))) {
            const QString p = normalizeSeparators(part.trimmed());
            if (!p.isEmpty() && !roots.contains(p)) roots << p;
        }
        return roots;
    }
    QStringList mounts;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady()) mounts << v.rootPath();
    }
    return cardRootsFromMounts(mounts);
}

namespace {

// The month (1..12) a name stands for in `locale` or in English; 0 for none.
int monthOfName(const QString& token, const QLocale& locale) {
    QString t = token.toLower();
    // A trailing dot is dropped on both sides, so "Mar." matches a short name written "Mar" or
    // "Mar.".
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t.isEmpty()) return 0;
    // The given locale is tried before the C locale, whose month names are English.
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m)
            for (const QString& n : {l.monthName(m, QLocale::LongFormat), l.monthName(m, QLocale::ShortFormat),
                                     l.standaloneMonthName(m, QLocale::LongFormat),
                                     l.standaloneMonthName(m, QLocale::ShortFormat)}) {
                QString name = n.toLower();
                if (name.endsWith(QLatin1Char('.'))) name.chop(1);
                if (!name.isEmpty() && name == t) return m;
            }
    return 0;
}

int fullYear(const QString& digits) {
    const int y = digits.toInt();
    // More than two digits are taken literally ("024" is year 24); "29" gives 2029 and "30" gives
    // 1930.
    if (digits.size() > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

// The order of day ('d'), month ('M') and year ('y') in the locale's short
// date form, e.g. "dMy".
QString fieldOrder(const QLocale& locale) {
    QString order;
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    // For example, "M/d/yy" gives "Mdy"; a format that lacks one of the three fields falls back to
    // "dMy".
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

QDate dateOfTokens(const QStringList& tokens, const QLocale& locale) {
    if (tokens.size() != 3) return {};
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    int named = -1, month = 0;
    for (int i = 0; i < 3; ++i)
        if (!digits.match(tokens[i]).hasMatch()) {
            const int m = monthOfName(tokens[i], locale);
            // A second non-numeric token, or one that names no month, rules out the text.
            if (m == 0 || named >= 0) return {};
            named = i;
            month = m;
        }
    if (named >= 0) {
        QStringList nums = tokens;
        nums.removeAt(named);
        // "15 March 2024", "March 15 2024", "2024 March 15".
        const bool yearFirst = nums[0].size() > 2 || nums[0].toInt() > 31;
        const QString& y = yearFirst ? nums[0] : nums[1];
        const QString& d = yearFirst ? nums[1] : nums[0];
        if (d.size() > 2) return {};
        return QDate(fullYear(y), month, d.toInt());
    }
    // A first token of three or four digits is a year, and a year-first numeric date is always
    // read as year-month-day.
    if (tokens[0].size() > 2) {  // year first
        if (tokens[1].size() > 2 || tokens[2].size() > 2) return {};
        return QDate(fullYear(tokens[0]), tokens[1].toInt(), tokens[2].toInt());
    }
    // A middle token of three or four digits can be neither the day nor the month in any order
    // tried below.
    if (tokens[1].size() > 2) return {};
    // The first order that gives a valid date wins: "13/04/24" under a locale order of Mdy fails
    // on month 13, and dMy then reads it as 13 April 2024.
    for (const QString& order : {fieldOrder(locale), QStringLiteral("dMy"), QStringLiteral("Mdy")}) {
        const int y = order.indexOf(QLatin1Char('y'));
        if (y == 0) continue;  // a year first needs four digits
        const int d = order.indexOf(QLatin1Char('d')), m = order.indexOf(QLatin1Char('M'));
        if (tokens[d].size() > 2 || tokens[m].size() > 2) continue;
        const QDate date(fullYear(tokens[y]), tokens[m].toInt(), tokens[d].toInt());
        if (date.isValid()) return date;
    }
    return {};
}

}  // namespace

QDateTime DateFromText(const QString& text, const QLocale& locale) {
    const QString t = text.simplified();
    if (t.isEmpty()) return {};
    const auto naive = [](const QDate& d, const QTime& tm) { return QDateTime(d, tm, Qt::UTC); };
    // The locale's own long forms (a two-digit year of its short form is
    // read by the rule above, not by Qt's, so those come below).
    const QDateTime longForm = locale.toDateTime(t, QLocale::LongFormat);
    if (longForm.isValid()) return naive(longForm.date(), longForm.time());
    const QDate longDate = locale.toDate(t, QLocale::LongFormat);
    if (longDate.isValid()) return naive(longDate, QTime(0, 0));

    // The time, when there is one, at either end.
    static const QRegularExpression timeRe(QStringLiteral(
        "(^|\\s)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:\\s*([AaPp])\\.?\\s*[Mm]\\.?)?(\\s|$)"));
    QString rest = t;
    QTime time(0, 0);
    // The match needs whitespace or an end of the text on both sides, so "10:30" joined to other
    // characters is not taken as a time.
    const QRegularExpressionMatch tm = timeRe.match(t);
    if (tm.hasMatch()) {
        int h = tm.captured(2).toInt();
        const int m = tm.captured(3).toInt(), s = tm.captured(4).isEmpty() ? 0 : tm.captured(4).toInt();
        const QString ampm = tm.captured(5).toLower();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12) return {};
            // 12 AM becomes 0, 12 PM stays 12, and 3 PM becomes 15.
            h = (h % 12) + (ampm == QLatin1String("p") ? 12 : 0);
        }
        time = QTime(h, m, s);
        if (!time.isValid()) return {};
        // The time is cut out and the pieces rejoined, so "14:30 15/03/2024" leaves "15/03/2024".
        rest = (t.left(tm.capturedStart(0)) + QLatin1Char(' ') + t.mid(tm.capturedEnd(0))).simplified();
        if (rest.isEmpty()) return {};  // a time alone names no day
    }
    static const QRegularExpression split(QStringLiteral("[\\s/\\-.,]+"));
    QStringList tokens = rest.split(split, Qt::SkipEmptyParts);
    // "Friday, 15 March 2024": a day name in front is passed over.
    if (tokens.size() == 4) {
        const QString first = tokens[0].toLower();
        for (int d = 1; d <= 7; ++d)
            for (const QLocale& l : {locale, QLocale::c()})
                if (first == l.dayName(d, QLocale::LongFormat).toLower() ||
                    first == l.dayName(d, QLocale::ShortFormat).toLower()) {
                    tokens.removeFirst();
                    d = 8;
                    break;
                }
    }
    const QDate date = dateOfTokens(tokens, locale);
    return date.isValid() ? naive(date, time) : QDateTime();
}

}  // namespace tarsel
