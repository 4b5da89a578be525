/*
 * Trims message text to a pixel height: fitBoxText measures lines with the caller's function and
 * ends with a count line, which moreLinesText formats from a process-wide source that
 * setMoreLinesSource replaces.
 */
#include "platform/boxtext.h"

#include <QStringList>

namespace tarsel {
namespace {
MoreLinesSource& source() {
    static MoreLinesSource s;
    return s;
}
}  // namespace

QString fitBoxText(const QString& text, int room, const std::function<int(const QString& line)>& lineHeight,
                   const std::function<QString(int n)>& more) {
    if (room <= 0 || !lineHeight) return text;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int total = 0;
    for (const QString& l : lines) total += lineHeight(l);
    if (total <= room) return text;
    int used = 0;
    qsizetype kept = 0;
    while (kept < lines.size()) {
        const int h = lineHeight(lines[kept]);
        // The closing line is measured with the count it would show if this line were kept, so the
        // kept lines and their closing line fit together.
        const QString closing = more ? more(int(lines.size() - kept - 1)) : QString();
        if (used + h + lineHeight(closing) > room) break;
        used += h;
        ++kept;
    }
    QStringList out = lines.mid(0, kept);
    // E.g. 10 lines with 4 kept close with "... and 6 more"; without `more` an empty last line is
    // appended.
    out << (more ? more(int(lines.size() - kept)) : QString());
    return out.join(QLatin1Char('\n'));
}

QString moreLinesText(int n) {
    QString format = source() ? source()() : QString();
    if (format.isEmpty()) format = QStringLiteral("... and %1 more");
    return format.arg(n);
}

void setMoreLinesSource(MoreLinesSource source) { tarsel::source() = std::move(source); }

}  // namespace tarsel
