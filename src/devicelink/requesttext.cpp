/*
 * Converts between byte frames and the link's comma-separated hexadecimal texts. Request texts are
 * read field by field with byteField and written back without leading zeros. Reply texts always
 * use two digits per byte and are read back strictly, so replyBytes(replyText(b)) gives b for any
 * non-empty b.
 */
#include "devicelink/requesttext.h"

#include <QStringList>

namespace tarsel {

int hexDigitValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

namespace {

// The value of a field of hexadecimal digits, or -1 when it is not one or
// does not fit in a byte.
int byteField(const QString& field) {
    if (field.isEmpty()) return -1;
    int value = 0;
    for (QChar c : field) {
        const int d = hexDigitValue(c);
        if (d < 0) return -1;
        value = value * 16 + d;
        // Checked after each digit, so "0FF" is accepted as 255 while "100" fails at its third
        // digit (1, 16, 256).
        if (value > 0xFF) return -1;
    }
    return value;
}

}  // namespace

RequestFrame parseRequestText(const QString& request) {
    RequestFrame frame;
    const QStringList fields = request.split(QLatin1Char(','));
    for (const QString& field : fields) {
        // An empty field ends the request, so "D2,,22" sends only D2 and a trailing comma is
        // ignored; an empty request gives an empty frame whose ok() is true.
        if (field.isEmpty()) break;
        const int value = byteField(field);
        if (value < 0) {
            frame.badField = field;
            // A bad field drops every byte read so far, so a failed frame never carries part of a
            // request.
            frame.bytes.clear();
            return frame;
        }
        frame.bytes.append(static_cast<char>(value));
    }
    return frame;
}

QString hexField(int byteValue) {
    return QString::number(byteValue & 0xFF, 16).toUpper();
}

QString requestText(const QByteArray& bytes) {
    QStringList fields;
    fields.reserve(bytes.size());
    for (char b : bytes) fields << hexField(static_cast<quint8>(b));
    return fields.join(QLatin1Char(','));
}

QString replyText(const QByteArray& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i) text += QLatin1Char(',');
        const auto b = static_cast<quint8>(bytes[i]);
        text += QLatin1Char(digits[b >> 4]);
        text += QLatin1Char(digits[b & 0xF]);
    }
    return text;
}

std::optional<QByteArray> replyBytes(const QString& reply) {
    if (!isAnswer(reply)) return std::nullopt;
    QByteArray bytes;
    // n bytes give 3n-1 characters (two digits each, commas between), so (size+1)/3 recovers n.
    bytes.reserve((reply.size() + 1) / 3);
    for (const QStringView field : QStringView(reply).split(QLatin1Char(','))) {
        if (field.size() != 2) return std::nullopt;
        const int hi = hexDigitValue(field[0]), lo = hexDigitValue(field[1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.append(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

}  // namespace tarsel
