/*
 * Turns numbers into text, and caption text back into numbers, for the tables. The QString forms
 * (singleText, doubleText, fixedText) start from QString::number or from the value's own 15-digit
 * decimal form, and withDecimal swaps in the requested separator as the last step. The char-buffer
 * forms (generalChars, fixedChars) use std::to_chars. They hand the value to Qt's conversion when
 * it is not finite or when a probe shows it sits on a half at the cut. The functions share no
 * state and need no call order.
 */
#include "tables/numbertext.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarsel::tables {
namespace {

// Every '.' becomes the separator; an empty separator or "." leaves the text unchanged.
QString withDecimal(QString s, const QString& decimal) {
    if (!decimal.isEmpty() && decimal != QLatin1String(".")) s.replace(QLatin1Char('.'), decimal);
    return s;
}

QString generalText(double v, int digits, const QString& decimal) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (v == 0) return QStringLiteral("0");
    // Upper-casing makes the exponent letter 'E'; the block below pads a one-digit exponent, e.g.
    // "1E+7" becomes "1E+07".
    QString s = QString::number(v, 'g', digits).toUpper();
    // Two-digit exponents at least ("1E+07", "1E-05").
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        const QString mantissa = s.left(e);
        const QChar sign = s.at(e + 1);
        QString exp = s.mid(e + 2);
        while (exp.size() < 2) exp.prepend(QLatin1Char('0'));
        s = mantissa + QLatin1Char('E') + sign + exp;
    }
    return withDecimal(s, decimal);
}

}  // namespace

QString systemDecimal() {
    const QString d = QLocale::system().decimalPoint();
    return d.isEmpty() ? QStringLiteral(".") : d.left(1);
}

QString singleText(float v, const QString& decimal) { return generalText(double(v), 7, decimal); }

QString doubleText(double v, const QString& decimal) { return generalText(v, 15, decimal); }

QString fixedText(double v, int decimals, const QString& decimal) {
    if (!std::isfinite(v) || decimals < 0 || decimals > 6) return doubleText(v, decimal);
    // The value's 15 significant digits, rounded at the last kept decimal
    // with halves away from zero.
    char buf[64];
    // The buffer layout is a digit, '.', fourteen digits, 'e', then the signed exponent, so buf +
    // 17 starts at the sign and atoi reads "+02" as 2.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde[+-]xx
    const int exponent = std::atoi(buf + 17);
    char digits[16];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    digits[15] = 0;
    // For 2.675 with two decimals, exponent 0 gives keep 3 and digits "267500000000000"; digits[3]
    // is '5', so n becomes 268, which prints as "2.68".
    const int keep = exponent + 1 + decimals;  // digits left of the cut
    // Accumulating more than 18 digits could overflow qint64, so such values take Qt's fixed form.
    if (keep > 18) return withDecimal(QString::number(v, 'f', decimals), decimal);
    qint64 n = 0;
    // A negative keep means the value lies below the first kept decimal and n stays 0. With keep
    // 0, only the rounding digit counts: 0.006 with two decimals gives n 1, "0.01".
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i) n = n * 10 + (i < 15 ? digits[i] - '0' : 0);
        if (keep < 15 && digits[keep] >= '5') ++n;
    }
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    QString s = QString::number(n / unit);
    if (decimals > 0)
        s += QLatin1Char('.') + QString::number(n % unit).rightJustified(decimals, QLatin1Char('0'));
    // The sign is added only when n is nonzero, so -0.001 with two decimals gives "0.00".
    if (v < 0 && n != 0) s.prepend(QLatin1Char('-'));
    return withDecimal(s, decimal);
}

double round5(double x) {
    if (!std::isfinite(x)) return x;
    const double scaled = x * 100000.0;
    // Values of this scaled size are left unchanged. Below it, nearbyint in the default rounding
    // mode sends halves to even.
    if (std::fabs(scaled) >= 9.0e15) return x;
    return std::nearbyint(scaled) / 100000.0;
}

namespace {

// The platform's conversion, for the values the fast one does not settle.
int platformChars(const QByteArray& text, char* out) {
    // Text longer than kNumberChars is cut to fit the caller's buffer.
    const int n = int(std::min<qsizetype>(text.size(), kNumberChars));
    std::memcpy(out, text.constData(), size_t(n));
    return n;
}

// Whether six digits from `p` read "500000": the value lies on (or within a
// hair of) a half at the cut, where the platform rounds away from zero and
// the shortest correct rounding goes to even.
bool nearHalf(const char* p) { return std::memcmp(p, "500000", 6) == 0; }

}  // namespace

int generalChars(float v, char* out) {
    if (v == 0) {
        out[0] = '0';
        return 1;
    }
    if (!std::isfinite(v)) return platformChars(QByteArray::number(double(v), 'g', 7).toUpper(), out);
    // Thirteen significant digits tell whether the seventh is a half away.
    char probe[kNumberChars];
    // Twelve decimals give thirteen significant digits. After the sign, the leading digit and '.',
    // six more digits reach the cut, so probe + 8 starts at the eighth digit, e.g.
    // "1.234567500000e+00".
    std::to_chars(probe, probe + kNumberChars, double(v), std::chars_format::scientific, 12);
    if (nearHalf(probe + (v < 0 ? 1 : 0) + 2 + 6))
        return platformChars(QByteArray::number(double(v), 'g', 7).toUpper(), out);
    // The general format with precision 7 drops trailing zeros; the loop upper-cases the exponent
    // letter.
    const auto r = std::to_chars(out, out + kNumberChars, double(v), std::chars_format::general, 7);
    const int n = int(r.ptr - out);
    for (int i = 0; i < n; ++i)
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
    return n;
}

int fixedChars(double v, int decimals, char* out) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e40 || decimals < 0 || decimals > 6)
        return platformChars(QByteArray::number(v, 'f', decimals), out);
    char probe[kNumberChars];
    // Six extra decimals; the last six characters are the digits just past the cut that nearHalf
    // checks.
    const auto p = std::to_chars(probe, probe + kNumberChars, v, std::chars_format::fixed, decimals + 6);
    if (nearHalf(p.ptr - 6)) return platformChars(QByteArray::number(v, 'f', decimals), out);
    const auto r = std::to_chars(out, out + kNumberChars, v, std::chars_format::fixed, decimals);
    const int n = int(r.ptr - out);
    // A negative value that rounds to nothing: the platform's sign rule.
    if (out[0] == '-' && std::all_of(out + 1, out + n, [](char c) { return c == '0' || c == '.'; }))
        return platformChars(QByteArray::number(v, 'f', decimals), out);
    return n;
}

std::optional<double> captionNumber(const QString& text, const QString& decimal) {
    const QString dec = decimal.isEmpty() || decimal == QLatin1String(".")
                            ? QStringLiteral("\\.")
                            : QStringLiteral("[.") + QRegularExpression::escape(decimal) + QLatin1Char(']');
    // The character class accepts both "." and the given separator, with digits on at least one
    // side of it.
    const QRegularExpression re(QStringLiteral("^ *[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)? *\\z").arg(dec));
    if (!re.match(text).hasMatch()) return std::nullopt;
    QString t = text.trimmed();
    if (!decimal.isEmpty() && decimal != QLatin1String(".")) t.replace(decimal, QStringLiteral("."));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace tarsel::tables
