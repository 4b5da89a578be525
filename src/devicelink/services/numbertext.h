#pragma once
// Numbers in the panels' boxes and summaries, written and read with the
// system's decimal separator and without group separators.
#include <QLocale>
#include <QString>
#include <optional>

namespace tarsel {

// The shortest decimal text of a single-precision value ("1.5", "-99999",
// "64"), with the locale's decimal separator.
QString singleText(float value, const QLocale& locale = QLocale::system());

// The number typed in a box, with the locale's decimal separator; blanks
// around it are allowed, group separators are not. nullopt for anything
// else (empty, letters, "1,5" where the separator is ".").
std::optional<double> parseBoxNumber(const QString& text, const QLocale& locale = QLocale::system());

}  // namespace tarsel
