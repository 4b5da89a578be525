#pragma once
// Translations: every text of the graph window, in the order the load sets
// them, from the language files (section and numeric key) through
// Translate; two texts of the statistics panel are fixed.
#include <QString>
#include <QStringList>
#include <vector>

namespace tarsel::viewer {

enum class TextProperty { Caption, ToolTip };

struct WindowText {
    QString control;  // the control's name
    int index = -1;   // element of a control array, -1 for a single control
    TextProperty property = TextProperty::Caption;
    QString section, key;  // language file; both "" for a fixed text
    QString text;          // the resolved text
};

// The texts in their order, resolved in the current language.
std::vector<WindowText> windowTexts();

// The quick-selection list: GRAPHIC 25 to 29 (their first characters, "1"
// to "5", say which period each one means).
QStringList quickSelectionTexts();

// The entry added after them when [CONFIG] CalcIniDate is set.
inline const QString kAutoLabEntry = QStringLiteral("6-Auto Lab");

// The view switch caption: GRAPHIC 2 in the table view, GRAPHIC 1 in the
// graph view.
QString viewSwitchCaption(bool tableShown);

}  // namespace tarsel::viewer
