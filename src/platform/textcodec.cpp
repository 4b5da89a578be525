#include "platform/textcodec.h"

#include <QStringDecoder>

namespace tarsel {
namespace {
// Windows-1252 0x80..0x9F; 0 marks the five unused codes (kept as C1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80])
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray encodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) mapped = static_cast<char>(0x80 + i);
        out.append(mapped);
    }
    return out;
}

QString decodeText(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    if (isValidUtf8(b)) return QString::fromUtf8(b);
    // Line by line: one line in Windows-1252 (added by another program)
    // leaves the UTF-8 lines around it read as they are, so a save never
    // turns them into doubly encoded text. A line ends where the settings
    // reader ends it: at CR LF, LF or a lone CR.
    QString out;
    out.reserve(b.size());
    qsizetype from = 0;
    while (from < b.size()) {
        qsizetype end = from;
        while (end < b.size() && b[end] != '\n' && b[end] != '\r') ++end;
        if (end < b.size()) end += b[end] == '\r' && end + 1 < b.size() && b[end + 1] == '\n' ? 2 : 1;
        const QByteArray line = b.mid(from, end - from);
        out += isValidUtf8(line) ? QString::fromUtf8(line) : decodeCp1252(line);
        from = end;
    }
    return out;
}

}  // namespace tarsel
