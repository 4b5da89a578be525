#pragma once
// Fits short texts (column headers) into fixed widths: each text is broken
// at blanks into at most `maxLines` lines, and the font is made smaller,
// down to `minPixelSize`, until every line of every text fits its width.
#include <QFont>
#include <QList>
#include <QStringList>

class QLabel;

namespace tarsel::ui {

struct FittedTexts {
    QFont font;
    QStringList texts;  // with "\n" between the lines
    int lines = 1;      // the most lines of any text
    bool fits = false;  // false: even the smallest font cuts a text
};

// `widths` are the room for each text in pixels (padding already taken off).
FittedTexts fitTexts(const QFont& base, const QStringList& texts, const QList<int>& widths, int maxLines,
                     int minPixelSize);

// Gives each of `labels` `base` when its text fits on one line inside its
// frame, else the largest smaller font (down to `minPixelSize`) in which
// it does. Short unit boxes ("%HR", "kWh") use it.
void fitLabels(const QList<QLabel*>& labels, const QFont& base, int minPixelSize);

// Captions of one row share one size: each row of `labels` (those whose
// tops lie within a few pixels of each other) takes `base` when every text
// of the row fits on one line inside its frame, else the largest smaller
// font (down to `minPixelSize`) in which every one of them does.
void fitLabelRows(const QList<QLabel*>& labels, const QFont& base, int minPixelSize);

}  // namespace tarsel::ui
