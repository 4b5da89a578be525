#pragma once
// The text formats of data card files: numbers always with "." as the
// decimal point, whatever the user's locale, and dates day first
// ("15/07/2024 14:05:00"), as the recorders write them.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace tarsel::cards {

// The number at the start of `text`: optional blanks, a sign, digits, a
// "." and digits, an exponent ("e" and digits). Reading stops at the first
// character that cannot continue the number ("21,5C" reads 21). 0 when the
// text does not begin with a number; `used` receives the characters read
// (0 then).
double leadingNumber(const QString& text, int* used = nullptr);

// The whole text (blanks around it allowed) as one finite number, or
// nullopt ("4", "-3.5", "1e3" are numbers; "", "4x", "3,5", "ERR" are not).
std::optional<double> wholeNumber(const QString& text);

// A whole number (no fraction) that fits 64 bits, as decimal text with the
// leading zeros dropped ("0042" gives "42"); "" for anything else.
QString integerText(const QString& text);

// The text without leading and trailing blanks (tabs stay).
QString trimBlanks(const QString& text);

// A date, or a date and a time, as the card files write them: day, month
// and year separated by "/", "-" or "." (a two-digit year is 1930-2029),
// or a four-digit year first; then optionally blanks and a time h:mm or
// h:mm:ss. nullopt for any other text or an impossible date. The value is
// a naive wall-clock date-time (see db::naive).
std::optional<QDateTime> parseCardDateTime(const QString& text);
// A time of day h:mm or h:mm:ss (blanks around it allowed).
std::optional<QTime> parseCardTime(const QString& text);

}  // namespace tarsel::cards
