/*
 * Key and answer rules for the view settings panel, kept free of widgets: each function takes a
 * typed key or an answer text and returns what the panel should accept, enter or store. The axis
 * boxes rely on the shell's numeric-key rule for printable keys.
 */
#include "viewer/settingsinput.h"

#include "shell/general.h"

#include <cmath>
#include <limits>

namespace tarsel::viewer {

bool axisKeyAccepted(const QString& boxText, QChar key) {
    // A null key or a control code below 0x20 passes without the shell's check. Code 8 (backspace)
    // is the exception and goes through ValidNumericKey like a printable key.
    if (key.isNull() || (key.unicode() < 0x20 && key.unicode() != 8)) return true;
    return ValidNumericKey(boxText, key.unicode());
}

QChar offsetKey(QChar key) { return key == QLatin1Char(',') ? QLatin1Char('.') : key; }

QString toggledGrid(const QString& caption) {
    return caption == QLatin1String("X") ? QString() : QStringLiteral("X");
}

std::optional<int> axisOriginAnswer(const QString& answer, const QString& decimalSeparator) {
    const QString t = answer.trimmed();
    if (t.isEmpty()) return 999;
    QString normal = t;
    if (!decimalSeparator.isEmpty() && decimalSeparator != QLatin1String("."))
        normal.replace(decimalSeparator, QStringLiteral("."));
    bool ok = false;
    const double v = normal.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    // The range test runs on the rounded value: 2.5 gives 2 and 3.5 gives 4. 32767.4 passes as
    // 32767, while 32767.6 rounds to 32768 and is refused.
    const double whole = std::nearbyint(v);
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max()) return std::nullopt;
    return int(whole);
}

}  // namespace tarsel::viewer
