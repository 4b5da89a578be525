#pragma once
// The number texts of the statistics panel:
//  - singleText: the general text form of a single-precision value (up to
//    seven significant digits, trailing zeros dropped, "1E+07" style
//    exponents for very large or small values);
//  - doubleText: the same for a double, up to fifteen digits;
//  - fixedText: a fixed number of decimals as the "0.0" / "0.00" patterns
//    give it, halves rounded away from zero on the value's 15-digit
//    decimal form (so 2.675 gives "2.68", as a user reading it expects);
//  - round5: rounding to five decimals, halves to even.
// Every text uses the decimal separator it is given.
#include <QString>
#include <optional>

namespace tarsel::tables {

// The system locale's decimal separator (one character).
QString systemDecimal();

QString singleText(float v, const QString& decimal);
QString doubleText(double v, const QString& decimal);
QString fixedText(double v, int decimals, const QString& decimal);

double round5(double x);

// The table cells' number texts written into a character buffer of at least
// kNumberChars, "." the decimal point, no allocation and no locale; each
// returns the length. generalChars: up to seven significant digits, trailing
// zeros dropped, upper-case exponents of two digits at least ("4.5",
// "1E+07", "NAN"); fixedChars: exactly `decimals` decimals (0 to 6).
inline constexpr int kNumberChars = 64;
int generalChars(float v, char* out);
int fixedChars(double v, int decimals, char* out);

// A caption as a number under `decimal`: optional blanks and sign, digits
// with one decimal separator (the given one or "."), an optional exponent.
// nullopt for "--", "" and every other text.
std::optional<double> captionNumber(const QString& text, const QString& decimal);

}  // namespace tarsel::tables
