#pragma once
// Small general procedures that every window and module calls. They keep
// no state; GetLocaleSeparators writes the separators of the context.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarsel {

// The value of `key` in [section] of the INI file, or "" when the file,
// section or key is missing. The whole value, never cut. Creates nothing.
QString ReadINI(const QString& file, const QString& section, const QString& key);

// The n-th field (from 1) of `text` split at every occurrence of `separator`
// (exact, case-sensitive; "//" is one separator). Empty fields count.
// "" for an empty text, n out of range or an empty separator.
QString GetField(const QString& text, const QString& separator, int n);

// True when `path` names an existing file or folder. A wildcard in the
// path gives false. Names are matched without regard to case.
bool FileExists(const QString& path);

struct LocaleSeparators {
    QString list, decimal, thousands;  // one character each ("" when none)
};
// The separators of `locale`. Qt knows no list separator: it is ";" where
// the decimal separator is ",", else ",".
LocaleSeparators localeSeparators(const QLocale& locale);
// Sets gSepList, gSepDec, gSepMil of the context from the system locale.
void GetLocaleSeparators();

// value / 2^bits truncated toward zero (ShiftRight(-5, 1) is -2).
// bits <= 0 returns value; bits >= 32 gives 0.
qint32 ShiftRight(qint32 value, int bits);
// value / 2^bits rounded down (ShiftRightCy(-5, 1) is -3).
// bits <= 0 returns value; bits >= 64 gives 0 or -1.
qint64 ShiftRightCy(qint64 value, int bits);

// Whether the typed character `keyCode` may go into a numeric text box
// whose text is `boxText`: "-" into an empty box, backspace (8), or a
// character after which the text still reads as a number.
bool ValidNumericKey(const QString& boxText, int keyCode);
// The numeric test used above: optional blanks and sign, digits with at
// most one decimal point ("." or the locale's), an optional exponent.
bool IsNumeric(const QString& text);

// The user's desktop folder, else the home folder.
QString GetDesktopPath();

// The display name of a plant: [<key>] plantname of
// <gDataPath>/data/plants.lst; "" for a refused key or none.
QString GetPlantName(const QString& plantKey);
// A plant's heading in the download windows: "<key>-<name>", the key alone
// while the plant has no name (a recorder not registered yet, or one the
// plant list refused).
QString plantHeading(const QString& plantKey, const QString& name);

// Creates the folder; every error (exists, parent missing, no access) is
// ignored.
void MakeDirSafe(const QString& path);

// High and low byte of a 0..65535 value as upper-case hexadecimal without
// leading zeros, joined by "," (4660 gives "12,34"). "" outside 0..65535.
QString WordToHex(qint32 value);

// Date and time of a packed DOS date-time (date word dateHi:dateLo, time
// word timeHi:timeLo), seconds dropped. Only the low byte of each argument
// is used. An invalid QDateTime when the fields name no date or time. The
// result is a naive wall-clock value (Qt::UTC spec, as db::makeDate gives),
// whatever the machine's time zone.
QDateTime DosDateTimeToDate(int timeHi, int timeLo, int dateHi, int dateLo);

// A date, or a date and time, typed in any of the forms the date parser of
// `locale` takes: the locale's own short and long forms; a numeric date
// whose fields are split by "/", "-", ".", "," or blanks, year first when it
// has four digits, else in the locale's order of day, month and year, and
// failing that day-month-year or month-day-year; a month by its long or
// short name (the locale's or English); a two-digit year (00-29 the 2000s,
// 30-99 the 1900s); a time "H:MM" or "H:MM:SS" before or after the date,
// with an optional AM/PM. A naive wall-clock value (Qt::UTC spec);
// invalid for any other text, an impossible date or a time alone.
QDateTime DateFromText(const QString& text, const QLocale& locale = QLocale());

// Candidate roots of data cards, in place of the drive list: config.ini
// [CONFIG] cardroots (";"-separated) when set, else the mounted volumes
// under /media, /run/media and /mnt, sorted by path. No trailing separator.
QStringList cardRoots();
// The mount points among `mountPoints` that lie under /media, /run/media or
// /mnt, sorted by path.
QStringList cardRootsFromMounts(const QStringList& mountPoints);

}  // namespace tarsel
