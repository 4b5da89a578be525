#pragma once
// A message-box style number as the platform's message box reads it: the
// buttons in the lowest four bits, the icon in the next four, the default
// button in the four after. Both the program's own box and the platform's
// box draw what this decoding says (the program's box keeps its own looks
// for the styles it was designed with, see shell/msgboxlook.h).
#include <QList>

namespace tarsel {

// The answers of the platform's box: OK 1, Cancel 2, Abort 3, Retry 4,
// Ignore 5, Yes 6, No 7 (0: closed without an answer).
enum StyleAnswer { kStyleOk = 1, kStyleCancel = 2, kStyleAbort = 3, kStyleRetry = 4, kStyleIgnore = 5,
                   kStyleYes = 6, kStyleNo = 7 };

enum class StyleIcon { None, Critical, Question, Exclamation, Information };

struct DecodedStyle {
    StyleIcon icon = StyleIcon::None;
    QList<int> buttons;      // the answers of the buttons, left to right
    int defaultAnswer = 0;   // the button Enter presses
    int escapeAnswer = 0;    // what Escape answers; 0 when Escape does nothing
};

// Button codes 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel; a code beyond them shows OK alone, so a box is
// always answerable. Icons 16 critical, 32 question, 48 exclamation,
// 64 information (others: none). Default button 256 the second, 512 the
// third (the first when there are fewer). Escape answers Cancel where there
// is one, OK where OK is the only button, and nothing else (Abort/Retry/
// Ignore and Yes/No are answered by a button only).
DecodedStyle decodeStyle(int style);

}  // namespace tarsel
