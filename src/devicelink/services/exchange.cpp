/*
 * Reply helpers built on checkedReply. An acknowledgement is a reply checkedReply accepts with
 * exactly four bytes. A text variable is the six bytes from offset 2 of a reply accepted for
 * kReadTextVariable. sixByteInteger reads such six bytes as a packed-decimal number with a sign
 * and an exponent.
 */
#include "devicelink/services/exchange.h"

#include "shell/context.h"

#include <limits>

namespace tarsel {

QString currentAddress() { return ctx().gAddr; }

bool isAcknowledgement(const QString& reply, const QString& addr, quint8 code) {
    const auto bytes = checkedReply(reply, addr, code, 4);
    return bytes && bytes->size() == 4;
}

std::optional<qint64> sixByteInteger(const QByteArray& bytes) {
    if (bytes.size() < 6) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<quint8>(bytes[i]); };
    // Bytes 0-3 are eight decimal digits, two per byte, and a nonzero byte 4 makes the value
    // negative. The value is mantissa x 10^(byte 5 - 136), and a zero exponent gives 0.
    const int exponent = byte(5);
    if (exponent == 0) return 0;
    qint64 mantissa = 0;
    for (int i = 0; i < 4; ++i) {
        const int hi = byte(i) >> 4, lo = byte(i) & 0xF;
        if (hi > 9 || lo > 9) return std::nullopt;
        mantissa = mantissa * 100 + hi * 10 + lo;
    }
    // For example, mantissa 12345678 with exponent 132 gives power -4. The divisor becomes 10000,
    // quotient 1234, remainder 5678, and since 11356 > 10000 the result is 1235.
    int power = exponent - 136;
    qint64 value = mantissa;
    if (power >= 0) {
        for (; power > 0 && value != 0; --power) {
            // Returns nullopt before a multiplication would overflow qint64.
            if (value > std::numeric_limits<qint64>::max() / 10) return std::nullopt;
            value *= 10;
        }
    } else {
        // Divide by 10^-power; the mantissa has 8 digits, so beyond that the
        // quotient is 0 and only the rounding of the remainder matters.
        qint64 divisor = 1;
        for (; power < 0 && divisor <= mantissa; ++power) divisor *= 10;
        if (power < 0) return 0;  // |value| < 0.1 of the last divisor: rounds to 0
        const qint64 quotient = value / divisor, remainder = value % divisor;
        value = quotient;
        // Rounds half to even: a remainder of exactly half the divisor raises only an odd
        // quotient.
        if (2 * remainder > divisor || (2 * remainder == divisor && (quotient % 2) != 0)) ++value;
    }
    return byte(4) != 0 ? -value : value;
}

std::optional<QByteArray> textVariableBytes(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kReadTextVariable, 10);
    if (!b) return std::nullopt;
    return b->mid(2, 6);
}

}  // namespace tarsel
