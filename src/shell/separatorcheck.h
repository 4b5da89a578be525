#pragma once
// The check of the CSV separators (csv::separatorFault) in the user's
// language, one text per fault, for the control panel and the start-up.
#include <QString>

namespace tarsel {

// Empty when the list and the decimal separator can be used, else the text
// that says why not: CONTROLPANEL/100 (length, a quote, a line end, equal
// ones), /103 (a character of the exported numbers), /104 (a character of
// the exported dates), /106 (a decimal separator that is a digit or sign).
QString separatorRefusal(const QString& list, const QString& decimal, int language);

}  // namespace tarsel
