#pragma once
// The character set of a window and of the widgets inside it.
class QWidget;

namespace tarsel {

// Qt fonts carry no character set: glyphs of every script are found by
// font fallback, so nothing needs to change in the font for a non-Latin
// language to render. SetCharset keeps the designed call and changes no
// font: it records gCharset as the property "charset" on the window and on
// every widget inside it, so printing and picture export (and tests) can
// see which character set a window was given. A null window is ignored.
void SetCharset(QWidget* window);

}  // namespace tarsel
