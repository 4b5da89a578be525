#include "acquisition/decoder/lookups.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/textcodec.h"

#include <cmath>

namespace tarsel::decoder {

int MapFontChar(int code, const FontSelector& font) {
    const QString file = joinPath(appDir(), QStringList{QStringLiteral("language"),
                                                        QStringLiteral("font%1.lan").arg(font.table)});
    const QString value =
        ini::read(file, QString::number(font.section), QString::number(code)).trimmed();
    if (value.isEmpty()) return code;
    bool ok = false;
    const int mapped = value.toInt(&ok);
    return ok && mapped >= 0 && mapped <= 0xFFFF ? mapped : code;
}

namespace {
// A character code of the recorder's font as text: codes up to 255 are
// Windows-1252 characters, higher ones Unicode code points.
QString fontCharacter(int code) {
    if (code >= 0 && code <= 255) return decodeCp1252(QByteArray(1, char(code)));
    return QString(QChar(char16_t(code)));
}
}  // namespace

QString GetProbeName(qint32 w1, qint32 w2, qint32 w3, qint32 w4, const FontSelector& font) {
    const quint32 a = quint32(w1) & 0xFFFF, b = quint32(w2) & 0xFFFF, c = quint32(w3) & 0xFFFF,
                  d = quint32(w4) & 0xFFFF;
    const int codes[10] = {
        int((a >> 6) & 0x3F),
        int(a & 0x3F),
        int((b >> 10) & 0x3F),
        int((b >> 4) & 0x3F),
        int((b & 0x0F) * 4 + ((c >> 14) & 0x03)),
        int((c >> 8) & 0x3F),
        int((c >> 2) & 0x3F),
        int((c & 0x03) * 16 + ((d >> 12) & 0x0F)),
        int((d >> 6) & 0x3F),
        int(d & 0x3F),
    };
    QString name;
    name.reserve(10);
    for (int code : codes) name += fontCharacter(MapFontChar(code + 32, font));
    return name;
}

std::optional<qint32> GetNetAlarmCode(int model, int byteNo, int bit) {
    const QString file = joinPath(appDir(), QStringList{QStringLiteral("drivers"),
                                                        QStringLiteral("driver%1.drm").arg(model)});
    const QString value =
        ini::read(file, QStringLiteral("BYTE%1").arg(byteNo), QString::number(bit));
    // The value is taken as the number of "0" followed by it, so an empty
    // value is 0 and a sign or a letter makes it no number.
    const QString text = QStringLiteral("0") + value;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return std::nullopt;
    const double rounded = std::nearbyint(v);  // halves to even
    if (rounded > 2147483647.0) return std::nullopt;
    return qint32(rounded);
}

}  // namespace tarsel::decoder
