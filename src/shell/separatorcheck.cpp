/*
 * Turns the fault that csv::separatorFault finds into the matching CONTROLPANEL text in the given
 * language, or into an empty text when there is no fault.
 */
#include "shell/separatorcheck.h"

#include "platform/csv.h"
#include "shell/language.h"

namespace tarsel {

QString separatorRefusal(const QString& list, const QString& decimal, int language) {
    const QString section = QStringLiteral("CONTROLPANEL");
    switch (csv::separatorFault(list, decimal)) {
    case csv::SeparatorFault::None: return {};
    case csv::SeparatorFault::NotOneChar:
    case csv::SeparatorFault::Equal: return Translate(section, QStringLiteral("100"), language);
    case csv::SeparatorFault::InNumbers: return Translate(section, QStringLiteral("103"), language).arg(list);
    case csv::SeparatorFault::DecimalInNumbers:
        return Translate(section, QStringLiteral("106"), language).arg(decimal);
    case csv::SeparatorFault::InDates: {
        // With the date characters "/", " ", ":" and "/", shown becomes "/:".
        QString shown;  // the date's separators, each once (the blank is named by the text)
        for (const QChar c : csv::dateCharacters())
            if (!c.isSpace() && !shown.contains(c)) shown += c;
        return Translate(section, QStringLiteral("104"), language).arg(list, shown);
    }
    }
    // Reached only for a fault value that the switch does not list.
    return {};
}

}  // namespace tarsel
