/*
 * Locale-aware number text for the panels. singleText writes the value through db::singleToDouble
 * in the shortest 'g' form; parseBoxNumber reads with group separators rejected and refuses
 * non-finite results.
 */
#include "devicelink/services/numbertext.h"

#include "platform/db.h"

#include <cmath>

namespace tarsel {

QString singleText(float value, const QLocale& locale) {
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(db::singleToDouble(value), 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parseBoxNumber(const QString& text, const QLocale& locale) {
    QLocale l = locale;
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = l.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace tarsel
