/*
 * Converts the recorder's six-byte numbers: four BCD bytes of mantissa, a sign byte, and an
 * exponent byte whose value minus 136 is the power of ten. Both sixByteNumber overloads fill a
 * six-byte array and share decode(); encodeSixByte builds the same layout back from a double.
 */
#include "devicelink/sixbyte.h"

#include "devicelink/requesttext.h"

#include <QStringList>
#include <cmath>

namespace tarsel {
namespace {

constexpr int kExcess = 136;

std::optional<float> decode(const quint8 (&b)[6]) {
    const int exponent = b[5];
    // Exponent 0 means zero whatever the other bytes hold, and encodeSixByte writes zero as six
    // zero bytes.
    if (exponent == 0) return 0.0f;
    quint32 mantissa = 0;
    for (int i = 0; i < 4; ++i) {
        const int hi = b[i] >> 4, lo = b[i] & 0xF;
        if (hi > 9 || lo > 9) return std::nullopt;
        mantissa = mantissa * 100 + hi * 10 + lo;
    }
    // Example: the bytes 12 34 56 78 00 88 give mantissa 12345678 and exponent 136 - 136 = 0, so
    // the value is 12345678.
    double value = static_cast<double>(static_cast<float>(mantissa)) * std::pow(10.0, exponent - kExcess);
    if (b[4] != 0) value = -value;
    return static_cast<float>(value);
}

}  // namespace

std::optional<float> sixByteNumber(const QString& fields) {
    const QStringList parts = fields.split(QLatin1Char(','));
    quint8 b[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Each field is left-padded to two characters and cut to its last two: "5" becomes "05",
        // and a missing field becomes "00".
        const QString field = (QStringLiteral("00") + (i < parts.size() ? parts[i] : QString())).right(2);
        const int hi = hexDigitValue(field[0]), lo = hexDigitValue(field[1]);
        if (hi < 0 || lo < 0) {
            // A field that is not hexadecimal cannot be a sign of zero or a
            // digit pair; only the sign byte may hold anything.
            if (i != 4) return std::nullopt;
            b[i] = 1;
            continue;
        }
        b[i] = static_cast<quint8>(hi * 16 + lo);
    }
    return decode(b);
}

std::optional<float> sixByteNumber(const QByteArray& bytes) {
    quint8 b[6] = {};
    for (int i = 0; i < 6 && i < bytes.size(); ++i) b[i] = static_cast<quint8>(bytes[i]);
    return decode(b);
}

float DameFloat(const QString& fields, bool* ok) {
    const std::optional<float> v = sixByteNumber(fields);
    if (ok) *ok = v.has_value();
    return v.value_or(0.0f);
}

std::optional<QByteArray> encodeSixByte(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0.0) return QByteArray(6, '\0');
    // d.ddddddde+X: the 8 significant digits, rounded once, and the
    // decimal exponent of the first digit.
    const QString sci = QString::number(std::fabs(value), 'e', 7);
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    const QString digits = sci.left(ePos).remove(QLatin1Char('.'));
    // 1.5 gives "1.5000000e+00", so the digits are 15000000 and the exponent is 136 + 0 - 7 = 129,
    // which decode turns back into 15000000 × 10^-7.
    const int exponent = kExcess + sci.mid(ePos + 1).toInt() - 7;
    // Exponent 0 is kept for the value zero; a value needing an exponent outside 1..255 cannot be
    // written.
    if (digits.size() != 8 || exponent < 1 || exponent > 255) return std::nullopt;
    QByteArray out(6, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((digits[2 * i].digitValue() << 4) | digits[2 * i + 1].digitValue());
    out[4] = value < 0 ? '\x01' : '\0';
    out[5] = static_cast<char>(exponent);
    return out;
}

QString sixByteFields(const QByteArray& bytes) { return replyText(bytes); }

}  // namespace tarsel
