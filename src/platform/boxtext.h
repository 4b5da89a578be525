#pragma once
// A message box's text made to fit the screen, for the boxes that can't
// scroll their text (the platform's plain box): the lines that fit are
// kept from the top and the rest give way to one line "... and <n> more"
// in the user's language.
#include <QString>
#include <functional>

namespace tarsel {

// `text` cut to `room` pixels: its lines (each as tall as `lineHeight`
// says, wrapping included) are kept from the top while they and the
// closing line fit; the lines after them are counted into `more(n)`,
// shown as the last line. A text that fits, or a room of 0 or less, is
// returned as it is.
QString fitBoxText(const QString& text, int room, const std::function<int(const QString& line)>& lineHeight,
                   const std::function<QString(int n)>& more);

// The closing line for n lines left out, from the text source's format
// (the language files' "... and %1 more"; English when it gives none).
QString moreLinesText(int n);
using MoreLinesSource = std::function<QString()>;
void setMoreLinesSource(MoreLinesSource source);

}  // namespace tarsel
